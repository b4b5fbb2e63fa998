// The declarative class binding layer: a class binding is a short list, and its glue is made
// from it at compile time.
//
//   void FixtureWrap::Register(LuaState& state) {
//       bind::Class<Fixture, FixtureBase>(state, "Fixture")
//           .Function<bind::Fn<&Fixture::Add>, bind::Fn<&FixtureWrap::AddDefault>>("Add")
//           .Function<bind::Fn<&Fixture::Name>>("Name")
//           .New<bind::Ctor<>, bind::Ctor<int>>()
//           .Eq()
//           .ToString()
//           .Constant("SPEED", 10)
//           .Field<&Fixture::speed>("speed")
//           .Property<&Fixture::count, &Fixture::set_count>("count")
//           .End();
//   }
//
// Overloads are listed in the order they are tried. The glue chooses by the argument count
// (the object counts for instance members); a count that one overload owns reads its arguments
// strictly, a count that several share tries them in the listed order with the type test and
// reads the first that passes leniently. A parameter with a default value is an overload of its
// own, written as a small function that passes the default (Fn of a free function taking the
// object first: SelfFn).
//
// Every glue function runs under LuaGuard; its failures reach the script as script errors with
// the texts of LuaTexts.h.
#pragma once

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/lua/BoundType.h"
#include "platform/lua/LuaBoundary.h"
#include "platform/lua/LuaException.h"
#include "platform/lua/LuaRef.h"
#include "platform/lua/LuaStack.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/LuaTexts.h"

namespace engine::bind {

namespace detail {

// ---- Callable shapes -----------------------------------------------------------------------

template <class... A>
struct TypeList {};

template <class F>
struct Callable;

template <class R, class C, class... A>
struct Callable<R (C::*)(A...)> {
    using Result = R;
    using Class = C;
    using Args = TypeList<A...>;
    static constexpr bool kMember = true;
    static constexpr int kArity = sizeof...(A);
};
template <class R, class C, class... A>
struct Callable<R (C::*)(A...) const> : Callable<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct Callable<R (C::*)(A...) noexcept> : Callable<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct Callable<R (C::*)(A...) const noexcept> : Callable<R (C::*)(A...)> {};

template <class R, class... A>
struct Callable<R (*)(A...)> {
    using Result = R;
    using Class = void;
    using Args = TypeList<A...>;
    static constexpr bool kMember = false;
    static constexpr int kArity = sizeof...(A);
};
template <class R, class... A>
struct Callable<R (*)(A...) noexcept> : Callable<R (*)(A...)> {};

// ---- Arguments -------------------------------------------------------------------------------

template <class T>
concept HostClass = requires {
    LuaStack<T>::kHostClass;
};

// True when Base is a base of T that is not virtual, so the upcast is a fixed offset (the
// downcast static_cast is refused for a virtual base).
template <class T, class Base>
concept FixedOffsetBase = requires(Base* base) { static_cast<T*>(base); };

// The upcast's offset, taken on an aligned address that no object needs to occupy: for a base
// that is not virtual the cast is address arithmetic alone.
template <class T, class Base>
std::ptrdiff_t BaseOffset() {
    T* probe = reinterpret_cast<T*>(static_cast<std::uintptr_t>(alignof(T)) << 12);
    return reinterpret_cast<char*>(static_cast<Base*>(probe)) - reinterpret_cast<char*>(probe);
}

// How a parameter of type P is read and handed to the host: a reference to a host class is read
// as a pointer (nil gives the missing-object failure); everything else by its decayed type.
template <class P>
struct Arg {
    using D = std::remove_cvref_t<P>;
    static constexpr bool kByPointer = std::is_lvalue_reference_v<P> && HostClass<D>;
    using Stored = std::conditional_t<kByPointer, std::remove_reference_t<P>*, D>;
    using Reader = LuaStack<std::conditional_t<kByPointer, std::remove_reference_t<P>*, D>>;

