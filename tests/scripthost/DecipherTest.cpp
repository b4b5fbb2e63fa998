// The script-bundle decipher: the round functions against the published vectors, a round trip
// through an encipher written here from the published algorithms, the block layout, the trailer
// and the limits, and the key setting read from the package.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <random>

#include "host/shell/scripthost/ScriptBundleTexts.h"
#include "host/shell/scripthost/Tessival.h"
#include "platform/assets/Package.h"
#include "platform/assets/Resources.h"
#include "tests/scripthost/ScriptHostTestSupport.h"

namespace {

using Morvandel::ScriptBundleKey;
namespace Tessival = Morvandel::Tessival;
using namespace scripthost_test;

// The round constant of the published ciphers, which their vectors require. Script bundles use the
// delta from their key instead.
constexpr uint32_t kPublishedDelta = 0x9E3779B9;

// One known answer. The function pointer lets all ciphers share a single test body; its arguments
// are the block, the key, the delta and the number of rounds. Values are words, not bytes, so the
// host's byte order plays no part.
struct Vector {
    const char* name;
    void (*decipher)(uint32_t*, const uint32_t*, uint32_t, int);
    uint32_t key[4];
    uint32_t plain[2];
    uint32_t cipher[2];
};

class PublishedVectors : public testing::TestWithParam<Vector> {};

TEST_P(PublishedVectors, DecipherAtStandardRounds) {
    const Vector& v = GetParam();
    // Deciphering works in place and the parameter is const, so the cipher words are copied first.
    uint32_t block[2] = {v.cipher[0], v.cipher[1]};
    v.decipher(block, v.key, kPublishedDelta, 32);  // 32 cycles; XXTEA on 2 words: 6 + 52 / 2
    EXPECT_EQ(block[0], v.plain[0]);
    EXPECT_EQ(block[1], v.plain[1]);
}

INSTANTIATE_TEST_SUITE_P(Decipher, PublishedVectors,
                         testing::Values(Vector{"tea",
                                                Tessival::rounds::TeaDecipher,
                                                {0, 0, 0, 0},
                                                {0, 0},
                                                {0x41EA3A0A, 0x94BAA940}},
                                         Vector{"xtea_zero",
                                                Tessival::rounds::XteaDecipher,
                                                {0, 0, 0, 0},
                                                {0, 0},
                                                {0xDEE9D4D8, 0xF7131ED9}},
                                         Vector{"xtea",
                                                Tessival::rounds::XteaDecipher,
                                                {0x00010203, 0x04050607, 0x08090A0B, 0x0C0D0E0F},
                                                {0x41424344, 0x45464748},
                                                {0x497DF3D0, 0x72612CB5}},
                                         Vector{"xxtea",
                                                Tessival::rounds::XxteaDecipher,
                                                {0, 0, 0, 0},
                                                {0, 0},
                                                {0x053704AB, 0x575D8C80}}),
                         [](const testing::TestParamInfo<Vector>& info) {
                             return std::string(info.param.name);
                         });

// ---- An independent encipher, from the published encipher directions cut to 2 rounds ----------

void TeaEnc(uint32_t v[2], const uint32_t k[4], uint32_t delta) {
    // `sum` grows before it is used, so the rounds see delta and then 2 * delta; a decipher has to
    // start at 2 * delta and count down. The second line uses the v0 just changed by the first, so
    // the two lines cannot be swapped.
    uint32_t v0 = v[0], v1 = v[1], sum = 0;
    for (int i = 0; i < 2; i++) {
        sum += delta;
        v0 += ((v1 << 4) + k[0]) ^ (v1 + sum) ^ ((v1 >> 5) + k[1]);
        v1 += ((v0 << 4) + k[2]) ^ (v0 + sum) ^ ((v0 >> 5) + k[3]);
    }
    v[0] = v0;
    v[1] = v1;
}

void XteaEnc(uint32_t v[2], const uint32_t k[4], uint32_t delta) {
    uint32_t v0 = v[0], v1 = v[1], sum = 0;
    for (int i = 0; i < 2; i++) {
        // The first half uses `sum` before delta is added and the second half after it. In the
        // first round the first half therefore takes k[0]. Moving the addition would select other
        // key words and no longer match the decipher.
        v0 += (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + k[sum & 3]);
        sum += delta;
        v1 += (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + k[(sum >> 11) & 3]);
    }
    v[0] = v0;
    v[1] = v1;
}

// Takes y, z, sum, e, p and k from the function around it, so it only works inside XxteaEnc and is
// undefined right after.
#define MX (((z >> 5 ^ y << 2) + (y >> 3 ^ z << 4)) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z)))
void XxteaEnc(uint32_t* v, const uint32_t k[4], uint32_t delta) {
    const unsigned n = 2;
    uint32_t y, z = v[n - 1], sum = 0, e;
    unsigned p;
    for (int rounds = 2; rounds > 0; --rounds) {
        sum += delta;
        e = (sum >> 2) & 3;
        for (p = 0; p < n - 1; p++) {
            y = v[p + 1];
            // MX is evaluated with the old z, and only then does z become the updated word, which
            // feeds the next step.
            z = v[p] += MX;
        }
        // The last word has the first one as its neighbour, already updated in this round. The
        // loop has left p at n - 1, here 1, and MX needs that value to choose the key word.
        y = v[0];
        z = v[n - 1] += MX;
    }
}
#undef MX

std::vector<uint8_t> Encipher(const std::vector<uint8_t>& body, const std::vector<uint8_t>& trailer,
                              const ScriptBundleKey& key) {
    // The file is the enciphered body, then the masked trailer, then the trailer's length in four
    // bytes.
    std::vector<uint8_t> out = body;
    // The strict comparison leaves the last one to eight bytes plain, even when they form a full
    // block. A body of 16 bytes has one enciphered block, a body of 17 has two, and a body of 8
    // has none.
    for (size_t i = 0; i + 8 < body.size(); i += 8) {
        uint32_t v[2];
        memcpy(v, &body[i], 8);  // little-endian host
        // The block number modulo four picks the cipher, so offsets 0, 8, 16 and 24 take the four
        // cases in turn and offset 32 starts over.
        switch ((i / 8) % 4) {
            case 0:
                XxteaEnc(v, key.table.data(), key.delta);
                break;
            case 1:
                TeaEnc(v, key.table.data(), key.delta);
                break;
            case 2:
                // XOR undoes itself, so this step is the same in both directions. It mixes in the
                // byte offset, which makes equal blocks at different places differ, and uses two
                // fixed words of the table, while the other cases take its first four.
                v[0] ^= static_cast<uint32_t>(i) ^ key.table[13];
                v[1] ^= static_cast<uint32_t>(i) ^ key.table[2];
                break;
            case 3:
                XteaEnc(v, key.table.data(), key.delta);
                break;
        }
        memcpy(&out[i], v, 8);
    }
    uint16_t s = key.seed;
    for (uint8_t c : trailer) {
        const uint8_t stored = c ^ static_cast<uint8_t>(s >> 8);
        out.push_back(stored);
        // The state advances by the stored byte, not the plain one, since that is what a reader
        // has at hand before it unmasks the next byte. The cast keeps the state at 16 bits.
        s = static_cast<uint16_t>((s + stored) * key.multiplier + key.addend);
    }
    const auto n = static_cast<uint32_t>(trailer.size());
    // Highest byte first, so a trailer of 300 bytes is written as 0, 0, 1, 0x2C.
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(n >> shift));
    }
    return out;
}

