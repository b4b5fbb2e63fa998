// Damaged config slices: real slices compiled by LuaJIT's tool, damaged bit by bit and operand by
// operand, either load and run under a budget or fail with a script error that pcall catches;
// the verifier's operand modes are those of the LuaJIT this host links.
#include <gtest/gtest.h>

#include "host/shell/scripthost/ConfigSliceSplitter.h"
#include "host/shell/scripthost/LuaBytecodeVerifier.h"
#include "host/shell/scripthost/LuaConfDataReader.h"
#include "host/shell/scripthost/ScriptBundleTexts.h"
#include "platform/device/DeviceProfile.h"
#include "platform/lua/LuaException.h"
#include "platform/lua/LuaState.h"
#include "tests/scripthost/ConfigSliceSandbox.h"
#include "tests/scripthost/ScriptHostTestSupport.h"

namespace {

using namespace scripthost_test;
using config_slice_sandbox::SandboxState;
namespace texts = scriptbundle_texts;

// Opcode numbers of LuaJIT 2.1 used to find and damage instructions.
constexpr uint8_t kKshort = 41, kGset = 55, kFori = 77, kJfori = 78, kForl = 79, kIforl = 80,
                  kJforl = 81, kJmp = 88, kJloop = 87;

// A small chunk with tables, both loop kinds, closures over locals, varargs and number constants.
constexpr const char* kChunk = R"(local ships = { { name = "a", hp = 10 }, { name = "b", hp = 20 } }
local total, bonus = 0, 3
if #ships > 5 then total = 1 end
for i = 1, #ships do local hp = ships[i].hp; total = total + hp; ships[i].get = function() return hp end end
for _, s in pairs(ships) do total = total + s.get() end
local function scaled(k, ...) return k * select('#', ...) + bonus - 3, ... end
shipdata = { total = total * 2 + 0.5, scale = scaled(2, 1, 2), neg = -123456, list = { scaled(1, 7, 8) } }
)";

// Compiles `source` with `luajit -b -s` and returns the dump without its header and end byte.
std::vector<uint8_t> CompileSlice(const TempFolder& dir, const std::string& source) {
    const auto lua = dir.path() / "chunk.lua";
    const auto bc = dir.path() / "chunk.bc";
    WriteText(lua, source);
    EXPECT_EQ(RunCommand(std::string(GAMEHOST_LUAJIT) + " -b -s " + lua.string() + " " +
                         bc.string()),
              0);
    auto dump = ReadBytes(bc);
    EXPECT_GE(dump.size(), 6u);
    // The dump opens with three signature bytes, a version byte and a flag byte, and closes with a
    // single zero byte. Cutting five bytes in front and one behind leaves only the prototypes, so
    // a dump of 200 bytes gives a slice of 194.
    return std::vector<uint8_t>(dump.begin() + 5, dump.end() - 1);
}

// `proto` points into the ParsedSlice given to Find, so that object has to outlive this one.
struct Located {
    const ConfigSlice::Prototype* proto;
    size_t offset;  // of the instruction in the slice
};

// The first instruction with `opcode` in the root prototype of the slice.
Located Find(const ConfigSlice::ParsedSlice& parsed, uint8_t opcode,
             const std::vector<uint8_t>& slice) {
    // Children are dumped before their parent, so the main chunk is the last root. Each
    // instruction takes four bytes: opcode at +0, operand A at +1, then either C at +2 and B at
    // +3, or one 16-bit D across both with its low byte first.
    const auto& root = parsed.prototypes[parsed.roots.back()];
    for (uint32_t i = 0; i < root.sizebc; ++i) {
        if (slice[root.bcOffset + 4 * i] == opcode) {
            return {&root, root.bcOffset + 4 * i};
        }
    }
    ADD_FAILURE() << "no opcode " << int{opcode} << " in the fixture";
    // The failure is already recorded at this point. Returning the first instruction keeps the
    // caller's writes inside the slice.
    return {&root, root.bcOffset};
}

// Evaluates through the C API, which still works although the sandbox removed the Lua-side
// loaders. The sandbox's count hook stays active and only Run resets its rounds, so after a run
// that spent its budget an expression has to stay short. A value that is not a number reads as 0.
double GlobalNumber(lua_State* L, const char* expression) {
    const std::string code = std::string("return ") + expression;
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
        ADD_FAILURE() << lua_tostring(L, -1);
        lua_pop(L, 1);
        return 0;
    }
    const double value = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return value;
}