    static bool Test(lua_State* L, int idx) { return Reader::Test(L, idx); }
    static Stored Read(lua_State* L, int idx, bool strict) {
        return strict ? Reader::Check(L, idx) : Reader::To(L, idx);
    }
    static decltype(auto) Give(Stored& stored) {
        if constexpr (kByPointer) {
            if (stored == nullptr) {
                throw NullReferenceError();
            }
            return static_cast<P>(*stored);
        } else if constexpr (std::is_lvalue_reference_v<P>) {
            return static_cast<P>(stored);
        } else {
            return static_cast<std::conditional_t<std::is_reference_v<P>, P, D&&>>(stored);
        }
    }
};

// Pushes a host result; a reference to a host object (a class owned by a shared pointer) is
// pushed as the object it names, a value of another class as a boxed copy.
template <class R, class V>
void PushResult(lua_State* L, V&& value) {
    using D = std::remove_cvref_t<R>;
    if constexpr (std::is_lvalue_reference_v<R> && HostClass<D> && lua_detail::SharedFromThis<D>) {
        LuaStack<std::remove_reference_t<R>*>::Push(L, &value);
    } else {
        LuaStack<D>::Push(L, value);
    }
}

template <class... A, size_t... I>
bool TestArgs([[maybe_unused]] lua_State* L, [[maybe_unused]] int first, TypeList<A...>,
              std::index_sequence<I...>) {
    return (Arg<A>::Test(L, first + static_cast<int>(I)) && ...);
}

// The object of an instance member, read strictly as the bound class: nil gives nullptr,
// another type the argument error.
template <class Bound>
Bound* ReadSelf(lua_State* L) {
    return LuaStack<Bound*>::Check(L, 1);
}

// Calls F with the converted arguments and pushes its result; `self` is the object of an
// instance member (nullptr: the missing-object failure) and void for static members.
template <auto F, class Self, class R, class... A, size_t... I>
int Invoke(lua_State* L, Self* self, [[maybe_unused]] int first, [[maybe_unused]] bool strict,
           TypeList<A...>, std::index_sequence<I...>) {
    std::tuple<typename Arg<A>::Stored...> args{
        Arg<A>::Read(L, first + static_cast<int>(I), strict)...};
    if constexpr (!std::is_void_v<Self>) {
        // Read after the arguments, so a wrong argument is reported first.
        if (self == nullptr) {
            throw NullReferenceError();
        }
    }
    auto call = [&]() -> decltype(auto) {
        if constexpr (std::is_member_function_pointer_v<decltype(F)>) {
            return (self->*F)(Arg<A>::Give(std::get<I>(args))...);
        } else if constexpr (!std::is_void_v<Self>) {
            return F(*self, Arg<A>::Give(std::get<I>(args))...);
        } else {
            return F(Arg<A>::Give(std::get<I>(args))...);
        }
    };
    if constexpr (std::is_void_v<R>) {
        call();
        return 0;
    } else {
        decltype(auto) result = call();
        PushResult<R>(L, result);
        return 1;
    }
}

}  // namespace detail

// ---- Overload descriptors -----------------------------------------------------------------------

// A host method, static function or constructor-like factory. Member functions are instance
// members (the object at position 1); free functions and static member functions are static.
template <auto F>
struct Fn {
    using Traits = detail::Callable<decltype(F)>;
    static constexpr bool kInstance = Traits::kMember;
    static constexpr int kCount = Traits::kArity + (kInstance ? 1 : 0);