// Callers pass a generator with a fixed seed. The standard defines the output of mt19937, so every
// run sees the same bytes and a failure can be repeated.
std::vector<uint8_t> RandomBytes(std::mt19937& rng, size_t n) {
    std::vector<uint8_t> bytes(n);
    for (auto& b : bytes) {
        b = static_cast<uint8_t>(rng());
    }
    return bytes;
}

// Appends a length field in the form Encipher writes, without enciphering anything. The length
// need not match the contents, which lets the tests for limits claim impossible trailers.
std::vector<uint8_t> WithLength(std::vector<uint8_t> bytes, uint32_t length) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<uint8_t>(length >> shift));
    }
    return bytes;
}

class DecipherTest : public testing::Test {
protected:
    // The trailer lives in a variable shared by the whole process, so a value left by an earlier
    // test has to be cleared before each one.
    void SetUp() override { Tessival::GcBuffer.reset(); }
    ScriptBundleKey key = TestKey();
};

TEST_F(DecipherTest, RoundTripsRandomFiles) {
    std::mt19937 rng(7);
    // The sizes sit on both sides of the block limits: 8 deciphers nothing, 9 one block, 17 two,
    // 40 four, and 41 a fifth, which begins the rotation again.
    for (size_t bodySize : {8u, 9u, 16u, 17u, 40u, 41u, 1000u, 4099u}) {
        for (size_t trailerSize : {0u, 1u, 2u, 300u}) {
            const auto body = RandomBytes(rng, bodySize);
            const auto trailer = RandomBytes(rng, trailerSize);
            const auto file = Encipher(body, trailer, key);
            const auto copy = file;
            EXPECT_EQ(Tessival::www(file, key), body) << bodySize << "/" << trailerSize;
            EXPECT_EQ(file, copy) << "the input is left as it was";
            // An empty trailer must leave no value at all, not an empty vector. From the second
            // body size on, the 300 bytes of the previous round are still there, so this also
            // shows that they are cleared.
            if (trailerSize == 0) {
                EXPECT_FALSE(Tessival::GcBuffer.has_value());
            } else {
                ASSERT_TRUE(Tessival::GcBuffer.has_value());
                EXPECT_EQ(*Tessival::GcBuffer, trailer);
            }
        }
    }
}

