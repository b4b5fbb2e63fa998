// The general object push of the adapters: a language-library object by its run-time type.
#include "host/callbacks/CallbackAdapters.h"

#include <string>

namespace callbacks {

template <class... T>
bool PushIfOneOf(lua_State* L, const std::any& value) {
    return ((value.type() == typeid(T)
                 ? (engine::LuaStack<T>::Push(L, std::any_cast<const T&>(value)), true)
                 : false) ||
            ...);
}

void PushAny(lua_State* L, const std::any& value) {
    if (!value.has_value()) {
        lua_pushnil(L);
        return;
    }
    if (value.type() == typeid(float)) {
        lua_pushnumber(L, static_cast<double>(std::any_cast<float>(value)));
        return;
    }
    if (PushIfOneOf<bool, int, int64_t, double, std::string, engine::Vector2, engine::Vector3,
                    engine::Color, std::shared_ptr<engine::Object>>(L, value)) {
        return;
    }
    // Types the general object push does not know reach scripts as nil.
    lua_pushnil(L);
}

}  // namespace callbacks