class ConfigSliceDamageTest : public testing::Test {
protected:
    // The order of these members matters, since each initializer uses the one before it: the
    // compiler writes into the folder and the parser reads the compiled bytes. The offsets in
    // `parsed` also hold for the damaged copies, because the tests overwrite bytes and never
    // change the length.
    TempFolder dir;
    std::vector<uint8_t> slice = CompileSlice(dir, kChunk);
    ConfigSlice::ParsedSlice parsed = ConfigSlice::ParsePrototypes(slice, true);
};

// The first loop adds 10 + 20 and the closures add the same again, so total is 60 and the stored
// value 60 * 2 + 0.5 = 120.5. scaled(2, 1, 2) counts two varargs: 2 * 2 + 3 - 3 = 4. The list
// receives the computed number followed by the varargs 7 and 8, hence three entries with 8 as the
// third.
TEST_F(ConfigSliceDamageTest, TheUndamagedSliceLoadsAndSetsItsGlobals) {
    SandboxState sandbox;
    std::string error;
    ASSERT_TRUE(sandbox.Run(slice, &error)) << error;
    EXPECT_EQ(GlobalNumber(sandbox.L(), "shipdata.total"), 120.5);
    EXPECT_EQ(GlobalNumber(sandbox.L(), "shipdata.scale"), 4);
    EXPECT_EQ(GlobalNumber(sandbox.L(), "shipdata.neg"), -123456);
    EXPECT_EQ(GlobalNumber(sandbox.L(), "#shipdata.list"), 3);
    EXPECT_EQ(GlobalNumber(sandbox.L(), "shipdata.list[3]"), 8);
}

TEST_F(ConfigSliceDamageTest, EverySingleBitFlipLoadsOrFailsAsAScriptError) {
    size_t loaded = 0, refused = 0;
    for (size_t byte = 0; byte < slice.size(); ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            auto damaged = slice;
            damaged[byte] ^= static_cast<uint8_t>(1u << bit);
            // A new state for every flip, because a damaged slice that does run may leave changed
            // globals or a nearly full heap behind, and that must not influence the next flip.
            SandboxState sandbox;
            std::string error;
            if (sandbox.Run(damaged, &error)) {
                ++loaded;
            } else {
                // Covers failures at load and at run time alike. A flip that turns the chunk into
                // an endless loop lands here too, through the budget error of the count hook.
                ++refused;
                EXPECT_FALSE(error.empty()) << "byte " << byte << " bit " << bit;
            }
            // The state is still whole after either outcome.
            EXPECT_EQ(GlobalNumber(sandbox.L(), "1 + 1"), 2) << "byte " << byte << " bit " << bit;
        }
    }
    EXPECT_EQ(loaded + refused, slice.size() * 8);
    // Without a single refusal the loop would prove nothing about error handling. The number of
    // loaded slices is only recorded, since some flips merely alter a constant and leave a valid
    // chunk.
    EXPECT_GT(refused, 0u);
    RecordProperty("loaded", static_cast<int>(loaded));
    RecordProperty("refused", static_cast<int>(refused));
}