    static bool Test(lua_State* L) {
        return detail::TestArgs(L, kInstance ? 2 : 1, typename Traits::Args{},
                                std::make_index_sequence<Traits::kArity>{});
    }
    template <class Bound>
    static int Call(lua_State* L, bool strict) {
        using Result = typename Traits::Result;
        using Sequence = std::make_index_sequence<Traits::kArity>;
        if constexpr (kInstance) {
            using Member = typename Traits::Class;
            static_assert(!std::is_void_v<Bound> && std::is_base_of_v<Member, Bound>,
                          "the method belongs to another class");
            Member* self = detail::ReadSelf<Bound>(L);
            return detail::Invoke<F, Member, Result>(L, self, 2, strict, typename Traits::Args{},
                                                     Sequence{});
        } else {
            return detail::Invoke<F, void, Result>(L, nullptr, 1, strict, typename Traits::Args{},
                                                   Sequence{});
        }
    }
};

// A free function taking the object first (by reference): an instance member, used for defaults
// and small adaptations in a binding.
template <auto F>
struct SelfFn {
    using Traits = detail::Callable<decltype(F)>;
    static constexpr bool kInstance = true;
    static constexpr int kCount = Traits::kArity;

    template <class First, class... A>
    static constexpr detail::TypeList<A...> Rest(detail::TypeList<First, A...>) {
        return {};
    }
    using Args = decltype(Rest(typename Traits::Args{}));

    static bool Test(lua_State* L) { return TestRest(L, Args{}); }
    template <class Bound>
    static int Call(lua_State* L, bool strict) {
        Bound* self = detail::ReadSelf<Bound>(L);
        return CallRest<Bound>(L, self, strict, Args{});
    }

private:
    template <class... A>
    static bool TestRest(lua_State* L, detail::TypeList<A...> args) {
        return detail::TestArgs(L, 2, args, std::index_sequence_for<A...>{});
    }
    template <class Bound, class... A>
    static int CallRest(lua_State* L, Bound* self, bool strict, detail::TypeList<A...> args) {
        return detail::Invoke<F, Bound, typename Traits::Result>(L, self, 2, strict, args,
                                                                 std::index_sequence_for<A...>{});
    }
};

// A public constructor of the bound class, made with std::make_shared.
template <class... A>
struct Ctor {
    static constexpr bool kInstance = false;
    static constexpr int kCount = sizeof...(A);

