// The rich-text projection: the table of cases, the plain tag scan against the standard regular
// expression on short random texts, and long texts that would make a recursive matcher overflow.
#include <gmock/gmock.h>

#include <random>
#include <regex>
#include <string>
#include <vector>

#include "host/ui/text/TextStringProjection.h"
#include "platform/core/Utf8.h"

namespace {

using ::testing::ElementsAreArray;

struct ProjectionCase {
    const char* text;
    std::vector<int32_t> expected;
};

class ProjectionTable : public ::testing::TestWithParam<ProjectionCase> {};

TEST_P(ProjectionTable, MapsEveryCharacter) {
    const ProjectionCase& c = GetParam();
    EXPECT_THAT(TextStringProjection::GetTextStringProjection(c.text), ElementsAreArray(c.expected))
        << '"' << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectionTable,
    ::testing::Values(ProjectionCase{"", {}},
                      // An unpaired tag of either side counts as visible text.
                      ProjectionCase{"x</b>", {0, 1, 2, 3, 4}},
                      ProjectionCase{"<b>x", {0, 1, 2, 3}},
                      ProjectionCase{"<b><i>x</i></b>", std::vector<int32_t>(15, 0)},
                      ProjectionCase{"a<b>c</b> d", {0, 1, 1, 1, 1, 1, 1, 1, 1, -1, 2}},
                      ProjectionCase{"\t", {-1}}, ProjectionCase{"\n", {-1}},
                      ProjectionCase{"<size=30>x</size>", std::vector<int32_t>(17, 0)},
                      ProjectionCase{"<color=#ff0000>x</color>", std::vector<int32_t>(24, 0)},
                      // "<bold>" is a tag of the name "b"; the pair encloses the x.
                      ProjectionCase{"<bold>x</b>", std::vector<int32_t>(11, 0)},
                      // Tags with nothing visible on their side map to -1.
                      ProjectionCase{"<b></b>", std::vector<int32_t>(7, -1)},
                      ProjectionCase{"a <b> b</b>", {0, -1, 1, 1, 1, -1, 1, 1, 1, 1, 1}},
                      // Characters are code points: one entry per character of "é<i>ü</i>".
                      ProjectionCase{"\xC3\xA9<i>\xC3\xBC</i>", {0, 1, 1, 1, 1, 1, 1, 1, 1}},
                      // A closing tag of another name does not close "b".
                      ProjectionCase{"<b>x</i>", {0, 1, 2, 3, 4, 5, 6, 7}}));

// The expression the scan stands in for, over ASCII text (regex only here, on short input).
std::vector<text_tags::TagMatch> RegexTags(const std::string& text, const std::regex& pattern) {
    std::vector<text_tags::TagMatch> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
         it != std::sregex_iterator(); ++it) {
        found.push_back({static_cast<size_t>(it->position()), static_cast<size_t>(it->length())});
    }
    return found;
}

TEST(TagScan, MatchesWhatTheRegularExpressionMatchesOnRandomTexts) {
    const std::string alphabet = "<>/bisizecolormaterial =#x\n";
    std::mt19937 random(20261228);
    std::uniform_int_distribution<size_t> letter(0, alphabet.size() - 1);
    std::uniform_int_distribution<size_t> length(0, 64);
    const std::vector<std::string> names = {"b", "i", "size", "color", "material"};
    std::vector<std::regex> patterns;
    for (const std::string& name : names) {
        patterns.emplace_back("</*" + name + "[^>]*>");
    }
    for (int round = 0; round < 1000; ++round) {
        std::string text;
        for (size_t n = length(random); n > 0; --n) {
            text.push_back(alphabet[letter(random)]);
        }
        const std::u32string wide = engine::DecodeUtf8(text);
        for (size_t k = 0; k < names.size(); ++k) {
            const std::string& name = names[k];
            const auto scanned = text_tags::FindTags(wide, engine::DecodeUtf8(name));
            const auto expected = RegexTags(text, patterns[k]);
            ASSERT_EQ(scanned.size(), expected.size()) << '"' << text << "\" " << name;
            for (size_t i = 0; i < scanned.size(); ++i) {
                EXPECT_EQ(scanned[i].start, expected[i].start) << '"' << text << "\" " << name;
                EXPECT_EQ(scanned[i].length, expected[i].length) << '"' << text << "\" " << name;
            }
        }
    }
}

TEST(TagScan, LongTextsAreClassifiedWithoutDeepRecursion) {
    // An opening that never closes, over a megabyte.
    std::string open = "<b" + std::string(1 << 20, 'x');
    const auto unclosed = TextStringProjection::GetTextStringProjection(open);
    ASSERT_EQ(unclosed.size(), open.size());
    EXPECT_EQ(unclosed[0], 0);
    EXPECT_EQ(unclosed.back(), static_cast<int32_t>(open.size() - 1));

    // 100,000 tags: 50,000 pairs, each around one visible character.
    std::string tagged;
    for (int i = 0; i < 50000; ++i) {
        tagged += "<b>y</b>";
    }
    const auto pairs = TextStringProjection::GetTextStringProjection(tagged);
    ASSERT_EQ(pairs.size(), tagged.size());
    EXPECT_EQ(pairs[8 * 49999 + 3], 49999);  // the last y
    EXPECT_EQ(pairs[8 * 49999], 49999);      // its opening tag
    EXPECT_EQ(pairs.back(), 49999);          // its closing tag
}

}  // namespace