TEST_F(ConfigSliceDamageTest, OperandsOutOfRangeAndJitOpcodesAreRefused) {
    const auto& root = parsed.prototypes[parsed.roots.back()];
    // Offsets count bytes and instructions are four bytes wide, so with ten instructions the last
    // one starts at bcOffset + 36.
    const size_t lastInstruction = root.bcOffset + 4 * (root.sizebc - 1);
    // `damage` edits a copy of the slice in place, and `reason` is the part of the message that
    // belongs to the rule being broken. A case must break just the one rule, or another check
    // could answer first.
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"slot raised to the frame size",
         [&](auto& s) { s[Find(parsed, kKshort, s).offset + 1] = root.framesize; },
         "outside the frame"},
        {"frame one slot smaller", [&](auto& s) { s[root.bodyOffset + 2] -= 1; },
         "outside the frame"},
        {"string constant one past the count",
         [&](auto& s) {
             // GSET names its global by a string constant index in D. Valid indices run from 0 to
             // the count minus one, so the count itself is the smallest bad index. Clearing the
             // high byte keeps a leftover from changing it.
             const size_t at = Find(parsed, kGset, s).offset;
             s[at + 2] = static_cast<uint8_t>(root.kgc.size());
             s[at + 3] = 0;
         },
         "is no string"},
        {"number constant one past the count",
         [&](auto& s) {
             for (uint32_t i = 0; i < root.sizebc; ++i) {
                 const size_t at = root.bcOffset + 4 * i;
                 // A used B operand marks the three-operand form, where the constant index is the
                 // single byte C. Instructions that load or compare a number constant have no B
                 // and hold a 16-bit D instead, so writing one byte would not set their whole
                 // index.
                 if (ConfigSlice::ModesOf(s[at]).cd == ConfigSlice::Mode::Num &&
                     ConfigSlice::ModesOf(s[at]).b != ConfigSlice::Mode::None) {
                     s[at + 2] = static_cast<uint8_t>(root.kn.size());  // C
                     return;
                 }
             }
             ADD_FAILURE() << "no arithmetic with a number constant";
         },
         "number constant"},
        {"jump target one past the end",
         [&](auto& s) {
             const size_t at = Find(parsed, kJmp, s).offset;
             const uint32_t index = static_cast<uint32_t>((at - root.bcOffset) / 4);
             // D is relative to the instruction after the jump and biased by 0x8000. With 50
             // instructions and the jump at index 10, D is 39 + 0x8000 and the target 10 + 1 + 39
             // = 50, one past the last index 49. Stored low byte first, that is 0x27 and then
             // 0x80.
             const uint32_t d = root.sizebc - index - 1 + 0x8000;
             s[at + 2] = static_cast<uint8_t>(d);
             s[at + 3] = static_cast<uint8_t>(d >> 8);
         },
         "jump target outside"},
        {"loop patched for the JIT", [&](auto& s) { s[Find(parsed, kForl, s).offset] = kJforl; },
         "JIT-internal opcode"},
        {"interpreter-only loop", [&](auto& s) { s[Find(parsed, kForl, s).offset] = kIforl; },
         "JIT-internal opcode"},
        {"loop start patched for the JIT",
         [&](auto& s) { s[Find(parsed, kFori, s).offset] = kJfori; }, "JIT-internal opcode"},
        {"trace loop as the last instruction", [&](auto& s) { s[lastInstruction] = kJloop; },
         "JIT-internal opcode"},
        {"numeric loop entered by a jump",
         [&](auto& s) {
             // The first jump of the chunk is sent to the first instruction of the loop body.
             const size_t fori = Find(parsed, kFori, s).offset;
             // This jump belongs to the `if` in front of the loop, so it leads forward. With the
             // jump at 8 and FORI at 20 the target is 21 and D is 12 + 0x8000. The target lies
             // inside the code, so the range check passes and only the loop rule can refuse it:
             // the jump skips the FORI that prepares the loop's slots.
             const size_t at = Find(parsed, kJmp, s).offset;
             const uint32_t from = static_cast<uint32_t>((at - root.bcOffset) / 4);
             const uint32_t to = static_cast<uint32_t>((fori - root.bcOffset) / 4) + 1;
             const uint32_t d = to - from - 1 + 0x8000;
             s[at + 2] = static_cast<uint8_t>(d);
             s[at + 3] = static_cast<uint8_t>(d >> 8);
         },
         "jump into a loop"},
    };
    for (const Case& c : cases) {
        auto damaged = slice;
        c.damage(damaged);
        SandboxState sandbox;
        std::string error;
        EXPECT_FALSE(sandbox.Run(damaged, &error)) << c.name;
        // The three texts together show that the verifier refused the slice, that it did so for
        // the intended rule, and that it told where. A slice that merely failed while running
        // would not carry them.
        EXPECT_NE(error.find(texts::kUnsafeBytecode), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(" at offset "), std::string::npos) << c.name << ": " << error;
    }
}

