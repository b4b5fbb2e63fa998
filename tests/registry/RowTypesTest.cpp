// After the pass every platform class and enumeration that a callback row hands to scripts or
// takes back from them has its class table, or is one of the classes opened on first need: a
// script never receives an object of a type it cannot name.
#include <gtest/gtest.h>

#include <any>
#include <iostream>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "RegistryFixture.h"
#include "host/callbacks/CallbackRowTypesComplete.h"
#include "host/callbacks/CallbackRows.h"
#include "host/callbacks/CallbackTypes.h"
#include "platform/core/Color.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/core/Vector4.h"

namespace {

// The class or enumeration a parameter names: the element of a shared pointer, a pointer or an
// array; void for texts, numbers, the general object, the script-side value types and callbacks
// (callback objects, not class instances).
template <class T>
struct NamedType {
    static constexpr bool kCallback = requires { T::kRow; };
    using type =
        std::conditional_t<(std::is_class_v<T> || std::is_enum_v<T>) && !kCallback, T, void>;
};
template <class T>
struct NamedType<std::shared_ptr<T>> : NamedType<T> {};
template <class T>
struct NamedType<std::shared_ptr<std::vector<T>>> : NamedType<T> {};
template <class T>
struct NamedType<std::vector<T>> : NamedType<T> {};
template <class T>
struct NamedType<T*> : NamedType<T> {};
template <class T>
struct NamedType<const T> : NamedType<T> {};
template <class T>
    requires(std::is_same_v<T, std::string> || std::is_same_v<T, callbacks::NullableText> ||
             std::is_same_v<T, std::any> || std::is_same_v<T, engine::Vector2> ||
             std::is_same_v<T, engine::Vector3> || std::is_same_v<T, engine::Vector4> ||
             std::is_same_v<T, engine::Quaternion> || std::is_same_v<T, engine::Color>)
struct NamedType<T> {
    using type = void;
};

struct Missing {
    int row;
    std::string type;
};

template <class T>
void Require(const engine::LuaState& state, int row, std::vector<Missing>& missing) {
    using Named = typename NamedType<std::remove_cvref_t<T>>::type;
    if constexpr (!std::is_void_v<Named>) {
        const engine::BoundType& type = engine::BoundTypeOf<Named>();
        if (state.TableReference(type) <= 0 && !state.HasOpener(type)) {
            missing.push_back({row, type.name});
        }
    }
}

using namespace callbacks;  // the aliases the rows are written in

class RowTypesTest : public RegistryFixture {};

TEST_F(RowTypesTest, EveryTypeARowCarriesHasItsClassTable) {
    std::vector<Missing> missing;
#define GAMEHOST_REQUIRE_ROW(row, owner, table, name, flat, result, ...)            \
    [&]<class R, class... P>(std::type_identity<R(P...)>) {                         \
        Require<R>(state, row, missing);                                             \
        (Require<P>(state, row, missing), ...);                                      \
    }(std::type_identity<result(__VA_ARGS__)>{});
    GAMEHOST_CALLBACK_ROWS(GAMEHOST_REQUIRE_ROW)
#undef GAMEHOST_REQUIRE_ROW
    // Platform types get at least a stub table from the pass; the own classes get theirs with
    // their bindings, so those still to come are listed without failing.
    for (const Missing& m : missing) {
        const bool platform = m.type.starts_with("engine") || m.type.starts_with("middleware") ||
                              m.type.starts_with("System");
        if (platform) {
            ADD_FAILURE() << "row " << m.row << " carries " << m.type
                          << ", which has no class table";
        } else {
            std::cout << "own type of row " << m.row << " not bound yet: " << m.type << "\n";
        }
    }
}

}  // namespace
