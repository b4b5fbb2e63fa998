// Config-data slices: framing bytes, buffer growth, the file cache, the failures, and real slices
// compiled by LuaJIT's tool and joined by gamehost-pack config, split into their roots and run.
#include <gtest/gtest.h>

#include <sstream>

#include "host/shell/scripthost/ConfigSliceSplitter.h"
#include "host/shell/scripthost/LuaConfDataReader.h"
#include "host/shell/scripthost/LuaStateHost.h"
#include "host/shell/scripthost/ScriptBundleTexts.h"
#include "platform/core/Errors.h"
#include "platform/device/DeviceProfile.h"
#include "platform/lua/LuaException.h"
#include "platform/lua/LuaState.h"
#include "tests/scripthost/ScriptHostTestSupport.h"

namespace {

using namespace scripthost_test;
namespace texts = scriptbundle_texts;

// Where one chunk lies in a packed config file, in bytes, with the types that ReadData takes.
struct Slice {
    int32_t offset = 0;
    int32_t size = 0;
};

class ConfigSliceTest : public testing::Test {
protected:
    // The two callbacks read `state` and `use32` whenever the reader asks, not once here. Tests
    // can therefore drop or replace the state, or switch to the 32-bit set, without registering
    // the host again.
    void SetUp() override {
        engine::DeviceProfile profile;
        profile.SetFolders(dir.path() / "package", dir.path() / "data");
        engine::DeviceProfile::SetCurrent(profile);
        defaultFolder = dir.path() / "data/files/AssetBundles/sharecfgdata";
        std::filesystem::create_directories(defaultFolder);
        LuaConfDataReader::SetScriptHost(
            {[this] { return state.get(); }, [this] { return use32; }});
    }
    void TearDown() override {
        // Inst() makes a reader when there is none, so it is only called when one exists. Closing
        // it drops the cached files and the folder, which would otherwise leak into the next test
        // through the shared instance. The host goes last, because its callbacks capture this
        // fixture.
        if (LuaConfDataReader::HasInstance()) {
            LuaConfDataReader::Inst().Close();
        }
        LuaConfDataReader::SetScriptHost({});
    }

    // Compiles each chunk with `luajit -b -s` and joins them with gamehost-pack config into
    // `folder/name`; returns the slices the tool printed.
    std::vector<Slice> MakeConfig(const std::filesystem::path& folder, const std::string& name,
                                  const std::vector<std::string>& chunks) {
        std::string dumps;
        for (size_t i = 0; i < chunks.size(); ++i) {
            // Source and dump names carry the chunk's index and live in the test's folder, so a
            // later call overwrites the files of an earlier one. That is harmless, as the packed
            // file has been written by then.
            const auto source = dir.path() / ("chunk" + std::to_string(i) + ".lua");
            const auto dump = dir.path() / ("chunk" + std::to_string(i) + ".bc");
            WriteText(source, chunks[i]);
            EXPECT_EQ(RunCommand(std::string(GAMEHOST_LUAJIT) + " -b -s " + source.string() + " " +
                                 dump.string()),
                      0);
            // The dumps are listed in the order of the chunks, and the packed file keeps that
            // order. So slices[i] belongs to chunks[i], and neighbouring slices touch each other.
            dumps += " " + dump.string();
        }
        std::filesystem::create_directories(folder);
        std::string output;
        EXPECT_EQ(
            RunCommand(std::string(GAMEHOST_PACK) + " config " + (folder / name).string() + dumps,
                       &output),
            0)
            << output;
        std::vector<Slice> slices;
        std::istringstream lines(output);
        std::string file;
        Slice slice;
        // Each line of output holds a name, an offset and a size. Reading stops at the first line
        // that does not fit, and the count below then exposes a missing slice.
        while (lines >> file >> slice.offset >> slice.size) {
            slices.push_back(slice);
        }
        EXPECT_EQ(slices.size(), chunks.size()) << output;
        return slices;
    }

