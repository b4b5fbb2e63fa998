// The "pb" module from scripts: round trips against protoc's bytes, 64-bit limits, type queries,
// and every malformed input ending in a script error.
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>

#include "tests/luapb/LuaPbFixture.h"

namespace engine::pb::test {
namespace {

// Drives the pb module from Lua: whole test scripts, the examples of the documentation page,
// tables of failing calls, and descriptor sets built in C++. Success is an empty string from Run
// or RunScript, and failures are matched by a part of the message. The error and load tests first
// load SCHEMA, because the types they name come from it. Descriptor sets reach Lua as serialized
// bytes in the global SET.
class PbScripts : public LuaPbFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(PbScripts, RunsClean) {
    EXPECT_EQ(RunScript(GetParam()), "");
}

INSTANTIATE_TEST_SUITE_P(Lua, PbScripts,
                         ::testing::Values("roundtrip.lua", "limits.lua", "describe.lua",
                                           "robustness.lua"),
                         [](const auto& info) {
                             // Test names may not contain a dot, so "roundtrip.lua" becomes
                             // "roundtrip".
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

// Every Lua example of docs/pb.md runs as written.
TEST_F(LuaPbFixture, DocumentationExamplesRun) {
    std::ifstream in(std::string(GAMEHOST_SOURCE_DIR) + "/docs/pb.md");
    ASSERT_TRUE(in);
    std::string doc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int examples = 0;
    const std::string open = "```lua\n";
    // `at` moves past the opening fence to the code, and the next search resumes at the closing
    // fence, so each block is run once. All blocks share one Lua state, which lets globals, but
    // not locals, carry over to later examples.
    for (size_t at = doc.find(open); at != std::string::npos; at = doc.find(open, at)) {
        at += open.size();
        size_t end = doc.find("```", at);
        ASSERT_NE(end, std::string::npos);
        EXPECT_EQ(Run(doc.substr(at, end - at)), "") << "example " << examples + 1;
        ++examples;
        at = end;
    }
    // Guards against a page whose fences changed, which would otherwise pass without running
    // anything.
    EXPECT_GT(examples, 0);
}

struct ErrorCase {
    const char* name;
    const char* code;
    const char* message;  // a part of the script error
};

// GoogleTest finds this by argument-dependent lookup and shows the Lua code of a failing case
// instead of its raw bytes.
void PrintTo(const ErrorCase& errorCase, std::ostream* out) {
    *out << errorCase.code;
}

class PbErrors : public LuaPbFixture, public ::testing::WithParamInterface<ErrorCase> {
protected:
    void SetUp() override {
        // The base SetUp has to run first, since it creates the state and sets SCHEMA.
        LuaPbFixture::SetUp();
        ASSERT_EQ(Run("assert(require('pb').load(SCHEMA))"), "");
    }
};

TEST_P(PbErrors, RaiseScriptError) {
    std::string error = Run(std::string("local pb = require 'pb'\n") + GetParam().code);
    ASSERT_NE(error, "") << "no error from: " << GetParam().code;
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
    // The state stays usable after the error.
    EXPECT_EQ(Run("assert(require('pb').decode('sample.Everything', SAMPLE).i32 == -42)"), "");
}

constexpr const char* kMalformed = "malformed or truncated message of type 'sample.Everything'";

// The doubled backslashes leave decimal escapes for Lua to read. A tag is the field number times 8
// plus the wire type: 14 is field 1 with the undefined type 6, and 12 is an end-group mark with no
// start. In the varint cases 255 announces a further byte, and eleven bytes exceed the limit of
// ten. The deep case wraps a message 150 times, writing each length as a two-byte varint: low 7
// bits plus 128, then the rest.
const ErrorCase kDecodeErrors[] = {
    {"InvalidWireType", "pb.decode('sample.Everything', '\\14')", kMalformed},
    {"TruncatedVarint", "pb.decode('sample.Everything', '\\8\\255')", kMalformed},
    {"OverlongVarint", "pb.decode('sample.Everything', '\\8' .. ('\\255'):rep(10) .. '\\1')",
     kMalformed},
    {"LengthPastEnd", "pb.decode('sample.Everything', '\\114\\16abc')", kMalformed},
    {"EndGroupWithoutStart", "pb.decode('sample.Everything', '\\12')", kMalformed},
    {"TruncatedAtEnd", "pb.decode('sample.Everything', SAMPLE:sub(1, -2))", kMalformed},
    {"TruncatedNested", "pb.decode('sample.Everything', '\\138\\1\\4\\8\\3')", kMalformed},
    {"NestedTooDeep",
     "local m = '' for i = 1, 150 do m = '\\194\\1' .. string.char(#m % 128 + 128, math.floor(#m / "
     "128)) .. m end pb.decode('sample.Everything', m)",
     kMalformed},
    {"UnknownType", "pb.decode('sample.Nope', '')", "type 'sample.Nope' does not exist"},
    {"EnumIsNoMessage", "pb.decode('sample.Color', '')", "type 'sample.Color' is not a message"},
    {"BytesNotString", "pb.decode('sample.Everything', {})", "bad argument #2"},
    {"TargetNotTable", "pb.decode('sample.Everything', '', 5)", "bad argument #3"},
};
INSTANTIATE_TEST_SUITE_P(Decode, PbErrors, ::testing::ValuesIn(kDecodeErrors),
                         [](const auto& info) { return std::string(info.param.name); });

// The numeric cases sit just past a limit: 2^31 for int32, 2^63 for int64 and 2^64 for uint64.
// Large values are also given as text with a leading '#', because a Lua number is a double and
// holds integers exactly only up to 2^53. The table that contains itself has no end, so it is the
// nesting limit that stops the encoder.
const ErrorCase kEncodeErrors[] = {
    {"TextForInteger", "pb.encode('sample.Everything', {i32 = 'abc'})",
     "integer expected for field 'sample.Everything.i32', got 'abc'"},
    {"TableForInteger", "pb.encode('sample.Everything', {i64 = {}})",
     "number/string expected for field 'sample.Everything.i64', got table"},
    {"Int32TooLarge", "pb.encode('sample.Everything', {i32 = 2^31})",
     "value out of range for int32 field 'sample.Everything.i32'"},
    {"NegativeUnsigned", "pb.encode('sample.Everything', {u32 = -1})",
     "value out of range for uint32 field"},
    {"Int64TooLarge", "pb.encode('sample.Everything', {i64 = 2^63})",
     "value out of range for int64 field"},
    {"Int64TextTooLarge", "pb.encode('sample.Everything', {i64 = '#9223372036854775808'})",
     "value out of range for int64 field"},
    {"Uint64TextOverflow", "pb.encode('sample.Everything', {u64 = '#18446744073709551616'})",
     "value out of range for uint64 field 'sample.Everything.u64'"},
    {"NotANumber", "pb.encode('sample.Everything', {s64 = 0/0})", "value out of range for sint64"},
    {"FloatTooLarge", "pb.encode('sample.Everything', {fl = 1e300})",
     "value out of range for float field"},
    {"UnknownEnumName", "pb.encode('sample.Everything', {color = 'PURPLE'})",
     "unknown enum name 'PURPLE' for field 'sample.Everything.color'"},
    {"BooleanFromText", "pb.encode('sample.Everything', {flag = 'yes'})",
     "boolean expected for field 'sample.Everything.flag', got string"},
    {"NumberForMessage", "pb.encode('sample.Everything', {origin = 5})",
     "table expected for field 'sample.Everything.origin', got number"},
    {"NumberInMessageList", "pb.encode('sample.Everything', {path = {1}})",
     "table expected for field 'sample.Everything.path', got number"},
    {"TextForList", "pb.encode('sample.Everything', {tags = 'a'})",
     "table expected for field 'sample.Everything.tags', got string"},
    {"BadMapKey", "pb.encode('sample.Everything', {places = {x = {x = 1}}})",
     "integer expected for field 'sample.Everything.PlacesEntry.key', got 'x'"},
    {"TwoOneofMembers", "pb.encode('sample.Everything', {word = 'a', number = 1})",
     "of one oneof are both set"},
    {"TableContainsItself", "local t = {} t.child = t pb.encode('sample.Everything', t)",
     "message nesting too deep"},
    {"UnknownType", "pb.encode('sample.Nope', {})", "type 'sample.Nope' does not exist"},
    {"ValueNotTable", "pb.encode('sample.Everything', 'x')", "bad argument #2"},
};
// The Encode and Decode prefixes keep the names apart, as both tables have a case called
// UnknownType.
INSTANTIATE_TEST_SUITE_P(Encode, PbErrors, ::testing::ValuesIn(kEncodeErrors),
                         [](const auto& info) { return std::string(info.param.name); });

// Descriptor sets that cannot be built are refused with their reason, keeping what was loaded.
class PbLoad : public LuaPbFixture {
protected:
    // Expects the load to be refused and returns the reason. SCHEMA must have been loaded before,
    // because the script also asserts that 'sample.Everything' is still known afterwards. Run can
    // only report errors, so the reason travels through the global RESULT.
    std::string LoadResult(const google::protobuf::FileDescriptorSet& set) {
        SetGlobalBytes("SET", set.SerializeAsString());
        std::string error =
            Run("local pb = require 'pb' local ok, reason = pb.load(SET) "
                "assert(ok == false, 'loaded') assert(pb.type('sample.Everything'), 'lost') "
                "RESULT = reason");
        if (!error.empty()) {
            // If the set was loaded after all, or the old types were lost, this text comes back
            // instead of a reason and the caller's search fails with it.
            return "script failed: " + error;
        }
        lua_getglobal(L(), "RESULT");
        std::string reason = lua_tostring(L(), -1);
        lua_pop(L(), 1);
        return reason;
    }

    // Parses a fresh copy on each call, so a test can edit it without touching the fixture's
    // bytes.
    google::protobuf::FileDescriptorSet Schema() {
        google::protobuf::FileDescriptorSet set;
        EXPECT_TRUE(set.ParseFromString(ReadFixture("sample.pb")));
        return set;
    }
};

TEST_F(PbLoad, RefusesMissingImportAndCycleAndDuplicate) {
    ASSERT_EQ(Run("assert(require('pb').load(SCHEMA))"), "");

    google::protobuf::FileDescriptorSet missing;
    auto* lonely = missing.add_file();
    lonely->set_name("lonely.proto");
    // The set names this import but does not contain the file, and the reason must say which one
    // is absent.
    lonely->add_dependency("absent.proto");
    std::string reason = LoadResult(missing);
    EXPECT_NE(reason.find("absent.proto"), std::string::npos) << reason;

    google::protobuf::FileDescriptorSet cycle;
    auto* a = cycle.add_file();
    a->set_name("a.proto");
    // The two files import each other, so there is no order in which they could be built.
    a->add_dependency("b.proto");
    auto* b = cycle.add_file();
    b->set_name("b.proto");
    b->add_dependency("a.proto");
    EXPECT_NE(LoadResult(cycle).find("import cycle"), std::string::npos);

    google::protobuf::FileDescriptorSet twice;
    // Two entries of one name within a single set are refused, whereas the same name in a later
    // load replaces the earlier file.
    twice.add_file()->set_name("x.proto");
    twice.add_file()->set_name("x.proto");
    EXPECT_NE(LoadResult(twice).find("appears twice"), std::string::npos);
}

TEST_F(PbLoad, ReloadReplacesFileOfSameName) {
    ASSERT_EQ(Run("assert(require('pb').load(SCHEMA))"), "");
    google::protobuf::FileDescriptorSet set = Schema();
    for (auto& file : *set.mutable_file()) {
        if (file.name() == "common.proto") {
            // The edit below goes by index, so this makes sure that message 0 really is Point.
            ASSERT_EQ(file.message_type(0).name(), "Point");
            auto* field = file.mutable_message_type(0)->add_field();
            field->set_name("z");
            field->set_number(3);
            field->set_label(google::protobuf::FieldDescriptorProto::LABEL_OPTIONAL);
            field->set_type(google::protobuf::FieldDescriptorProto::TYPE_INT32);
        }
    }
    // The whole schema is sent again with one file changed, into the state where the first version
    // is already loaded.
    SetGlobalBytes("SET", set.SerializeAsString());
    // z is the field just added, so its value coming back as 5 shows that encoding and decoding
    // both use the new definition.
    EXPECT_EQ(Run("local pb = require 'pb' assert(pb.load(SET)) "
                  "local p = pb.decode('sample.Point', pb.encode('sample.Point', {x = 1, z = 5})) "
                  "assert(p.z == 5)"),
              "");
}

}  // namespace
}  // namespace engine::pb::test
