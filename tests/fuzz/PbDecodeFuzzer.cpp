// pb.decode over arbitrary bytes, against a schema with every kind of field; whatever decodes is
// encoded again and decoded into a table that holds values already, and the bytes are offered to
// pb.load as a descriptor set too. A script error is the expected
// answer to bad bytes; anything else (a crash, a sanitizer report, an error that is not a text) is
// a finding. Each input gets a fresh state that is closed after it, so the leak checker sees every
// object the module made freed (it cannot follow GC64 LuaJIT's tagged pointers into a live state).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/lua/pb/NativeModules.h"

namespace {

constexpr const char* kProbe = R"(
local pb, schema, bytes = require "pb", ...
assert(pb.load(schema))
local ok, result = pcall(pb.decode, "sample.Everything", bytes)
if ok then
  local encoded, err = pcall(pb.encode, "sample.Everything", result)
  assert(encoded or type(err) == "string", "encode raised a non-text error")
  local merged = pcall(pb.decode, "sample.Everything", bytes, { tags = { "x" }, origin = {} })
  assert(merged, "decoding into a table failed where a fresh decode worked")
else
  assert(type(result) == "string", "decode raised a non-text error")
end
-- The same bytes as a descriptor set: refused with a reason, or loaded.
local loaded, reason = pb.load(bytes)
assert(loaded == true or type(reason) == "string", "load gave no reason")
)";

const std::string& Schema() {
    static const std::string schema = [] {
        std::ifstream in(PB_FUZZ_SCHEMA, std::ios::binary);
        std::string bytes(std::istreambuf_iterator<char>(in), {});
        if (bytes.empty()) {
            std::fprintf(stderr, "pb fuzzer: no schema at %s\n", PB_FUZZ_SCHEMA);
            std::abort();
        }
        return bytes;
    }();
    return schema;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& schema = Schema();
    lua_State* L = luaL_newstate();
    if (!L) {
        std::abort();
    }
    luaL_openlibs(L);
    luaopen_pb(L);
    lua_settop(L, 0);
    if (luaL_loadstring(L, kProbe) != 0) {
        std::abort();
    }
    lua_pushlstring(L, schema.data(), schema.size());
    lua_pushlstring(L, reinterpret_cast<const char*>(data), size);
    if (lua_pcall(L, 2, 0, 0) != 0) {
        std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
        std::abort();
    }
    lua_close(L);
    return 0;
}