TEST_F(DecipherTest, OnlyBlocksBelowTheLastEightBytesAreDeciphered) {
    std::mt19937 rng(11);
    struct Case {
        size_t body;
        size_t deciphered;  // bytes from 0 that change
    };
    // The bytes are random and stored with an empty trailer, so a change in the output can only
    // come from deciphering. For 17 bytes the blocks at 0 and 8 change and the last byte stays.
    for (const Case c : {Case{8, 0}, Case{16, 8}, Case{17, 16}}) {
        const auto stored = RandomBytes(rng, c.body);
        const auto out = Tessival::www(WithLength(stored, 0), key);
        ASSERT_EQ(out.size(), c.body);
        for (size_t block = 0; block < c.deciphered; block += 8) {
            EXPECT_NE(std::vector<uint8_t>(out.begin() + block, out.begin() + block + 8),
                      std::vector<uint8_t>(stored.begin() + block, stored.begin() + block + 8))
                << "body " << c.body << " block at " << block;
        }
        EXPECT_TRUE(
            std::equal(out.begin() + c.deciphered, out.end(), stored.begin() + c.deciphered))
            << "body " << c.body << " keeps its tail";
    }
}

TEST_F(DecipherTest, VariantsRotateEveryFourBlocks) {
    // Equal blocks at 0 and 32 (XXTEA both) and at 8 and 40 (TEA both) decipher alike; the XOR
    // blocks at 16 and 48 differ by their offsets.
    std::mt19937 rng(3);
    const auto block0 = RandomBytes(rng, 8), block1 = RandomBytes(rng, 8),
               block2 = RandomBytes(rng, 8), block3 = RandomBytes(rng, 8);
    std::vector<uint8_t> body;
    for (int repeat = 0; repeat < 2; ++repeat) {
        for (const auto* b : {&block0, &block1, &block2, &block3}) {
            body.insert(body.end(), b->begin(), b->end());
        }
    }
    // The block at 56 is only deciphered when 56 + 8 is below the body size. With 64 bytes it
    // would be the plain tail and differ from the block at 24; with 72 it takes part.
    body.resize(body.size() + 8);  // the tail that stays plain
    const auto out = Tessival::www(WithLength(body, 0), key);
    auto at = [&](size_t i) { return std::vector<uint8_t>(out.begin() + i, out.begin() + i + 8); };
    EXPECT_EQ(at(0), at(32));
    EXPECT_EQ(at(8), at(40));
    EXPECT_EQ(at(24), at(56));
    uint32_t w16, w48;
    memcpy(&w16, &out[16], 4);
    memcpy(&w48, &out[48], 4);
    // Both words come from the same stored bytes and the same key word, which cancel out. What
    // remains is the difference of the offsets, 16 ^ 48 = 32.
    EXPECT_EQ(w16 ^ w48, 16u ^ 48u);
}