    // Assigns the expression to the global `probe` and reads it back, so calls such as skills[5]()
    // work as well as plain names. A value that is not a number reads as 0. The pop leaves the
    // stack height as it was, which the tests comparing heights depend on.
    double Global(const char* expression) {
        state->DoString(std::string("probe = ") + expression);
        lua_getglobal(state->L(), "probe");
        const double value = lua_tonumber(state->L(), -1);
        lua_pop(state->L(), 1);
        return value;
    }

    TempFolder dir;
    std::filesystem::path defaultFolder;
    // Held by pointer so that a test can destroy the state or put a new one in its place while the
    // host callbacks stay registered.
    std::unique_ptr<engine::LuaState> state = std::make_unique<engine::LuaState>();
    bool use32 = false;
};

TEST_F(ConfigSliceTest, FramesTheSliceBetweenHeaderAndFooter) {
    WriteText(defaultFolder / "empty", "");
    auto& reader = LuaConfDataReader::Inst();
    const int top = lua_gettop(state->L());
    reader.ReadData("empty", 0, 0);  // header and footer alone: runs nothing, succeeds
    EXPECT_EQ(lua_gettop(state->L()), top);
    // Refers to the reader's own buffer, so the checks further down see the bytes of the latest
    // read. The header fills bytes 0 to 4, and a slice of n bytes puts the footer at 5 + n, which
    // for the empty slice is directly behind the header.
    const auto& framed = reader.framedBytes();
    EXPECT_EQ(std::vector<uint8_t>(framed.begin(), framed.begin() + 5),
              (std::vector<uint8_t>{0x1B, 0x4C, 0x4A, 0x02, 0x0A}));
    EXPECT_TRUE(std::equal(LuaConfDataReader::Footer.begin(), LuaConfDataReader::Footer.end(),
                           framed.begin() + 5));

    const auto slices = MakeConfig(defaultFolder, "ship", {"shipcount = 3\n"});
    reader.ReadData("ship", slices[0].offset, slices[0].size);
    EXPECT_EQ(Global("shipcount"), 3);
    EXPECT_TRUE(std::equal(LuaConfDataReader::Footer.begin(), LuaConfDataReader::Footer.end(),
                           framed.begin() + 5 + slices[0].size));

    // The fifth header byte holds the dump flags. 0x0A is 0x08 for two-slot frames plus 0x02 for
    // stripped, and the 32-bit header keeps only the 0x02. The empty slice still succeeds, since
    // there is no prototype whose frame layout could be wrong.
    use32 = true;
    reader.ReadData("empty", 0, 0);
    EXPECT_EQ(reader.framedBytes()[4], 0x02);
    // This LuaJIT is a two-slot-frame build: the 32-bit set's bytecode does not load.
    EXPECT_THROW(reader.ReadData("ship", slices[0].offset, slices[0].size), engine::LuaException);
    EXPECT_EQ(lua_gettop(state->L()), top);
}

TEST_F(ConfigSliceTest, RealSlicesLoadAndRunInOrder) {
    // The second chunk reads the global that the first one left, so the slices must run in the
    // same state and in order: 10 + 20 = 30. Its three return values are there to show that the
    // reader discards results.
    const auto slices = MakeConfig(
        defaultFolder, "sharecfg",
        {"shipdata = { [1] = { name = 'a', hp = 10 }, [2] = { hp = 20 } }\n",
         "local function sum(t) local s = 0 for _, v in pairs(t) do s = s + v.hp end return s end\n"
         "shiptotal = sum(shipdata)\n"
         "return 1, 2, 3\n",
         "skills = {}\nfor i = 1, 5 do skills[i] = function() return i * 2 end end\n"});
    auto& reader = LuaConfDataReader::Inst();
    const int top = lua_gettop(state->L());
    reader.ReadData("sharecfg", slices[0].offset, slices[0].size);
    reader.ReadData("sharecfg", slices[1].offset, slices[1].size);
    EXPECT_EQ(Global("shiptotal"), 30);
    EXPECT_EQ(lua_gettop(state->L()), top) << "results and the traceback are dropped";
    // Two slices in one read: each root runs, in order.
    reader.ReadData("sharecfg", slices[1].offset, slices[1].size + slices[2].size);
    EXPECT_EQ(Global("skills[5]()"), 10);
    // The same slice twice runs twice.
    state->DoString("shipdata[3] = { hp = 5 }");
    // With the third entry the sum becomes 10 + 20 + 5 = 35. A reader that skipped a slice it had
    // already run would leave 30.
    reader.ReadData("sharecfg", slices[1].offset, slices[1].size);
    EXPECT_EQ(Global("shiptotal"), 35);
}

TEST_F(ConfigSliceTest, ChunkNameIsNameOffsetAndSize) {
    // A slice of exactly 5000 bytes at offset 1200: a string constant pads it to the size.
    auto chunk = [](size_t pad) {
        return "source = debug.getinfo(1, 'S').source\npad = '" + std::string(pad, 'x') + "'\n";
    };
    auto slices = MakeConfig(dir.path() / "probe", "sized", {chunk(4900)});
    // Each padding character adds one byte, as long as the length fields in the dump keep their
    // width, which they do around 5000 bytes. If the first try gives 4990 bytes, the second uses
    // 4900 + 5000 - 4990 = 4910 characters and hits 5000 exactly.
    const size_t pad = 4900 + 5000 - static_cast<size_t>(slices[0].size);
    slices = MakeConfig(dir.path() / "probe", "sized", {chunk(pad)});
    ASSERT_EQ(slices[0].size, 5000);
    auto bytes = ReadBytes(dir.path() / "probe/sized");
    // The 1200 filler bytes push the slice to the wanted offset. They are not valid bytecode, so
    // reading from any other place would fail.
    bytes.insert(bytes.begin(), 1200, 0xEE);
    WriteBytes(defaultFolder / "shipdata", bytes);
    LuaConfDataReader::Inst().ReadData("shipdata", 1200, 5000);
    // A stripped dump carries no source name, so getinfo reports the name given at load time.
    state->DoString("assert(source == 'shipdata_1200_5000', source)");
}

TEST_F(ConfigSliceTest, BuffersGrowOnlyForLargerSlices) {
    auto& reader = LuaConfDataReader::Inst();
    EXPECT_EQ(reader.framedBytes().size(), 10240u);
    // The framed buffer needs 31 bytes more than the slice. 10209 + 31 = 10240 still fits the
    // initial size, while 10210 + 31 = 10241 does not. On growth the slice buffer is set to the
    // slice's exact size, which is why it ends up smaller than its initial 10240 bytes.
    reader.CheckArraySize(10209);
    EXPECT_EQ(reader.framedBytes().size(), 10240u);
    EXPECT_EQ(reader.protoBytes().size(), 10240u);
    reader.CheckArraySize(10210);
    EXPECT_EQ(reader.protoBytes().size(), 10210u);
    EXPECT_EQ(reader.framedBytes().size(), 10241u);
    // A small slice after a large one must not shrink the buffer again.
    reader.CheckArraySize(100);
    EXPECT_EQ(reader.framedBytes().size(), 10241u);
}

TEST_F(ConfigSliceTest, FilesAreCachedByNameUntilClose) {
    const auto first = MakeConfig(defaultFolder, "cfg", {"from = 1\n"});
    // Both chunks differ in a single digit and compile to the same size, so the offsets of the
    // first file also fit the second. Only the value of `from` tells which file was read.
    MakeConfig(dir.path() / "other", "cfg", {"from = 2\n"});
    auto& reader = LuaConfDataReader::Inst();
    reader.ReadData("cfg", first[0].offset, first[0].size);
    reader.SetConfDataFolderPath((dir.path() / "other").string());
    reader.ReadData("cfg", first[0].offset, first[0].size);
    EXPECT_EQ(Global("from"), 1) << "the file opened in the first folder is kept";
    reader.Close();
    auto& fresh = LuaConfDataReader::Inst();
    // Appending an empty component adds a trailing separator. The comparison needs it, because
    // paths with and without one are not equal.
    EXPECT_EQ(std::filesystem::path(fresh.folder()), defaultFolder / "");
    EXPECT_EQ(fresh.framedBytes().size(), 10240u);
}

TEST_F(ConfigSliceTest, SetConfValKeepsFolderAndStateUntilClose) {
    const auto slices = MakeConfig(dir.path() / "other", "cfg", {"where = 'other'\n"});
    MakeConfig(defaultFolder, "cfg", {"where = 'homes'\n"});  // same size as 'other'
    engine::LuaState second;
    const std::string other = (dir.path() / "other").string();
    // Runs in `second`, although the host would offer `state`. The next call passes an empty
    // folder and no state, and the two asserts after it show that neither call fell back to the
    // host's state.
    LuaConfDataReader::SetConfVal("cfg", slices[0].offset, slices[0].size, other, &second);
    // Neither argument again: the folder and the state given before stay.
    LuaConfDataReader::SetConfVal("cfg", slices[0].offset, slices[0].size, std::string(), nullptr);
    second.DoString("assert(where == 'other')");
    state->DoString("assert(where == nil)");
    LuaConfDataReader::Inst().Close();
    // Close forgot both the folder and the explicit state, so the defaults apply again: the chunk
    // from the data folder runs in the host's state.
    LuaConfDataReader::SetConfVal("cfg", slices[0].offset, slices[0].size, std::nullopt, nullptr);
    state->DoString("assert(where == 'homes', where)");
}

TEST_F(ConfigSliceTest, FailuresReachTheCallerAndRestoreTheStack) {
    const auto slices = MakeConfig(defaultFolder, "cfg", {"a = { 1, 2, 3 }\n", "error('boom')\n"});
    auto& reader = LuaConfDataReader::Inst();
    const int top = lua_gettop(state->L());
    EXPECT_THROW(reader.ReadData("cfg", -1, 4), engine::ArgumentError);
    EXPECT_THROW(reader.ReadData("cfg", 0, -4), engine::ArgumentError);
    EXPECT_THROW(reader.ReadData("missing", 0, 1), engine::FileNotFoundError);
    WriteText(defaultFolder / "missing", "");
    EXPECT_NO_THROW(reader.ReadData("missing", 0, 0)) << "nothing was cached for the name";

    struct Cut {
        int32_t offset, size;
    };
    // The cuts drop the first byte, drop the last byte, and take one byte of the following slice.
    // All three lie inside the file, so the read itself succeeds and the failure has to come from
    // splitting the bytes into prototypes.
    for (const Cut cut :
         {Cut{slices[0].offset + 1, slices[0].size - 1}, Cut{slices[0].offset, slices[0].size - 1},
          Cut{slices[0].offset, slices[0].size + 1}}) {
        try {
            reader.ReadData("cfg", cut.offset, cut.size);
            ADD_FAILURE() << "a cut slice ran: " << cut.offset << " " << cut.size;
        } catch (const engine::LuaException& error) {
            EXPECT_NE(std::string(error.what()).find(texts::kBadSlice), std::string::npos)
                << error.what();
            // The copy that was read, here the cached one in the data folder.
            EXPECT_NE(std::string(error.what()).find((defaultFolder / "cfg").string()),
                      std::string::npos)
                << error.what();
        }
        // Checked after every cut, since a single leftover value per failure would pile up on a
        // state that lives on.
        EXPECT_EQ(lua_gettop(state->L()), top);
    }
    try {
        // The second slice is the last in the file, so one byte more reaches past the end. This is
        // an I/O error rather than a script error, raised before any Lua code could run.
        reader.ReadData("cfg", slices[1].offset, slices[1].size + 1);
        ADD_FAILURE() << "a slice past the end was read";
    } catch (const engine::IoError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(texts::kSlicePastEnd), std::string::npos);
        EXPECT_NE(message.find((defaultFolder / "cfg").string()), std::string::npos) << message;
        EXPECT_NE(message.find("offset " + std::to_string(slices[1].offset)), std::string::npos);
    }
    try {
        // This slice is well formed, so the error arises while the chunk runs and has to pass
        // through the reader with its text intact.
        reader.ReadData("cfg", slices[1].offset, slices[1].size);
        ADD_FAILURE() << "the chunk's error was lost";
    } catch (const engine::LuaException& error) {
        EXPECT_NE(std::string(error.what()).find("boom"), std::string::npos) << error.what();
    }
    EXPECT_EQ(lua_gettop(state->L()), top);
}