// The modes the verifier checks are the ones the linked LuaJIT reports for each opcode.
TEST(LuaBytecodeVerifier, ModesAreTheLinkedLuaJitsOwn) {
    // A plain state with all libraries, since the script needs `load` and `jit.util`. For each
    // opcode it builds a prototype of two instructions, the opcode under test and a return, and
    // loads it without ever calling it. Index 0 of a loaded function is its header, so funcbc is
    // asked for instruction 1.
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    ASSERT_EQ(luaL_dostring(L, R"(
        local funcbc = require("jit.util").funcbc
        local modes = {}
        for op = 0, 96 do
          local proto = string.char(0, 0, 1, 0, 0, 0, 2, op, 0, 0, 0, 0x4B, 0, 1, 0)
          local f = assert(load("\27LJ\2\10" .. string.char(#proto) .. proto .. "\0"))
          local _, m = funcbc(f, 1)
          modes[op] = m
        end
        return modes)"),
              0)
        << lua_tostring(L, -1);
    for (unsigned op = 0; op < ConfigSlice::kOpcodeCount; ++op) {
        lua_rawgeti(L, -1, static_cast<int>(op));
        // The mode word packs A in its low three bits, B in the next four and C or D in the four
        // after that. A word of 393, for example, splits into 1, 1 and 3.
        const auto m = static_cast<unsigned>(lua_tointeger(L, -1));
        lua_pop(L, 1);
        const auto modes = ConfigSlice::ModesOf(op);
        EXPECT_EQ(static_cast<unsigned>(modes.a), m & 7) << "opcode " << op;
        EXPECT_EQ(static_cast<unsigned>(modes.b), (m >> 3) & 15) << "opcode " << op;
        EXPECT_EQ(static_cast<unsigned>(modes.cd), (m >> 7) & 15) << "opcode " << op;
    }
    lua_close(L);
}

// Through the reader: a damaged slice is the calling script's error, the stack is restored and
// the state keeps working; negative and wide number constants keep their values.
TEST(ConfigSliceVerifier, ReaderRaisesDamageAsAScriptError) {
    TempFolder dir;
    engine::DeviceProfile profile;
    profile.SetFolders(dir.path() / "package", dir.path() / "data");
    engine::DeviceProfile::SetCurrent(profile);
    const auto folder = dir.path() / "data/files/AssetBundles/sharecfgdata";
    std::filesystem::create_directories(folder);
    engine::LuaState state;
    // The second callback answers false, which selects the 64-bit header. The first captures the
    // local state, so the host has to be taken away again before this test returns.
    LuaConfDataReader::SetScriptHost({[&] { return &state; }, [] { return false; }});

    // The values cover different constant encodings: -123456 does not fit a 16-bit literal,
    // -2147483648 is the lowest 32-bit integer, 4294967296 needs more than 32 bits, and the table
    // holds its numbers in a constant of its own.
    auto good = CompileSlice(dir, "neg = -123456; low = -2147483648; frac = -0.5\n"
                                  "wide = 4294967296; huge = 1e300; t = { -7, -1.5 }\n");
    auto bad = good;
    const auto parsed = ConfigSlice::ParsePrototypes(bad, true);
    // The third byte of a prototype's body, after the flags and the parameter count, is the frame
    // size.
    bad[parsed.prototypes.back().bodyOffset + 2] = 0;  // no frame at all
    std::vector<uint8_t> file = good;
    file.insert(file.end(), bad.begin(), bad.end());
    WriteBytes(folder / "cfg", file);

    auto& reader = LuaConfDataReader::Inst();
    const int top = lua_gettop(state.L());
    try {
        // The damaged copy follows the good one in the file, so it starts at good.size().
        reader.ReadData("cfg", static_cast<int32_t>(good.size()), static_cast<int32_t>(bad.size()));
        ADD_FAILURE() << "a damaged slice ran";
    } catch (const engine::LuaException& error) {
        EXPECT_NE(std::string(error.what()).find(texts::kUnsafeBytecode), std::string::npos)
            << error.what();
    }
    EXPECT_EQ(lua_gettop(state.L()), top);
    // The same reader and state are used again on purpose, to show that the refusal left both
    // usable.
    reader.ReadData("cfg", 0, static_cast<int32_t>(good.size()));
    state.DoString("assert(neg == -123456 and low == -2147483648 and frac == -0.5)");
    state.DoString("assert(wide == 4294967296 and huge == 1e300 and t[1] == -7 and t[2] == -1.5)");
    reader.Close();
    LuaConfDataReader::SetScriptHost({});
}

}  // namespace