    static bool Test(lua_State* L) {
        return detail::TestArgs(L, 1, detail::TypeList<A...>{}, std::index_sequence_for<A...>{});
    }
    template <class Bound>
    static int Call(lua_State* L, bool strict) {
        return Make<Bound>(L, strict, std::index_sequence_for<A...>{});
    }

private:
    template <class Bound, size_t... I>
    static int Make(lua_State* L, [[maybe_unused]] bool strict, std::index_sequence<I...>) {
        std::tuple<typename detail::Arg<A>::Stored...> args{
            detail::Arg<A>::Read(L, 1 + static_cast<int>(I), strict)...};
        LuaStack<std::shared_ptr<Bound>>::Push(
            L, std::make_shared<Bound>(detail::Arg<A>::Give(std::get<I>(args))...));
        return 1;
    }
};

namespace detail {

// ---- Function and constructor glue ------------------------------------------------------------

// Chooses an overload of Os by the argument count and the type test, and calls it.
template <class Bound, bool Constructor, class... Os>
int OverloadBody(lua_State* L) {
    const int count = lua_gettop(L);
    int result = 0;
    if constexpr (sizeof...(Os) == 1 && !Constructor) {
        using Only = std::tuple_element_t<0, std::tuple<Os...>>;
        if (count != Only::kCount) {
            throw LuaException(lua_texts::Format(lua_texts::kNoOverload, std::to_string(count)));
        }
        return Only::template Call<Bound>(L, true);
    } else {
        const int owners = ((Os::kCount == count ? 1 : 0) + ...);
        if (owners == 1) {
            (void)((Os::kCount == count && (result = Os::template Call<Bound>(L, true), true)) ||
                   ...);
            return result;
        }
        if (owners > 1 && ((Os::kCount == count && Os::Test(L) &&
                            (result = Os::template Call<Bound>(L, false), true)) ||
                           ...)) {
            return result;
        }
        const char* name = lua_tostring(L, lua_upvalueindex(1));
        throw LuaTracedError(std::string(Constructor ? lua_texts::kInvalidCtorArguments
                                                     : lua_texts::kInvalidArguments) +
                             (name ? name : "?"));
    }
}

template <class Bound, bool Constructor, class... Os>
int OverloadGlue(lua_State* L) {
    return LuaGuard<&OverloadBody<Bound, Constructor, Os...>>(L);
}

// ---- Variables ---------------------------------------------------------------------------------

template <class T>
bool IsDestroyed(const T* object) {
    if constexpr (std::is_base_of_v<Object, T>) {
        return object != nullptr && object->IsDestroyed();
    } else {
        return false;
    }
}

// "attempt to index {name} on a nil value", the name being the key at stack position `key`.
inline std::string NilIndexText(lua_State* L, int key) {
    const char* name = lua_tostring(L, key);
    return std::string(lua_texts::kAttemptToIndex) + (name ? name : "?") +
           std::string(lua_texts::kOnNilValue);
}

// The object of an instance variable, tested against its class before it is touched: no object
// (nil, or the class table itself) gives "attempt to index {name} on a nil value", an object of
// another class a cast failure. A destroyed engine object is still read (its memory lives while
// the userdata holds it).
template <class Bound>
[[noreturn, gnu::noinline]] void ThrowUntagged(lua_State* L, int key) {
    if (lua_type(L, 1) != LUA_TUSERDATA) {
        throw LuaException(NilIndexText(L, key));
    }
    throw LuaException(lua_texts::Format(lua_texts::kCastFailure, lua_detail::TypeNameAt(L, 1),
                                         BoundTypeOf<Bound>().name));
}

template <class Bound>
inline Bound* ReadTagged(lua_State* L, int key, void* self) {
    // self, when given, is lua_touserdata(L, 1): only its size is left to check.
    lua_detail::ObjectBox* box = self != nullptr
                                     ? (lua_objlen(L, 1) == sizeof(lua_detail::ObjectBox)
                                            ? static_cast<lua_detail::ObjectBox*>(self)
                                            : nullptr)
                                     : lua_detail::ToObjectBox(L, 1);
    if (box != nullptr && box->tag == lua_detail::kObjectTag) {
        if (void* object = lua_detail::CastBox(box, BoundTypeOf<Bound>())) {
            return static_cast<Bound*>(object);
        }
    }
    ThrowUntagged<Bound>(L, key);
}

// Runs an access on an object; a failure on a destroyed engine object reads as the nil index.
template <class Bound, class Access>
[[gnu::always_inline]] inline void OnObject(Bound* object, lua_State* L, int key, Access&& access) {
    try {
        access();
    } catch (const std::exception&) {
        // Only standard exceptions: a catch-all meeting a script error inside a C++ catch
        // block would end the process.
        if (IsDestroyed(object)) {
            throw LuaException(NilIndexText(L, key));
        }
        throw;
    }
}

template <class V>
using ValueOf = std::remove_cvref_t<V>;

// A data member (instance) or a pointer to a static variable.
template <class Bound, auto M>
struct FieldGlue {
    using Pointer = decltype(M);
    static constexpr bool kInstance = std::is_member_object_pointer_v<Pointer>;