TEST_F(ConfigSliceTest, NoStateIsAMissingObject) {
    WriteText(defaultFolder / "empty", "");
    state.reset();
    EXPECT_THROW(LuaConfDataReader::Inst().ReadData("empty", 0, 0), engine::NullReferenceError);
}

TEST_F(ConfigSliceTest, AClosedStateIsReplacedByTheHostsCurrentOne) {
    WriteText(defaultFolder / "empty", "");
    auto& reader = LuaConfDataReader::Inst();
    reader.ReadData("empty", 0, 0);
    // The new state is built before the assignment destroys the old one, so the two have different
    // addresses. The reader already used the old state and must not hold on to it.
    state = std::make_unique<engine::LuaState>();  // the old one is gone
    const auto slices = MakeConfig(defaultFolder, "cfg", {"fresh = 1\n"});
    reader.ReadData("cfg", slices[0].offset, slices[0].size);
    EXPECT_EQ(Global("fresh"), 1);
}

TEST(ConfigSliceSplitter, RefusesMalformedPrototypes) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // A minimal stripped prototype: length 11, flags, params, frame, 0 upvalues, 0 kgc, 0 kn,
    // 1 instruction.
    const std::vector<uint8_t> proto = {11, 0, 0, 1, 0, 0, 0, 1, 0x4C, 0, 1, 0};
    // The leading 11 counts the bytes behind it: seven header fields and one four-byte
    // instruction. This valid form is checked first, so that the refusals below can be put down to
    // the damage.
    ASSERT_EQ(ConfigSlice::SplitRoots(proto, true).size(), 1u);
    // Builds a prototype that claims `children` earlier ones. Each claim is a one-byte constant of
    // type 0, so the length grows by one per child: two children give a length of 13 and 14 bytes
    // in all.
    auto parentOf = [](uint8_t children) {
        std::vector<uint8_t> p = {
            static_cast<uint8_t>(11 + children), 0, 0, 1, 0, children, 0, 1, 0x4C, 0, 1, 0};
        p.insert(p.end(), children, 0);  // child constants
        return p;
    };
    std::vector<uint8_t> two = proto;
    two.insert(two.end(), proto.begin(), proto.end());
    // Two prototypes of 12 bytes and a parent of 14 that claims both. They form one root whose
    // size includes its children, 38 bytes. Without the parent, the same two prototypes count as
    // two roots.
    const auto withParent = [&] {
        auto p = two;
        auto parent = parentOf(2);
        p.insert(p.end(), parent.begin(), parent.end());
        return p;
    }();
    const auto roots = ConfigSlice::SplitRoots(withParent, true);
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0].size, withParent.size());
    EXPECT_EQ(ConfigSlice::SplitRoots(two, true).size(), 2u);

    // Each input breaks one rule: a zero length, a byte too few, a byte in the body that no field
    // accounts for, a child that never came, a number longer than five bytes, and a count of
    // 4294967295 instructions, whose size in bytes would wrap in 32-bit arithmetic.
    for (const Case& c :
         {Case{"end byte", {0}},
          Case{"truncated", std::vector<uint8_t>(proto.begin(), proto.end() - 1)},
          Case{"length too long", {12, 0, 0, 1, 0, 0, 0, 1, 0x4C, 0, 1, 0, 0}},
          Case{"missing child", parentOf(1)},
          Case{"overlong number", {0x80, 0x80, 0x80, 0x80, 0x80, 0x01}},
          Case{"huge instruction count", {11, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}}}) {
        EXPECT_THROW(ConfigSlice::SplitRoots(c.bytes, true), ConfigSlice::SliceFormatError)
            << c.name;
    }
}

}  // namespace
