#include "host/shell/scripthost/ConfigChunkLoader.h"

#include <cstring>
#include <string>
#include <vector>

#include "host/shell/scripthost/ConfigSliceSplitter.h"
#include "host/shell/scripthost/LuaBytecodeVerifier.h"
#include "host/shell/scripthost/LuaConfDataReader.h"
#include "host/shell/scripthost/ScriptBundleTexts.h"

namespace {

constexpr uint8_t kStripFlag = 0x02;
constexpr uint8_t kTwoSlotFrameFlag = 0x08;

// Runs the loaded roots (upvalue 1, an array) in order. Lua errors unwind through here, so it
// holds nothing with a destructor.
int RunRoots(lua_State* L) {
    const int count = static_cast<int>(lua_objlen(L, lua_upvalueindex(1)));
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, lua_upvalueindex(1), i);
        lua_call(L, 0, 0);
    }
    return 0;
}

// The framing checks, the split and the verification, with every C++ object gone before the
// Lua side starts. Patch offsets come back as offsets of the buffer.
bool SplitFramed(const uint8_t* buffer, size_t size, std::vector<ConfigSlice::RootRange>& roots,
                 std::vector<ConfigSlice::OpcodePatch>& patches, std::string& error) {
    const auto& header = LuaConfDataReader::Header_64;
    const auto& footer = LuaConfDataReader::Footer;
    if (buffer == nullptr || size < header.size() + footer.size() ||
        std::memcmp(buffer, header.data(), 4) != 0 ||
        (buffer[4] != LuaConfDataReader::Header_32[4] && buffer[4] != header[4]) ||
        std::memcmp(buffer + size - footer.size(), footer.data(), footer.size()) != 0) {
        error = scriptbundle_texts::kBadFraming;
        return false;
    }
    try {
        const std::span<const uint8_t> slice(buffer + header.size(),
                                             size - header.size() - footer.size());
        const auto parsed = ConfigSlice::ParsePrototypes(slice, (buffer[4] & kStripFlag) != 0);
        patches = ConfigSlice::VerifyPrototypes(slice, parsed,
                                                (buffer[4] & kTwoSlotFrameFlag) != 0);
        roots = ConfigSlice::RootRanges(parsed, slice.size());
        for (auto& root : roots) {
            root.offset += header.size();
        }
        for (auto& patch : patches) {
            patch.offset += header.size();
        }
        return true;
    } catch (const std::exception& failure) {
        error = failure.what();
        return false;
    }
}

}  // namespace

int scriptlib_loadconfig(lua_State* L, const uint8_t* buffer, size_t size, const char* chunkName) {
    int status = 0;
    {
        std::vector<ConfigSlice::RootRange> roots;
        std::vector<ConfigSlice::OpcodePatch> patches;
        std::string error;
        if (!SplitFramed(buffer, size, roots, patches, error)) {
            lua_pushlstring(L, error.data(), error.size());
            return LUA_ERRSYNTAX;
        }
        lua_createtable(L, static_cast<int>(roots.size()), 0);
        std::vector<char> dump;
        int index = 0;
        size_t nextPatch = 0;  // patches come in slice order, as the roots do
        for (const auto& root : roots) {
            dump.assign(buffer, buffer + 5);  // the same header: LuaJIT checks its flags
            dump.insert(dump.end(), buffer + root.offset, buffer + root.offset + root.size);
            for (; nextPatch < patches.size() &&
                   patches[nextPatch].offset < root.offset + root.size;
                 ++nextPatch) {
                const auto& patch = patches[nextPatch];
                dump[5 + patch.offset - root.offset] = static_cast<char>(patch.opcode);
            }
            dump.push_back(0);  // end of dump
            status = luaL_loadbuffer(L, dump.data(), dump.size(), chunkName);
            if (status != 0) {
                break;
            }
            lua_rawseti(L, -2, ++index);
        }
    }
    if (status != 0) {
        lua_remove(L, -2);  // the roots table; the message stays on top
        return status;
    }
    lua_pushcclosure(L, RunRoots, 1);
    return 0;
}
