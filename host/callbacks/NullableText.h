// The text parameter of the script callbacks: a text, or none (a null string of the host). Made
// implicitly from the host's texts, so callers that pass a std::string or a literal keep working;
// a null C string is none. The scripts receive none as nil and a text cut at its first NUL.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/lua/LuaStack.h"

namespace callbacks {

class NullableText {
public:
    NullableText() = default;  // none
    NullableText(std::nullptr_t) {}
    NullableText(std::string text) : text_(std::move(text)) {}
    NullableText(std::string_view text) : text_(std::string(text)) {}
    NullableText(const char* text) {
        if (text != nullptr) {
            text_ = text;
        }
    }
    NullableText(std::optional<std::string> text) : text_(std::move(text)) {}

    bool null() const { return !text_.has_value(); }
    const std::optional<std::string>& value() const { return text_; }
    // The text; empty for none.
    const std::string& str() const { return text_ ? *text_ : Empty(); }
    // Host code that takes the parameter as a string sees the text (empty for none).
    operator const std::string&() const { return str(); }

    friend bool operator==(const NullableText&, const NullableText&) = default;

private:
    static const std::string& Empty() {
        static const std::string empty;
        return empty;
    }
    std::optional<std::string> text_;
};

}  // namespace callbacks

namespace engine {

// Read as the runtime's optional text (nil is none); none is pushed as nil.
template <>
struct LuaStack<callbacks::NullableText> {
    using Text = std::optional<std::string>;
    static std::string Name() { return LuaStack<Text>::Name(); }
    static bool Test(lua_State* L, int idx) { return LuaStack<Text>::Test(L, idx); }
    static callbacks::NullableText Check(lua_State* L, int idx) {
        return LuaStack<Text>::Check(L, idx);
    }
    static callbacks::NullableText To(lua_State* L, int idx) { return LuaStack<Text>::To(L, idx); }
    static void Push(lua_State* L, const callbacks::NullableText& text) {
        LuaStack<Text>::Push(L, text.value());
    }
};

}  // namespace engine