    static int GetBody(lua_State* L, int key, [[maybe_unused]] void* self) {
        if constexpr (kInstance) {
            Bound* object = ReadTagged<Bound>(L, key, self);
            OnObject(object, L, key, [&] { Push<decltype((object->*M))>(L, object->*M); });
        } else {
            Push<decltype((*M))>(L, *M);
        }
        return 1;
    }
    // An empty callback field reads as its type's do-nothing callback.
    template <class R, class V>
    static void Push(lua_State* L, V& value) {
        if constexpr (kIsCallback<ValueOf<V>>) {
            if (value.empty()) {
                lua_detail::PushDoNothing(L, CallbackTypeOf<ValueOf<V>>());
                return;
            }
        }
        PushResult<R>(L, value);
    }
    static int SetBody(lua_State* L, int key, int value, [[maybe_unused]] void* self) {
        if constexpr (kReadOnly) {
            return 0;  // never registered
        } else if constexpr (kInstance) {
            Bound* object = ReadTagged<Bound>(L, key, self);
            using Value = ValueOf<decltype(object->*M)>;
            auto read = Arg<Value>::Read(L, value, true);
            OnObject(object, L, key, [&] { object->*M = Arg<Value>::Give(read); });
        } else {
            using Value = ValueOf<decltype(*M)>;
            auto read = Arg<Value>::Read(L, value, true);
            *M = Arg<Value>::Give(read);
        }
        return 0;
    }
    static constexpr bool kReadOnly = [] {
        if constexpr (kInstance) {
            return std::is_const_v<std::remove_reference_t<decltype(std::declval<Bound&>().*M)>>;
        } else {
            return std::is_const_v<std::remove_pointer_t<Pointer>>;
        }
    }();
    static inline const LuaVarAccessor kAccessor{
        &LuaGuardWith<&GetBody, int, void*>,
        kReadOnly ? nullptr : &LuaGuardWith<&SetBody, int, int, void*>};
};

// A property: a getter and an optional setter, member functions (instance), free functions
// taking the object first (instance) or free functions without it (static).
template <class Bound, auto G, auto S>
struct PropertyGlue {
    using Getter = Callable<decltype(G)>;
    static constexpr bool kInstance = Getter::kMember || Getter::kArity == 1;

    static int GetBody(lua_State* L, int key, [[maybe_unused]] void* self) {
        using R = typename Getter::Result;
        if constexpr (kInstance) {
            Bound* object = ReadTagged<Bound>(L, key, self);
            OnObject(object, L, key, [&] {
                if constexpr (Getter::kMember) {
                    decltype(auto) value = (object->*G)();
                    PushResult<R>(L, value);
                } else {
                    decltype(auto) value = G(*object);
                    PushResult<R>(L, value);
                }
            });
        } else {
            decltype(auto) value = G();
            PushResult<R>(L, value);
        }
        return 1;
    }

    template <class Setter>
    struct ValueParam;
    template <class... A>
    struct ValueParam<TypeList<A...>> {
        using Type = std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>;
    };