TEST_F(DecipherTest, OneByteTrailerUsesOnlyTheSeed) {
    std::vector<uint8_t> file(8, 0x55);
    file.push_back(0x9C);
    auto other = key;
    other.multiplier = 1;
    other.addend = 0;
    // The multiplier and addend only enter after a byte has been handled, so changing them must
    // not affect a trailer of one byte.
    for (const auto& k : {key, other}) {
        Tessival::www(WithLength(file, 1), k);
        ASSERT_TRUE(Tessival::GcBuffer.has_value());
        EXPECT_EQ(*Tessival::GcBuffer, std::vector<uint8_t>{0x9C});  // a seed below 256: s >> 8 = 0
    }
    // The second byte depends on the first as stored.
    file.push_back(0x00);
    Tessival::www(WithLength(file, 2), key);
    // With a seed of 100, a multiplier of 3 and an addend of 7, the state would become (100 + 156)
    // * 3 + 7 = 775 and its high byte 3. The stored byte is 0, so the result is that high byte
    // itself.
    const uint16_t s = static_cast<uint16_t>((key.seed + 0x9C) * key.multiplier + key.addend);
    EXPECT_EQ((*Tessival::GcBuffer)[1], static_cast<uint8_t>(s >> 8));
}

TEST_F(DecipherTest, SecondCallReplacesTheTrailer) {
    const std::vector<uint8_t> body(24, 1);
    Tessival::www(Encipher(body, {1, 2, 3}, key), key);
    Tessival::www(Encipher(body, {9}, key), key);
    // The trailer is replaced, not appended to, and the empty one that follows removes it.
    EXPECT_EQ(*Tessival::GcBuffer, std::vector<uint8_t>{9});
    Tessival::www(Encipher(body, {}, key), key);
    EXPECT_FALSE(Tessival::GcBuffer.has_value());
}

struct Rejected {
    const char* name;
    std::vector<uint8_t> file;
};

class DecipherLimits : public testing::TestWithParam<Rejected> {};

TEST_P(DecipherLimits, AreRejected) {
    // A marker value that must survive the exception. It shows that the checks on the file come
    // before the trailer is touched.
    Tessival::GcBuffer = std::vector<uint8_t>{42};
    EXPECT_THROW(Tessival::www(GetParam().file, TestKey()), Tessival::ScriptBundleFormatError);
    EXPECT_EQ(*Tessival::GcBuffer, std::vector<uint8_t>{42}) << "a refused file changes nothing";
}

// Three bytes cannot hold the length field. A trailer of 13 does not fit into 12 bytes. A body
// needs at least eight bytes, which 7 - 0 and 9 - 2 both miss. 0x80000000 is negative when read as
// a signed 32-bit number.
INSTANTIATE_TEST_SUITE_P(
    Decipher, DecipherLimits,
    testing::Values(Rejected{"three_bytes", {0, 0, 0}},
                    Rejected{"trailer_beyond_file", WithLength(std::vector<uint8_t>(12), 13)},
                    Rejected{"body_of_seven", WithLength(std::vector<uint8_t>(7), 0)},
                    Rejected{"body_of_seven_with_trailer", WithLength(std::vector<uint8_t>(9), 2)},
                    Rejected{"negative_length", WithLength(std::vector<uint8_t>(16), 0x80000000u)}),
    [](const testing::TestParamInfo<Rejected>& info) { return std::string(info.param.name); });

// ---- The key setting in the package -----------------------------------------------------------

