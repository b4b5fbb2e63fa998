#include "platform/lua/LuaChunkFraming.h"

#include <cstdint>

namespace engine::lua_detail {
namespace {

constexpr uint8_t kEscape = 0x1b;
constexpr uint8_t kStripped = 0x02;  // the dump's flag for a dump without debug data
constexpr int kMostLebBytes = 5;     // a 32-bit value

// Reads one unsigned LEB128 value at `at`; false when it runs past `size` or past 32 bits.
bool ReadLeb(const uint8_t* bytes, size_t size, size_t& at, uint32_t& value) {
    value = 0;
    for (int n = 0; n < kMostLebBytes; ++n) {
        if (at >= size) {
            return false;
        }
        const uint8_t byte = bytes[at++];
        value |= static_cast<uint32_t>(byte & 0x7f) << (7 * n);
        if (byte < 0x80) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<std::string> BytecodeFramingFault(const char* data, size_t size) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(data);
    if (size == 0 || bytes[0] != kEscape) {
        return std::nullopt;
    }
    if (size < 4 || bytes[1] != 'L' || bytes[2] != 'J') {
        return "the bytecode header is cut short or is not LuaJIT's";
    }
    size_t at = 4;  // ESC, "LJ", version: the version itself is LuaJIT's to judge
    uint32_t flags = 0;
    if (!ReadLeb(bytes, size, at, flags)) {
        return "the bytecode header's flags are cut short";
    }
    if ((flags & kStripped) == 0) {
        uint32_t nameLength = 0;
        if (!ReadLeb(bytes, size, at, nameLength) || nameLength > size - at) {
            return "the bytecode header's chunk name is cut short";
        }
        at += nameLength;
    }
    for (;;) {
        if (at >= size) {
            return "the bytecode ends without its closing zero byte";
        }
        const size_t start = at;
        uint32_t length = 0;
        if (!ReadLeb(bytes, size, at, length)) {
            return "the length of the prototype at byte " + std::to_string(start) +
                   " is cut short";
        }
        if (length == 0) {
            return std::nullopt;  // the closing zero byte; LuaJIT stops reading here
        }
        if (length > size - at) {
            return "the prototype at byte " + std::to_string(start) + " runs past the end";
        }
        at += length;
    }
}

int LoadChunk(lua_State* L, const char* data, size_t size, const char* chunkName) {
    if (auto fault = BytecodeFramingFault(data, size)) {
        // Named as LuaJIT names chunks in its own messages: without the "=" or "@" mark.
        const char* shown = chunkName[0] == '=' || chunkName[0] == '@' ? chunkName + 1 : chunkName;
        lua_pushfstring(L, "%s: %s", shown, fault->c_str());
        return LUA_ERRSYNTAX;
    }
    return luaL_loadbuffer(L, data, size, chunkName);
}

}  // namespace engine::lua_detail
