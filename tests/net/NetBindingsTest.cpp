// The packet writer and received packets as the scripts see them: which constructor a script's
// arguments reach, script strings from packets against array objects from the writer, 64-bit
// values, the host's errors as script errors, and the members published without outputs.
#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/net/NetScriptFixture.h"

namespace net_test {
namespace {

// A script chunk and the text it must end with. The same field holds a result or an error message,
// and the flag says which.
struct Row {
    // Becomes part of the GoogleTest name through RowName, so it must be unique within its table
    // and hold only letters, digits or underscores.
    const char* name;
    const char* chunk;     // statements; the first result is compared as text
    const char* expected;  // that text, or the error's first line
    // Defaults to false, so only the rows that must fail spell it out.
    bool error = false;
};

// Shows the script itself when a row fails, instead of the bytes of the struct.
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.chunk;
}

// Gives the chunks two extra globals: plain, a byte string with zeros in it, and zpayload, the
// same bytes as a zlib stream. A row can then build a compressed packet from one and compare what
// comes out with the other.
class NetBindingRows : public NetScriptFixture, public ::testing::WithParamInterface<Row> {
protected:
    void SetUp() override {
        // The base set-up goes first, so the globals are added to what it has prepared.
        NetScriptFixture::SetUp();
        // A payload with NUL bytes, and its zlib stream.
        std::string plain;
        // Every seventh byte is zero, starting with the very first, and the rest are letters: 0,
        // b, c, d, e, f, g, 0, i and so on. Code that stops at a zero byte would see an empty
        // string. The pattern repeats after 182 bytes, so it compresses well.
        for (int i = 0; i < 3000; ++i) {
            plain.push_back(static_cast<char>(i % 7 == 0 ? 0 : 'a' + i % 26));
        }
        // Starts as the worst-case size, which is what the buffer needs. compress2 then overwrites
        // it with the real length of the stream.
        uLongf size = compressBound(static_cast<uLong>(plain.size()));
        std::vector<Bytef> packed(size);
        // An assertion, because a failed compression would leave zpayload without a usable stream.
        ASSERT_EQ(compress2(packed.data(), &size, reinterpret_cast<const Bytef*>(plain.data()),
                            static_cast<uLong>(plain.size()), 9),
                  Z_OK);
        SetGlobalBytes("plain", plain);
        // Uses the updated size and not packed.size(), so the unused end of the buffer doesn't
        // become part of the payload. The explicit length also keeps zero bytes inside.
        SetGlobalBytes("zpayload",
                       std::string_view(reinterpret_cast<const char*>(packed.data()), size));
    }
};

// The one body behind all the tables below. Each row gets its own fixture, so nothing a chunk
// leaves behind reaches the next.
TEST_P(NetBindingRows, GiveTheirResultOrError) {
    const Row& row = GetParam();
    const Outcome outcome = Run(row.chunk);
    // Checked apart from the text, so that a chunk returning the words of an error message can't
    // pass for one that failed. The text is added because it tells why a chunk failed.
    EXPECT_EQ(outcome.ok, !row.error) << outcome.text;
    EXPECT_EQ(outcome.text, row.expected);
}

std::string RowName(const ::testing::TestParamInfo<Row>& info) {
    return info.param.name;
}

// The number test, which only numbers pass, is tried first; anything else of count 1 is a
// buffer, and the buffer is the given array itself.
INSTANTIATE_TEST_SUITE_P(
    WriterConstructors, NetBindingRows,
    ::testing::Values(
        Row{"Size", "return capacity(PackStream.New(16))", "16"},
        Row{"Default", "return capacity(PackStream.New())", "8192"},
        Row{"StringIsABuffer", "return capacity(PackStream.New('abcd'))", "4"},
        Row{"NumericStringIsStillABuffer", "return capacity(PackStream.New('16'))", "2"},
        Row{"TableIsABuffer", "return capacity(PackStream.New({1, 2, 3}))", "3"},
        Row{"ArrayObjectIsWrittenInPlace",
            "local s = PackStream.New(3) s:WriteUint8(1) s:WriteUint8(2) s:WriteUint8(3) "
            "local a = s:ToArray() local w = PackStream.New(a) w:WriteUint8(9) "
            "return a[0] .. ',' .. a[1] .. ',' .. capacity(w)",
            "9,2,2"},
        Row{"NilBuffer", "return PackStream.New(nil)", "buf 不能为 null。", true},
        Row{"EmptyBuffer", "return PackStream.New('')", "buf 不能为 null。", true},
        Row{"NegativeSize", "return PackStream.New(-1)",
            "PackStream: the buffer size must not be negative", true},
        Row{"Boolean", "return PackStream.New(true)",
            "invalid arguments to ctor method: PackStream.New", true},
        Row{"TwoArguments", "return PackStream.New(1, 2)",
            "invalid arguments to ctor method: PackStream.New", true}),
    RowName);

// WriteInt64 puts the high byte first; 9007199254740993 is 2^53 + 1, which no double can hold, so
// its last byte would be 00 had it passed through one. WriteUint64 writes seven bits at a time,
// lowest first, with the top bit set while more follow: 300 is 2 * 128 + 44, giving AC (44 + 128)
// and 02. All 64 bits take ten bytes, as nine groups cover only 63. Likewise 2^28 needs 29 bits
// and so five bytes. After four bytes, going back to 0 and writing two moves Seek to 2 but leaves
// Length at 4.
INSTANTIATE_TEST_SUITE_P(
    WriterValues, NetBindingRows,
    ::testing::Values(
        Row{"Int64Boxed", "local s = PackStream.New() s:WriteInt64(-2LL) return hex(s:ToArray())",
            "FF FF FF FF FF FF FF FE"},
        Row{"Int64Number", "local s = PackStream.New() s:WriteInt64(-2) return hex(s:ToArray())",
            "FF FF FF FF FF FF FF FE"},
        Row{"Int64BeyondDoubles",
            "local s = PackStream.New() s:WriteInt64(9007199254740993LL) return hex(s:ToArray())",
            "00 20 00 00 00 00 00 01"},
        Row{"Uint64Boxed",
            "local s = PackStream.New() s:WriteUint64(18446744073709551615ULL) "
            "return hex(s:ToArray())",
            "FF FF FF FF FF FF FF FF FF 01"},
        Row{"Uint64Number", "local s = PackStream.New() s:WriteUint64(300) return hex(s:ToArray())",
            "AC 02"},
        Row{"Uint64FromSignedKeepsTheBits",
            "local s = PackStream.New() s:WriteUint64(-1LL) return hex(s:ToArray())",
            "FF FF FF FF FF FF FF FF FF 01"},
        Row{"Int64RefusesText", "PackStream.New():WriteInt64('x')",
            "test:1: bad argument #1 to 'WriteInt64' (int64 expected, got string)", true},
        Row{"Int8Range", "PackStream.New():WriteInt8(128)", "Int8的有限范围为[-128,127]。", true},
        Row{"Uint16Range", "PackStream.New():WriteUint16(65536)", "Uint16的有限范围为[0,65535]。",
            true},
        Row{"StringForms",
            "local s = PackStream.New() s:WriteString(nil) s:WriteString('') s:WriteString2('') "
            "s:WriteString4('ab') return hex(s:ToArray())",
            "00 01 00 00 01 02 61 62"},
        Row{"Utf16Text", "local s = PackStream.New() s:WriteBuffer('h\\0i\\0') return s:ToString()",
            "hi"},
        Row{"SeekBackKeepsLength",
            "local s = PackStream.New() s:WriteInt32(1) s.Seek = 0 s:WriteUint16(2) "
            "return s.Length .. ',' .. s.Seek",
            "4,2"},
        Row{"LengthIsReadOnly", "local s = PackStream.New() s.Length = 1", "Length is read-only",
            true},
        Row{"StaticSizes",
            "return PackStream.ComputeUint32Size(268435456) .. ',' .. "
            "PackStream.computeUint64Size(9223372036854775808ULL) .. ',' .. "
            "PackStream.computeUint64Size(2^63)",
            "5,10,10"}),
    RowName);

// ToArray gives an array object (nothing at all when empty); ToArrayRef gives nothing back and
// resets; packets give script strings of the raw (inflated) bytes.
INSTANTIATE_TEST_SUITE_P(
    HandingOut, NetBindingRows,
    ::testing::Values(
        Row{"ToArrayIsAnArrayObject",
            "local s = PackStream.New() s:WriteUint8(65) local a = s:ToArray() "
            "return type(a) .. ',' .. a.Length .. ',' .. a[0] .. ',' .. s.Length",
            "userdata,1,65,0"},
        Row{"ToArrayWhenEmptyIsNil", "return PackStream.New():ToArray()", "nil"},
        Row{"ToArrayRefReturnsNothingAndResets",
            "local s = PackStream.New() s:WriteInt32(5) "
            "return select('#', s:ToArrayRef(nil, 0, 0)) .. ',' .. s.Seek .. ',' .. s.Length",
            "0,0,0"},
        Row{"ToArrayRefTakesThreeArguments", "PackStream.New():ToArrayRef()",
            "no overload for method takes '1' arguments", true},
        Row{"PlainPacketGivesStrings",
            "local p = Packet.New(1, 2, 'A\\0B', false) local b = p:getLuaByteBuffer() "
            "return type(b) .. ',' .. hex(b) .. ',' .. hex(p:getLuaStringBuffer())",
            "string,41 00 42,41 00 42"},
        Row{"CompressedPacketGivesTheInflatedBytes",
            "local p = Packet.New(1, 2, zpayload, true) "
            "return p:getLuaByteBuffer() == plain and p:getLuaStringBuffer() == plain",
            "true"},
        Row{"DataIsAnArrayObject",
            "local p = Packet.New(1, 2, 'AB', false) return type(p.data) .. ',' .. p.data.Length",
            "userdata,2"},
        Row{"DamagedPayloadRaises",
            "return Packet.New(1, 2, 'not zlib', true):getLuaStringBuffer() ~= nil",
            "The compressed payload is not a valid zlib stream: incorrect header check", true}),
    RowName);

// fillCycle copies from start up to but not including end: 1 to 3 of 'xyz' takes y and z. Those
// two bytes fill the two-byte packet, so it returns 2 and isVaild turns true, while a packet just
// built reports false even with a payload. An end before the start and an end beyond the source
// give different errors. A field that can be read still refuses assignment, and a wrong number of
// constructor arguments is named with the full type name, nested types included.
INSTANTIATE_TEST_SUITE_P(
    PacketMembers, NetBindingRows,
    ::testing::Values(
        Row{"Fields",
            "local p = Packet.New(10801, 7, 'AB', false) return p.cmd .. ',' .. p.idx .. ',' .. "
            "tostring(p.isCompressed) .. ',' .. tostring(p.isVaild)",
            "10801,7,false,false"},
        Row{"FillCycleCompletes",
            "local p = Packet.New(1, 2, '\\0\\0', false) local n = p:fillCycle('xyz', 1, 3) "
            "return n .. ',' .. tostring(p.isVaild) .. ',' .. p:getLuaStringBuffer()",
            "2,true,yz"},
        Row{"FillCycleEndBeforeStart", "Packet.New(1, 2, 'AB', false):fillCycle('xyz', 3, 1)",
            "Arithmetic operation resulted in an overflow.", true},
        Row{"FillCycleOutsideTheBuffer", "Packet.New(1, 2, 'AB', false):fillCycle('xy', 0, 5)",
            "Packet.fillCycle: start and end must lie within the buffer", true},
        Row{"CmdIsReadOnly", "local p = Packet.New(1, 2, 'AB', false) p.cmd = 3",
            "cmd is read-only", true},
        Row{"ConstructorCount", "return Packet.New(1, 2)",
            "invalid arguments to ctor method: Packet.New", true},
        Row{"EventConstructor", "return Connection.ConnectEvent.New(1)",
            "invalid arguments to ctor method: Connection.ConnectEvent.New", true}),
    RowName);

// docs/protocol.md's script example runs as written.
TEST_F(NetScriptFixture, DocsScriptExampleRuns) {
    std::ifstream in(GAMEHOST_SOURCE_DIR "/docs/protocol.md");
    std::string chunk;
    // inside follows the current block, while found remembers that a marked block was seen at all.
    bool inside = false, found = false;
    for (std::string line; std::getline(in, line);) {
        // Searching backwards from position 0 can match only there, so this asks whether the line
        // starts with a fence.
        if (line.rfind("```", 0) == 0) {
            // Inside a block any fence closes it. Outside, a fence opens one only if it carries
            // the marker, so other examples, and their closing fences, leave the flag false.
            inside = !inside && line.find("example=script") != std::string::npos;
            found |= inside;
            // The fence itself isn't script and must not reach the chunk.
            continue;
        }
        if (inside) {
            // getline removed the line end. Without it the lines would run together, and a Lua
            // line comment would swallow the rest of the script. Several marked blocks would be
            // joined and run as one chunk.
            chunk += line + "\n";
        }
    }
    // An unreadable page or a renamed marker would leave the chunk empty, and an empty script runs
    // without error, so the test would pass having tried nothing.
    ASSERT_TRUE(found);
    const Outcome outcome = Run(chunk);
    // Only success counts here. What the example returns isn't compared.
    EXPECT_TRUE(outcome.ok) << outcome.text;
}

}  // namespace
}  // namespace net_test
