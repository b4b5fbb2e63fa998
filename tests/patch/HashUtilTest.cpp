// The common members of both HashUtil classes: byte-count texts, MD5 of bytes and of text, and
// HashFile against md5sum.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <type_traits>

#include "host/patch/hash/HashUtil.h"
#include "platform/core/Errors.h"
#include "tests/assets/TempFolder.h"
#include "tests/support/Md5Vectors.h"

namespace {

using UpdateHashUtil = DramSel::CarvoskRuntime::HashUtil;
using ScriptHashUtil = ::HashUtil;

// Puts the same inputs through two HashUtil classes and demands the same answers, so a change to
// only one of them fails. Fixed tables give the byte-count texts and the MD5 inputs, while
// HashFile is held against the system's md5sum, an independent implementation. The static asserts
// demand that both classes can be default-constructed, though the tests call only static members.
static_assert(std::is_default_constructible_v<UpdateHashUtil>);
static_assert(std::is_default_constructible_v<ScriptHashUtil>);

struct ByteCase {
    // Signed, and tested down to the smallest int64_t, whose magnitude the type itself cannot
    // hold.
    int64_t bytes;
    const char* text;
};

// Texts carry at most one decimal, and a zero decimal is dropped. The unit comes from a logarithm:
// 1048575 lies far enough below 1024^2 to stay in KB, but 1024^5 - 1 is so close to 1024^5 that
// the quotient becomes exactly 5 in a double and selects PB.
constexpr ByteCase kByteCases[] = {
    {0, "0B"},
    {1, "1B"},
    {1023, "1023B"},
    {1024, "1KB"},
    {1280, "1.2KB"},  // 1.25: the half goes to even
    {1536, "1.5KB"},
    {1792, "1.8KB"},      // 1.75: the half goes to even
    {1048575, "1024KB"},  // the unit is chosen before the rounding
    {1048576, "1MB"},
    {-1536, "-1.5KB"},
    {int64_t{1} << 60, "1EB"},
    {std::numeric_limits<int64_t>::max(), "8EB"},
    {std::numeric_limits<int64_t>::min(), "-8EB"},
    {1125899906842623, "1PB"},  // 1024^5 - 1: ln(m) / ln(1024) rounds to 5
};

TEST(HashUtilTest, BytesToStringIsTheSameInBothClasses) {
    for (const ByteCase& c : kByteCases) {
        EXPECT_EQ(UpdateHashUtil::BytesToString(c.bytes), c.text) << c.bytes;
        EXPECT_EQ(ScriptHashUtil::BytesToString(c.bytes), c.text) << c.bytes;
    }
}

using test_support::kMd5RfcVectors;

TEST(HashUtilTest, CalcMD5OfBytesAndOfAsciiTextFollowsTheRfcSuite) {
    for (const auto& c : kMd5RfcVectors) {
        const std::string text = c.input;
        const std::vector<uint8_t> bytes(text.begin(), text.end());
        EXPECT_EQ(UpdateHashUtil::CalcMD5(bytes), c.md5) << text;
        EXPECT_EQ(ScriptHashUtil::CalcMD5(bytes), c.md5) << text;
        EXPECT_EQ(UpdateHashUtil::CalcMD5(text), c.md5) << text;
        EXPECT_EQ(ScriptHashUtil::CalcMD5(text), c.md5) << text;
    }
}

TEST(HashUtilTest, CalcMD5OfTextHashesEachCharacterAboveAsciiAsOneQuestionMark) {
    struct Case {
        std::string text;
        std::string ascii;
    };
    const Case cases[] = {
        {"caf\xC3\xA9 au lait", "caf? au lait"},  // two-byte character
        {"\xE6\x9B\xB4\xE6\x96\xB0", "??"},       // two three-byte characters
        {"go \xF0\x9F\x98\x80!", "go ?!"},        // one four-byte character
        {"a\xFF"
         "b\x80",
         "a?b?"},  // bytes of no valid sequence, one each
    };
    for (const Case& c : cases) {
        // Expected values come from the byte overload, which the test above ties to known digests,
        // so the text overload is not compared with itself.
        const std::string expected =
            UpdateHashUtil::CalcMD5(std::vector<uint8_t>(c.ascii.begin(), c.ascii.end()));
        EXPECT_EQ(UpdateHashUtil::CalcMD5(c.text), expected) << c.ascii;
        EXPECT_EQ(ScriptHashUtil::CalcMD5(c.text), expected) << c.ascii;
    }
}

// Keeps the first 32 characters of the output, the digest that md5sum prints before the file name.
// The path stands in single quotes and so must contain none. A failed command gives a text of
// another length, which the caller's size check catches.
std::string Md5sum(const std::string& path) {
    const std::string command = "md5sum '" + path + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return "popen failed";
    }
    char digest[33] = {};
    const size_t got = std::fread(digest, 1, 32, pipe);
    ::pclose(pipe);
    return std::string(digest, got);
}

TEST(HashUtilTest, HashFileEqualsMd5sumForSmallAndLargeFiles) {
    engine::TempFolder folder;
    std::string large(64u << 20, '\0');
    // A fixed seed makes the same 64 MB on each run. The unsigned product wraps by definition, and
    // the top byte is taken because the low bits of such a generator repeat soon.
    uint32_t state = 12345;
    for (char& byte : large) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    const std::string files[] = {
        folder.Write("empty.bin", ""),
        folder.Write("fifty-thousand.bin", std::string_view(large).substr(0, 50000)),
        folder.Write("sixty-four-mb.bin", large),
    };
    for (const std::string& path : files) {
        const std::string expected = Md5sum(path);
        ASSERT_EQ(expected.size(), 32u) << path;
        EXPECT_EQ(UpdateHashUtil::HashFile(path), expected) << path;
        EXPECT_EQ(ScriptHashUtil::HashFile(path), expected) << path;
    }
}

TEST(HashUtilTest, HashFileOfAMissingFileRaisesAnErrorNamingThePath) {
    engine::TempFolder folder;
    const std::string missing = folder.path() + "/no-such-bundle";
    // Caught by hand because EXPECT_THROW cannot look at the message.
    try {
        UpdateHashUtil::HashFile(missing);
        FAIL() << "no error";
    } catch (const engine::FileNotFoundError& error) {
        EXPECT_NE(std::string(error.what()).find(missing), std::string::npos) << error.what();
    }
    EXPECT_THROW(ScriptHashUtil::HashFile(missing), engine::FileNotFoundError);
    // A folder raises the same error as a missing file.
    EXPECT_THROW(ScriptHashUtil::HashFile(folder.path()), engine::FileNotFoundError);
}

}  // namespace