    static int SetBody(lua_State* L, int key, int value, [[maybe_unused]] void* self) {
        if constexpr (!std::is_same_v<decltype(S), std::nullptr_t>) {
            using Setter = Callable<decltype(S)>;
            using Value = typename ValueParam<typename Setter::Args>::Type;
            if constexpr (kInstance) {
                Bound* object = ReadTagged<Bound>(L, key, self);
                auto read = Arg<Value>::Read(L, value, true);
                OnObject(object, L, key, [&] {
                    if constexpr (Setter::kMember) {
                        (object->*S)(Arg<Value>::Give(read));
                    } else {
                        S(*object, Arg<Value>::Give(read));
                    }
                });
            } else {
                auto read = Arg<Value>::Read(L, value, true);
                S(Arg<Value>::Give(read));
            }
        }
        return 0;
    }
    static inline const LuaVarAccessor kAccessor{&LuaGuardWith<&GetBody, int, void*>,
                                                 std::is_same_v<decltype(S), std::nullptr_t>
                                                     ? nullptr
                                                     : &LuaGuardWith<&SetBody, int, int, void*>};
};

// An enum value: a read-only variable whose getter pushes the value's enum object.
template <auto V>
struct EnumValueGlue {
    static int GetBody(lua_State* L, int, void*) {
        LuaStack<decltype(V)>::Push(L, V);
        return 1;
    }
    static inline const LuaVarAccessor kAccessor{&LuaGuardWith<&GetBody, int, void*>, nullptr};
};

// "IntToEnum": a number (lenient; anything else reads as 0), truncated toward zero and converted
// to the enum, also when no named value has it.
template <class E>
int IntToEnumBody(lua_State* L) {
    using U = std::underlying_type_t<E>;
    const E value = static_cast<E>(lua_numbers::FromNumber<U>(lua_tonumber(L, 1)));
    LuaStack<E>::Push(L, value);
    return 1;
}

// A callback constructor: (function [, self table]) -> a callback object of T, made by the
// callback type's creator slot.
template <class T>
int CallbackConstructorBody(lua_State* L) {
    const int count = lua_gettop(L);
    std::shared_ptr<LuaFunction> function = LuaStack<std::shared_ptr<LuaFunction>>::Check(L, 1);
    std::shared_ptr<LuaTable> self;
    if (count >= 2) {
        self = LuaStack<std::shared_ptr<LuaTable>>::Check(L, 2);
    }
    const auto& creator = LuaCallbackSlots<T>::creator;
    if (!creator) {
        throw NullReferenceError(
            lua_texts::Format(lua_texts::kNoCreator, CallbackTypeOf<T>().name));
    }
    LuaStack<T>::Push(L, creator(function, self, count >= 2));
    return 1;
}

template <class Enum>
bool EnumTest(lua_State* L, int idx) {
    return lua_detail::IsEnumObject<Enum>(L, idx);
}
template <class Enum>
void EnumPush(lua_State* L, Enum value) {
    lua_detail::PushEnumObject(L, value);
}

}  // namespace detail

// Publishes a callback constructor of T under name in the table open now.
template <class T>
void RegisterCallbackConstructor(LuaState& state, const char* name) {
    (void)CallbackTypeOf<T>();
    state.RegFunction(name, &LuaGuard<&detail::CallbackConstructorBody<T>>);
}

// ---- Builders ----------------------------------------------------------------------------------

// Members shared by class and static-library bindings.
template <class Self, class Bound>
class TableBuilder {
public:
    // Overloads in the order they are tried; one descriptor for a single overload.
    template <class... Os>
    Self& Function(const char* name) {
        static_assert(sizeof...(Os) > 0);
        state_.RegClosure(name, &detail::OverloadGlue<Bound, false, Os...>, fullName_ + "." + name);
        return self();
    }
    Self& Constant(const char* name, double value) {
        state_.RegConstant(name, value);
        return self();
    }
    // A constant text: a read-only variable giving the text.
    Self& Constant(const char* name, std::string_view text) {
        state_.RegConstant(name, text);
        return self();
    }
    Self& Constant(const char* name, const char* text) {
        return Constant(name, std::string_view(text));
    }
    // A data member, or a pointer to a static variable; a const one is read-only.
    template <auto M>
    Self& Field(const char* name) {
        state_.RegAccessor(name, &detail::FieldGlue<Bound, M>::kAccessor);
        return self();
    }
    // A getter and an optional setter (nullptr: read-only).
    template <auto G, auto S = nullptr>
    Self& Property(const char* name) {
        state_.RegAccessor(name, &detail::PropertyGlue<Bound, G, S>::kAccessor);
        return self();
    }
    // A hand-written variable.
    Self& Var(const char* name, lua_CFunction get, lua_CFunction set) {
        state_.RegVar(name, get, set);
        return self();
    }
    const std::string& fullName() const { return fullName_; }

protected:
    TableBuilder(LuaState& state, const char* name)
        : state_(state),
          fullName_(state.ModulePath().empty() ? std::string(name)
                                               : state.ModulePath() + "." + name) {}
    Self& self() { return static_cast<Self&>(*this); }

