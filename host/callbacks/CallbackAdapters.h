// The adapter template behind every row: Call / CallWithSelf push the callback's arguments by
// their declared kinds, run the script function in a protected call and read the first result
// by the row's result kind. Failures leave the call ended and reach the invoking host code.
#pragma once

#include <any>
#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "host/callbacks/CallbackRowTypesComplete.h"
#include "host/callbacks/CallbackTypes.h"
#include "platform/core/Log.h"
#include "platform/lua/LuaCallbackAdapter.h"
#include "platform/lua/LuaRef.h"
#include "platform/lua/LuaStack.h"

namespace callbacks {

// Classes whose objects go by the sealed push: the engine's destroyed test is not made.
template <class T>
inline constexpr bool kSealed =
    std::is_same_v<T, engine::Camera> || std::is_same_v<T, engine::RectTransform> ||
    std::is_same_v<T, engine::Font> || std::is_same_v<T, engine::SceneObject> ||
    std::is_same_v<T, engine::Texture2D> || std::is_same_v<T, engine::Sprite> ||
    std::is_same_v<T, engine::SpriteRenderer> || std::is_same_v<T, System::Version> ||
    std::is_same_v<T, middleware::model2d::Model2D>;

// Value records that travel as a new boxed copy at every push.
template <class T>
inline constexpr bool kRecord =
    std::is_same_v<T, engine::AnimationEvent> || std::is_same_v<T, engine::PhysicsScene> ||
    std::is_same_v<T, engine::ModifiableContactPair> ||
    std::is_same_v<T, engine::ContactPairHeader> ||
    std::is_same_v<T, engine::ControllerColliderHit> ||
    std::is_same_v<T, middleware::skeleton::MeshGeneratorBuffers> ||
    std::is_same_v<T, middleware::media::BeatSyncInfo> ||
    std::is_same_v<T, middleware::media::SequenceEventInfo> ||
    std::is_same_v<T, middleware::media::CueLinkInfo> ||
    std::is_same_v<T, middleware::media::MovieEventPoint> ||
    std::is_same_v<T, middleware::model2d::DynamicDrawableData>;

template <class T>
struct SealedWire {
    std::shared_ptr<T> object;
};
template <class T>
struct RecordWire {
    const T* value;
};
template <class T>
struct RecordArrayWire {
    std::shared_ptr<std::vector<T>> elements;
};
struct AnyWire {
    const std::any* value;
};
struct CodeUnitWire {
    char16_t unit;
};

// Pushes a general object value by its run-time type.
void PushAny(lua_State* L, const std::any& value);

template <class P>
struct WireOf {
    static const P& Convert(const P& value) { return value; }
};
template <>
struct WireOf<float> {
    // Exact widening: the script sees the float's own value.
    static double Convert(float value) { return static_cast<double>(value); }
};
template <>
struct WireOf<char16_t> {
    static CodeUnitWire Convert(char16_t value) { return {value}; }
};
template <>
struct WireOf<std::any> {
    static AnyWire Convert(const std::any& value) { return {&value}; }
};
template <class T>
struct WireOf<std::shared_ptr<T>> {
    static decltype(auto) Convert(const std::shared_ptr<T>& value) {
        if constexpr (kSealed<T>) {
            return SealedWire<T>{value};
        } else {
            return (value);
        }
    }
};
template <class T>
struct WireOf<std::shared_ptr<std::vector<T>>> {
    static decltype(auto) Convert(const std::shared_ptr<std::vector<T>>& value) {
        if constexpr (kRecord<T>) {
            return RecordArrayWire<T>{value};
        } else {
            return (value);
        }
    }
};

template <class P>
decltype(auto) ToWire(const P& value) {
    if constexpr (kRecord<P>) {
        return RecordWire<P>{&value};
    } else {
        return WireOf<P>::Convert(value);
    }
}

template <class R>
R ReadResult(engine::LuaFunction& function) {
    if constexpr (std::is_same_v<R, char16_t>) {
        // The low 16 bits of the truncated number are the code unit.
        return static_cast<char16_t>(static_cast<uint32_t>(function.Check<int>()) & 0xFFFFu);
    } else {
        return function.Check<R>();
    }
}

template <class T, class Signature = typename T::Signature>
class RowAdapter;

template <class T, class R, class... A>
class RowAdapter<T, R(A...)> : public engine::LuaCallbackAdapter {
public:
    using engine::LuaCallbackAdapter::LuaCallbackAdapter;

    R Call(A... args) const { return Run(false, args...); }
    R CallWithSelf(A... args) const { return Run(true, args...); }

private:
    R Run(bool withSelf, const A&... args) const {
        assert(engine::Log::OnMainThread());
        engine::LuaFunction& function = Function();
        function.BeginPCall();
        if (withSelf) {
            function.Push(self());
        }
        (function.Push(ToWire(args)), ...);
        function.PCall();
        if constexpr (std::is_void_v<R>) {
            function.EndPCall();
        } else {
            R result = ReadResult<R>(function);
            function.EndPCall();
            return result;
        }
    }
};

// The body of a do-nothing callback: ignores its arguments and returns the result's default.
template <class T, class Signature = typename T::Signature>
struct EmptyBody;
template <class T, class R, class... A>
struct EmptyBody<T, R(A...)> {
    R operator()(A...) const { return R{}; }
};

}  // namespace callbacks

namespace engine {

template <class T>
struct LuaStack<callbacks::SealedWire<T>> {
    static void Push(lua_State* L, const callbacks::SealedWire<T>& wire) {
        lua_detail::PushShared(L, wire.object, true);
    }
};
template <class T>
struct LuaStack<callbacks::RecordWire<T>> {
    static void Push(lua_State* L, const callbacks::RecordWire<T>& wire) {
        lua_detail::PushShared(L, std::make_shared<T>(*wire.value), true);
    }
};
template <class T>
struct LuaStack<callbacks::RecordArrayWire<T>> {
    static void Push(lua_State* L, const callbacks::RecordArrayWire<T>& wire) {
        lua_detail::PushShared(L, wire.elements, true);
    }
};
template <>
struct LuaStack<callbacks::AnyWire> {
    static void Push(lua_State* L, const callbacks::AnyWire& wire) {
        callbacks::PushAny(L, *wire.value);
    }
};
template <>
struct LuaStack<callbacks::CodeUnitWire> {
    static void Push(lua_State* L, const callbacks::CodeUnitWire& wire) {
        lua_pushnumber(L, static_cast<double>(wire.unit));
    }
};

}  // namespace engine