class KeySettingTest : public testing::Test {
protected:
    // The package must be open before a setting can be looked up. Clearing the cache keeps an
    // asset loaded by an earlier test from standing in for this package's.
    void SetUp() override {
        std::filesystem::create_directories(package.path() / "resources/Settings");
        engine::Package::Open(package.path().string());
        engine::Resources::ClearCache();
    }
    void TearDown() override {
        engine::Resources::ClearCache();
        engine::Package::Close();
    }
    void WriteKey(const std::string& json) {
        WriteText(package.path() / "resources/Settings/ScriptBundleKey.asset", json);
        // Without this, a lookup made before the write could still decide the next one.
        engine::Resources::ClearCache();
    }
    TempFolder package;
};

TEST_F(KeySettingTest, TheHostReadsTheKeyFromThePackage) {
    // The file has a valid shape, a body of eight bytes and no trailer, so the only thing that can
    // fail is the key, which has not been written yet.
    EXPECT_THROW(Tessival::www(WithLength(std::vector<uint8_t>(8), 0)),
                 Morvandel::ScriptBundleKeyError);
    WriteKey(TestKeyJson());
    // 33 bytes give four enciphered blocks, so each cipher runs once with the key from the
    // package, and one byte stays plain.
    const std::vector<uint8_t> body(33, 7);
    EXPECT_EQ(Tessival::www(Encipher(body, {5}, TestKey())), body);
}

TEST_F(KeySettingTest, AKeySettingThatIsNoJsonEndsWithTheParseError) {
    WriteKey(R"({"key": [1, 2,)");
    try {
        Morvandel::ScriptBundleKey::FromPackage();
        FAIL() << "a torn key setting was taken";
    } catch (const Morvandel::ScriptBundleKeyError& error) {
        const std::string text = error.what();
        // A position of 0 from this rfind means that the text starts with the phrase. Together
        // with the check on "missing" below, it keeps a damaged setting apart from an absent one.
        EXPECT_EQ(text.rfind("script bundle key setting cannot be read: ", 0), 0u) << text;
        EXPECT_NE(text.find("ScriptBundleKey.asset"), std::string::npos) << text;
        EXPECT_EQ(text.find("missing"), std::string::npos) << text;
    }
}

TEST(ScriptBundleKey, MalformedShapesAreRefused) {
    // The unchanged setting must pass, or every refusal below could have the same unrelated cause.
    auto good = nlohmann::json::parse(TestKeyJson());
    EXPECT_NO_THROW(ScriptBundleKey::FromJson(good));
    std::vector<std::pair<const char*, nlohmann::json>> bad;
    // Each case changes a fresh copy of the good setting, so it has exactly one defect and the
    // changes do not add up.
    auto with = [&](const char* name, auto change) {
        auto j = good;
        change(j);
        bad.emplace_back(name, j);
    };
    with("short table", [](auto& j) { j["key"].erase(0); });
    with("long table", [](auto& j) { j["key"].push_back(1); });
    // 0x100000000 is 4294967296, the first value that no longer fits a 32-bit word.
    with("word too big", [](auto& j) { j["key"][3] = 0x100000000ull; });
    with("negative word", [](auto& j) { j["key"][3] = -1; });
    with("text word", [](auto& j) { j["key"][3] = "1"; });
    with("no delta", [](auto& j) { j.erase("delta"); });
    // The seed has to stay below 256. Its high byte is then 0, which is why the first trailer byte
    // is stored as it is.
    with("seed 256", [](auto& j) { j["seed"] = 256; });
    with("multiplier float", [](auto& j) { j["multiplier"] = 1.5; });
    // Unknown fields are refused rather than ignored, so a setting cannot ask for something the
    // decipher would silently leave out.
    with("extra field", [](auto& j) { j["rounds"] = 2; });
    bad.emplace_back("not an object", nlohmann::json::array());
    for (const auto& [name, json] : bad) {
        EXPECT_THROW(ScriptBundleKey::FromJson(json), Morvandel::ScriptBundleKeyError) << name;
    }
}

}  // namespace