    LuaState& state_;
    std::string fullName_;
};

// Publishes T, a class derived from Base that gets no table of its own (a nested event class
// the API does not list), as Base: its objects use Base's table and members, read as T where a
// T is asked for, and carry the script name for messages. Process-wide; idempotent.
template <class T, class Base>
void PublishAsBase(const std::string& scriptName) {
    static_assert(std::is_base_of_v<Base, T>, "Base must be a base class of T");
    BoundType& type = BoundTypeOf<T>();
    type.name = scriptName;
    type.base = &BoundTypeOf<Base>();
    type.toBase = [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); };
    if constexpr (detail::FixedOffsetBase<T, Base>) {
        type.baseOffset = detail::BaseOffset<T, Base>();
        type.hasBaseOffset = true;
    }
    type.publishedAsBase = true;
}

// A class table for T with base Base (void: none). Base may be registered after T.
template <class T, class Base = void>
class Class : public TableBuilder<Class<T, Base>, T> {
    using Builder = TableBuilder<Class<T, Base>, T>;

public:
    Class(LuaState& state, const char* name) : Builder(state, name) {
        BoundType& type = BoundTypeOf<T>();
        type.name = this->fullName_;
        const BoundType* base = nullptr;
        if constexpr (!std::is_void_v<Base>) {
            static_assert(std::is_base_of_v<Base, T>, "Base must be a base class of T");
            BoundType& baseType = BoundTypeOf<Base>();
            type.base = &baseType;
            type.toBase = [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); };
            if constexpr (detail::FixedOffsetBase<T, Base>) {
                type.baseOffset = detail::BaseOffset<T, Base>();
                type.hasBaseOffset = true;
            }
            base = &baseType;
        }
        state.BeginClass(type, name, base);
        if constexpr (lua_detail::kIsEvent<T>) {
            // Metamethods are looked up raw, so every event class carries its own.
            lua_detail::RegisterEventOperators<T>(state.L());
        }
    }

    // Constructors ("New"), in the order they are tried.
    template <class... Cs>
    Class& New() {
        this->state_.RegClosure("New", &detail::OverloadGlue<T, true, Cs...>,
                                this->fullName_ + ".New");
        return *this;
    }
    Class& Eq() {
        this->state_.RegEq();
        return *this;
    }
    Class& ToString() {
        this->state_.RegToString();
        return *this;
    }
    template <class Callback>
    Class& CallbackConstructor(const char* name) {
        RegisterCallbackConstructor<Callback>(this->state_, name);
        return *this;
    }
    void End() { this->state_.EndClass(); }
};

class StaticLib : public TableBuilder<StaticLib, void> {
public:
    StaticLib(LuaState& state, const char* name) : TableBuilder(state, name) {
        state.BeginStaticLibs(name);
    }
    template <class Callback>
    StaticLib& CallbackConstructor(const char* name) {
        RegisterCallbackConstructor<Callback>(state_, name);
        return *this;
    }
    void End() { state_.EndStaticLibs(); }
};

// An enum table: one read-only value per member and "IntToEnum"; End installs the enum's type
// test and push hooks.
template <class E>
class Enum {
    static_assert(std::is_enum_v<E>);

public:
    Enum(LuaState& state, const char* name)
        : state_(state),
          fullName_(state.ModulePath().empty() ? std::string(name)
                                               : state.ModulePath() + "." + name) {
        BoundType& type = BoundTypeOf<E>();
        type.name = fullName_;
        state.BeginEnum(type, name);
    }
    template <auto V>
    Enum& Value(const char* name) {
        static_assert(std::is_same_v<decltype(V), E>);
        BoundTypeOf<E>().enumNames[static_cast<int64_t>(V)] = name;
        state_.RegAccessor(name, &detail::EnumValueGlue<V>::kAccessor);
        return *this;
    }
    void End() {
        state_.RegFunction("IntToEnum", &LuaGuard<&detail::IntToEnumBody<E>>);
        state_.EndEnum();
        LuaEnumSlots<E>::test = &detail::EnumTest<E>;
        LuaEnumSlots<E>::push = &detail::EnumPush<E>;
    }

private:
    LuaState& state_;
    std::string fullName_;
};

}  // namespace engine::bind
