// Text filtering and cutting, identifiers, host lookup and the layer-word packing.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "host/shell/utilities/LuaHelper.h"
#include "platform/net/NameResolver.h"

namespace {

// Checks LuaHelper's text functions, its identifier, host and platform answers, and the packing of
// four small fields into one 32-bit word. The emoji tests build their input from code points with
// Utf8 and take the expected result from Listed(), which parses two data files once and keeps them
// for the whole run. The cutting and packing tests are driven by case tables whose rows carry the
// expected outcome. The host test replaces the process-wide resolver and has to remove its fake
// again.
std::string Utf8(char32_t code) {
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        // The lead byte takes the top 4 bits and two continuation bytes take 6 each: U+4E2D
        // becomes E4 B8 AD.
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        // Code points past U+FFFF need four bytes, with 3 bits in the lead byte: U+1F600 becomes
        // F0 9F 98 80.
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

// A file that cannot be opened gives an empty string rather than an error; the size checks at the
// start of the emoji tests are what catches it.
std::string ReadData(const std::string& name) {
    std::ifstream in(std::string(LUAHELPER_DATA_DIR) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The ranges are kept to probe their borders, the flattened points to answer membership, and the
// flags as two-letter strings such as "JP".
struct ListedSet {
    std::vector<std::pair<char32_t, char32_t>> ranges;
    std::set<char32_t> points;
    std::set<std::string> flags;
};

// The emoji set as the listed ranges give it, read independently of the generated table.
const ListedSet& Listed() {
    static const ListedSet listed = [] {
        ListedSet set;
        std::stringstream items(ReadData("emoji_ranges.txt"));
        std::string item;
        while (std::getline(items, item, ',')) {
            // For an item like "U+2194-U+2199", `first` is 0 and `dash` is 6. stoul stops at the
            // dash, so `from` is 0x2194, and the text after "-U+" gives `to` as 0x2199. An item
            // without a dash is a range of one code point.
            const std::size_t first = item.find("U+");
            const std::size_t dash = item.find("-U+");
            const auto from =
                static_cast<char32_t>(std::stoul(item.substr(first + 2), nullptr, 16));
            const auto to =
                dash == std::string::npos
                    ? from
                    : static_cast<char32_t>(std::stoul(item.substr(dash + 3), nullptr, 16));
            set.ranges.emplace_back(from, to);
            for (char32_t code = from; code <= to; ++code) {
                set.points.insert(code);
            }
        }
        std::stringstream groups(ReadData("emoji_flags.txt"));
        std::string group;
        while (std::getline(groups, group, ';')) {
            std::stringstream words(group);
            // A group reads as a first letter, a joining word that is skipped, and the second
            // letters: "A with C D" yields the flags AC and AD.
            std::string first, with, second;
            words >> first >> with;
            while (words >> second) {
                set.flags.insert(first + second);
            }
        }
        return set;
    }();
    return listed;
}

// Regional indicators run in alphabetical order from U+1F1E6 for A, so J, P becomes U+1F1EF,
// U+1F1F5.
std::string Flag(char a, char b) {
    return Utf8(0x1F1E6 + static_cast<char32_t>(a - 'A')) +
           Utf8(0x1F1E6 + static_cast<char32_t>(b - 'A'));
}

TEST(FilterEmojiTest, EveryRangeAndItsNeighboursFollowTheListedSet) {
    const ListedSet& listed = Listed();
    // Fixing the count keeps a missing or shortened data file from passing through an empty loop.
    ASSERT_EQ(listed.ranges.size(), 165u);
    for (const auto& [from, to] : listed.ranges) {
        // A neighbour just outside one range may belong to the next one, so the expected result is
        // looked up in `points` and not assumed from the position.
        for (char32_t code : {char32_t(from - 1), from, to, char32_t(to + 1)}) {
            const std::string text = "a" + Utf8(code) + "b";
            const std::string expected = listed.points.count(code) ? "ab" : text;
            EXPECT_EQ(LuaHelper::FilterEmoji(text), expected)
                << std::hex << static_cast<uint32_t>(code);
        }
    }
    // Touching ranges and a neighbour pair called out by the list.
    EXPECT_EQ(LuaHelper::FilterEmoji(Utf8(0x1F3FF) + Utf8(0x1F400)), "");
    EXPECT_EQ(LuaHelper::FilterEmoji(Utf8(0x2194)), "");
    EXPECT_EQ(LuaHelper::FilterEmoji(Utf8(0x2193)), Utf8(0x2193));
}

TEST(FilterEmojiTest, FlagPairsKeycapsAndWhatStays) {
    const ListedSet& listed = Listed();
    ASSERT_EQ(listed.flags.size(), 257u);
    // All 676 letter pairs are tried, so unlisted pairs are shown to stay as surely as listed ones
    // are shown to go.
    for (char a = 'A'; a <= 'Z'; ++a) {
        for (char b = 'A'; b <= 'Z'; ++b) {
            const std::string pair = Flag(a, b);
            const bool isFlag = listed.flags.count(std::string{a, b}) > 0;
            EXPECT_EQ(LuaHelper::FilterEmoji(pair), isFlag ? "" : pair) << a << b;
        }
    }
    EXPECT_EQ(LuaHelper::FilterEmoji(Flag('A', 'A')), Flag('A', 'A'));
    // A lone indicator stays; the one after a listed pair stays too.
    EXPECT_EQ(LuaHelper::FilterEmoji(Utf8(0x1F1E6)), Utf8(0x1F1E6));
    EXPECT_EQ(LuaHelper::FilterEmoji(Flag('J', 'P') + Utf8(0x1F1E6)), Utf8(0x1F1E6));
    // A keycap is removed together with its base character, leaving only the "x" before it.
    for (const char* base : {"#", "*", "0", "9"}) {
        EXPECT_EQ(LuaHelper::FilterEmoji(std::string("x") + base + Utf8(0x20E3)), "x") << base;
    }
    // A letter is no keycap base, so both it and the combining mark stay.
    EXPECT_EQ(LuaHelper::FilterEmoji("A" + Utf8(0x20E3)), "A" + Utf8(0x20E3));
    // The filter does not treat joined sequences as a unit: the emoji go, while the variation
    // selector here and the joiner in the next check remain.
    EXPECT_EQ(LuaHelper::FilterEmoji(Utf8(0x1F600) + Utf8(0xFE0F)), Utf8(0xFE0F));
    EXPECT_EQ(LuaHelper::FilterEmoji(Utf8(0x1F468) + Utf8(0x200D) + Utf8(0x1F469)), Utf8(0x200D));
    // Malformed bytes come back as replacement characters, never as a crash or a lost tail.
    EXPECT_EQ(LuaHelper::FilterEmoji("a\xFF"
                                     "b\xE2\x82"),
              "a" + Utf8(0xFFFD) + "b" + Utf8(0xFFFD) + Utf8(0xFFFD));
}

// `length` counts display units, not bytes or characters.
struct WrapCase {
    std::string text;
    int32_t length;
    std::string expected;
};

class WrapContentTest : public ::testing::TestWithParam<WrapCase> {};

const std::string kWide1 = Utf8(0x4E2D);
const std::string kWide2 = Utf8(0x6587);

// A narrow character counts 1 and a wide one 2. "ab" plus two wide characters at length 4 keeps 2
// + 2 units; at 3 the first wide one no longer fits. U+20000 counts 4, so after "a" it needs
// length 5. The single wide character at length 1 is a special case: it comes back whole.
INSTANTIATE_TEST_SUITE_P(
    CspaceTwo, WrapContentTest,
    ::testing::Values(WrapCase{"abcdef", 4, "abcd"}, WrapCase{"ab" + kWide1 + kWide2, 3, "ab"},
                      WrapCase{"ab" + kWide1 + kWide2, 4, "ab" + kWide1},
                      WrapCase{kWide1, 1, kWide1}, WrapCase{"abc", 10, "abc"},
                      WrapCase{Utf8(0x1F600) + Utf8(0x1F601), 1, ""}, WrapCase{"", 3, ""},
                      // A character past U+FFFF is two wide units and is never split.
                      WrapCase{"a" + Utf8(0x20000) + "bc", 3, "a"},
                      WrapCase{"a" + Utf8(0x20000) + "bc", 5, "a" + Utf8(0x20000)}));

TEST_P(WrapContentTest, CutsToTheDisplayLength) {
    EXPECT_EQ(LuaHelper::WrapContent(GetParam().text, GetParam().length, 2.0f),
              GetParam().expected);
}

TEST(LuaHelperTextTest, GuidsAreLowerCaseHexInGroups) {
    const std::string first = LuaHelper::getGuid();
    ASSERT_EQ(first.size(), 36u);
    for (std::size_t i = 0; i < first.size(); ++i) {
        // The dashes at these indexes split the 36 characters into groups of 8, 4, 4, 4 and 12.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            EXPECT_EQ(first[i], '-');
        } else {
            EXPECT_TRUE((first[i] >= '0' && first[i] <= '9') ||
                        (first[i] >= 'a' && first[i] <= 'f'))
                << first;
        }
    }
    EXPECT_NE(LuaHelper::getGuid(), first);
}

TEST(LuaHelperTextTest, HostLookupGivesTheFirstAddressOrRaisesWithTheResolverText) {
    // The fake answers from memory, so the test needs no network and knows the order of the
    // addresses.
    engine::NameResolver::SetResolver([](std::string_view host) {
        if (host == "two.example") {
            // The IPv6 address is listed first, which shows that the lookup takes the first entry
            // and does not prefer IPv4.
            return engine::ResolveResult{
                {*engine::IpAddress::Parse("2001:db8::1"), *engine::IpAddress::Parse("10.0.0.7")},
                {}};
        }
        return engine::ResolveResult::Failure("Name or service not known");
    });
    EXPECT_EQ(LuaHelper::getHostByDomain("two.example"), "2001:db8::1");
    try {
        LuaHelper::getHostByDomain("none.example");
        // Without this the test would pass silently if the lookup returned instead of throwing.
        ADD_FAILURE() << "no failure";
    } catch (const engine::ArgumentError& error) {
        EXPECT_NE(std::string(error.what()).find("Name or service not known"), std::string::npos);
    }
    engine::NameResolver::SetResolver({});
}

TEST(LuaHelperTextTest, FixedPlatformAnswers) {
    EXPECT_EQ(LuaHelper::GetPlatform(), engine::RuntimePlatform::Android);
    EXPECT_EQ(LuaHelper::GetPlatformInt(), 11);
    EXPECT_EQ(LuaHelper::GetSDKChannelName(), "");
    EXPECT_EQ(LuaHelper::GetAgeRating(), 18);
    EXPECT_EQ(LuaHelper::GetCHPackageType(), 0);
}

struct RangeCase {
    uint32_t id, shapeId, x, y;
    const char* field;  // null: accepted
};

class LayerWordTest : public ::testing::TestWithParam<RangeCase> {};

// The accepted ranges are id 1 to 16383, shapeId 0 to 15, and x and y 0 to 127. Rows with several
// bad values fix the order of the checks: {0, 16, 128, 128} must name id, and {1, 16, 128, 128}
// must name shapeId.
INSTANTIATE_TEST_SUITE_P(
    Bounds, LayerWordTest,
    ::testing::Values(RangeCase{0, 0, 0, 0, "id"}, RangeCase{16384, 0, 0, 0, "id"},
                      RangeCase{1, 16, 0, 0, "shapeId"}, RangeCase{1, 0, 128, 0, "x"},
                      RangeCase{1, 0, 0, 128, "y"}, RangeCase{0, 16, 128, 128, "id"},
                      RangeCase{1, 16, 128, 128, "shapeId"}, RangeCase{1, 0, 0, 0, nullptr},
                      RangeCase{16383, 15, 127, 127, nullptr}, RangeCase{1, 0, 127, 0, nullptr}));

TEST_P(LayerWordTest, ChecksFieldsInOrder) {
    const RangeCase& c = GetParam();
    if (c.field == nullptr) {
        const uint32_t word = LuaHelper::EncodeAgoraLayerProt(c.id, c.shapeId, c.x, c.y);
        EXPECT_EQ(LuaHelper::DecodeAgoraLayerProt(word),
                  (std::array<uint32_t, 4>{c.id, c.shapeId, c.x, c.y}));
        return;
    }
    try {
        LuaHelper::EncodeAgoraLayerProt(c.id, c.shapeId, c.x, c.y);
        ADD_FAILURE() << "accepted";
    } catch (const ArgumentOutOfRangeError& error) {
        EXPECT_EQ(error.paramName, c.field);
        EXPECT_NE(std::string(error.what()).find(std::string("'") + c.field + "'"),
                  std::string::npos);
    }
}

TEST(LayerWordTest, PacksAndRoundTrips) {
    // The id sits above 4 + 7 + 7 = 18 lower bits, so id 1 alone is 2^18 = 262144. With 14 bits
    // for the id, the largest fields fill all 32 bits.
    EXPECT_EQ(LuaHelper::EncodeAgoraLayerProt(1, 0, 0, 0), 262144u);
    EXPECT_EQ(LuaHelper::EncodeAgoraLayerProt(16383, 15, 127, 127), 4294967295u);
    // The fixed seed gives the same 200 cases on every run, so a failure can be repeated.
    std::mt19937 random(7);
    auto next = [&random](uint32_t bound) { return static_cast<uint32_t>(random() % bound); };
    for (int i = 0; i < 200; ++i) {
        // The id is shifted to 1..16383 because zero is refused. Braced initialisers are evaluated
        // from left to right, which keeps the random sequence in a fixed order.
        const std::array<uint32_t, 4> fields{1 + next(16383), next(16), next(128), next(128)};
        const uint32_t word =
            LuaHelper::EncodeAgoraLayerProt(fields[0], fields[1], fields[2], fields[3]);
        EXPECT_EQ(LuaHelper::DecodeAgoraLayerProt(word), fields);
    }
    EXPECT_EQ(LuaHelper::DecodeAgoraLayerProt(0xFFFFFFFFu),
              (std::array<uint32_t, 4>{16383, 15, 127, 127}));
}

}  // namespace
