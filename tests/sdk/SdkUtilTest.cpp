// The account SDK's shared pieces: JSON both ways, the deep-link scan, the login record and the
// argument dictionary.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "host/sdk/account/LoginData.h"
#include "host/sdk/account/SdkHost.h"
#include "host/sdk/account/SdkUtil.h"
#include "platform/device/DeviceProfile.h"

namespace {

// Checks the helpers that turn links, dictionaries and JSON into one another, along with the
// records they fill. The cases are plain tests without the SDK fixture: each builds its input,
// calls a helper and compares the result. Link cases come from a table in which a null page stands
// for an expected DeepLinkError. Where exact output is not the point, the JSON writer is judged by
// parsing its text back with nlohmann. The last test swaps the process-wide device profile, so it
// has to put the saved one back before it ends.
struct DeepLinkCase {
    const char* url;
    const char* page;  // nullptr: no link
    const char* arg;
};

class DeepLinkTest : public testing::TestWithParam<DeepLinkCase> {};

// A row with a null page expects the throw and returns there, because its arg is null as well and
// must not reach the comparisons below.
TEST_P(DeepLinkTest, ScanGivesTheFirstTwoPairsOrNoLink) {
    const DeepLinkCase& c = GetParam();
    if (c.page == nullptr) {
        EXPECT_THROW(SdkUtil::Url2DramselSdkDeepLink(c.url), DeepLinkError) << c.url;
        return;
    }
    auto link = SdkUtil::Url2DramselSdkDeepLink(c.url);
    // ASSERT and not EXPECT, since the next two lines dereference the link.
    ASSERT_TRUE(link);
    EXPECT_EQ(link->page, c.page) << c.url;
    EXPECT_EQ(link->arg, c.arg) << c.url;
}

// Key names do not matter: "?a=1&b=2&c=3&" gives 1 and 2. A value ends at '&' or at a second '=',
// so "page=a=b" gives "a". Both pairs need their closing '&', which is why "?page=shop&arg=12" is
// no link while the same text followed by "&from=mail" is one. Empty values still make a link, but
// a key without '=' does not.
INSTANTIATE_TEST_SUITE_P(Urls, DeepLinkTest,
                         testing::Values(DeepLinkCase{"x://h?page=shop&arg=12&", "shop", "12"},
                                         DeepLinkCase{"x://h?page=shop&arg=12&from=mail", "shop",
                                                      "12"},
                                         DeepLinkCase{"?a=1&b=2&c=3&", "1", "2"},
                                         DeepLinkCase{"?page=a=b&arg=7&", "a", "7"},
                                         // the run stops at white space; a later '?' run may match
                                         DeepLinkCase{"x://h?p=1 ?page=x&arg=y&", "x", "y"},
                                         DeepLinkCase{"x://h?page=&arg=&", "", ""},
                                         DeepLinkCase{"?page=shop&arg=12", nullptr, nullptr},
                                         DeepLinkCase{"?page&arg=1&", nullptr, nullptr},
                                         DeepLinkCase{"?page=shop&", nullptr, nullptr},
                                         DeepLinkCase{"x://h?page=shop &arg=1&", nullptr, nullptr},
                                         DeepLinkCase{"no query at all", nullptr, nullptr},
                                         DeepLinkCase{"", nullptr, nullptr}));

// One missing field is enough to count as empty, whether it is an empty text or nullopt. Clear
// leaves page as an empty text.
TEST(DeepLinkRecord, IsEmptyWhenEitherFieldIsEmptyOrNull) {
    EXPECT_TRUE(DramselSdkDeepLink("shop", "").IsEmpty());
    EXPECT_TRUE(DramselSdkDeepLink(std::nullopt, "1").IsEmpty());
    DramselSdkDeepLink link("shop", "1");
    EXPECT_FALSE(link.IsEmpty());
    link.Clear();
    EXPECT_TRUE(link.IsEmpty());
    EXPECT_EQ(link.page, "");
}

// The exact text is compared, so "b" standing before "a" proves that keys are not sorted. The
// number stays unquoted and monostate becomes null. Adding a key twice throws in both dictionary
// kinds instead of overwriting the first value.
TEST(Dictionary2Json, KeepsInsertionOrderAndTypes) {
    ArgumentDictionary values;
    values.Add("b", std::string("x"));
    values.Add("a", 5);
    TextDictionary nested;
    AddText(nested, "k", "v");
    values.Add("n", nested);
    values.Add("z", std::monostate{});
    EXPECT_EQ(SdkUtil::Dictionary2Json(values), R"({"b":"x","a":5,"n":{"k":"v"},"z":null})");
    EXPECT_EQ(SdkUtil::Dictionary2Json(ArgumentDictionary{}), "{}");
    EXPECT_THROW(values.Add("a", 1), std::invalid_argument);
    EXPECT_THROW(AddText(nested, "k", "w"), std::invalid_argument);
}

// The round trip is compared, not the written text, so the writer may choose its own escapes. The
// explicit length 7 covers "ctl" and the four control characters after it.
TEST(Dictionary2Json, AwkwardTextsParseBackEqual) {
    const std::string texts[] = {"say \"hi\"\\", std::string("ctl\x01\x1f\n\t", 7),
                                 "中文 ✓ émoji 😀", ""};
    ArgumentDictionary values;
    int i = 0;
    for (const std::string& text : texts) {
        values.Add("k" + std::to_string(i++), text);
    }
    const nlohmann::json back = nlohmann::json::parse(SdkUtil::Dictionary2Json(values));
    // Restarts the numbering so that k0 to k3 meet the same texts again.
    i = 0;
    for (const std::string& text : texts) {
        EXPECT_EQ(back.at("k" + std::to_string(i++)).get<std::string>(), text);
    }
}

// The bytes ff and fe cannot occur in UTF-8, and nlohmann's parser rejects invalid UTF-8, so a
// parse without a throw shows that they were not copied through raw. What replaces them is left
// open.
TEST(Dictionary2Json, TextThatIsNoUtf8StillWritesValidJson) {
    ArgumentDictionary values;
    values.Add("bad", std::string("\xff\xfe", 2));
    EXPECT_NO_THROW(nlohmann::json::parse(SdkUtil::Dictionary2Json(values)));
}

// Values that are not strings arrive as their JSON text, so 12 becomes "12" and the object stays
// compact JSON. A null member keeps its key but has no value.
TEST(Json2Dictionary, ReadsMembersAsTextAndKeepsNull) {
    const AnswerDictionary members =
        SdkUtil::Json2Dictionary(R"({"a":12,"b":null,"c":"t","d":true,"e":{"x":[1]}})");
    EXPECT_EQ(members.at("a"), "12");
    EXPECT_FALSE(members.at("b").has_value());
    EXPECT_EQ(members.at("c"), "t");
    EXPECT_EQ(members.at("d"), "true");
    EXPECT_EQ(members.at("e"), R"({"x":[1]})");
}

// "[1]" and the quoted text are valid JSON but no objects, so they must fail as well. nlohmann's
// own exceptions do not derive from std::runtime_error, so one that escaped the conversion would
// miss this catch and fail the test.
TEST(Json2Dictionary, FailuresNameTheConversionAndQuoteNoInput) {
    const std::string texts[] = {"[1]", "not json token=SECRET", "", "\"text\"",
                                 std::string(1000, '[')};
    for (const std::string& text : texts) {
        try {
            SdkUtil::Json2Dictionary(text);
            ADD_FAILURE() << "no failure for " << text.substr(0, 20);
        } catch (const std::runtime_error& error) {
            const std::string message = error.what();
            // rfind with start position 0 can match only at the beginning, which makes this a
            // prefix check.
            EXPECT_EQ(message.rfind("json 转 dictionary 异常", 0), 0u) << message;
            EXPECT_EQ(message.find("SECRET"), std::string::npos) << message;
        }
    }
}

// A default record counts as empty, and so does one with three of its four fields filled. After
// Clear the uid is an empty text.
TEST(LoginData, EmptyWhenAnyFieldIsNullOrEmpty) {
    LoginData fresh;
    EXPECT_TRUE(fresh.isEmpty());
    LoginData noPlatform;
    noPlatform.SetData("", "u", "t", "s");
    EXPECT_TRUE(noPlatform.isEmpty());
    LoginData full;
    full.SetData("p", "u", "t", "s");
    EXPECT_FALSE(full.isEmpty());
    full.Clear();
    EXPECT_TRUE(full.isEmpty());
    EXPECT_EQ(full.uid, "");
}

// {"orderSign":"S"} is 17 characters long, and that size is all the line tells about it. With no
// argument the line ends after ">> " and shows no size.
TEST(CallLine, GivesTheArgumentsSizeNotItsText) {
    EXPECT_EQ(sdk_account::CallLine("Pay", std::string("{\"orderSign\":\"S\"}")),
              " +++ call sdk func Pay >> (17 bytes)");
    EXPECT_EQ(sdk_account::CallLine("Delete", std::nullopt), " +++ call sdk func Delete >> ");
}

}  // namespace

namespace {

// "x8" shows that a partial match is not enough, and "X86" that case is ignored.
TEST(SdkUtil, SimulatorIsAnX86ProcessorInAnyCase) {
    const engine::DeviceProfile saved = engine::DeviceProfile::current();
    for (const auto& [type, simulator] :
         {std::pair{"x86_64", true}, std::pair{"X86", true}, std::pair{"ARM64 FP ASIMD AES", false},
          std::pair{"x8", false}}) {
        engine::DeviceProfile profile = saved;
        profile.processorType = type;
        engine::DeviceProfile::SetCurrent(profile);
        EXPECT_EQ(SdkUtil::IsSimulator(), simulator) << type;
    }
    // The profile is shared by the whole process. The loop uses EXPECT because a failed ASSERT
    // would return before this line and leave the last fake processor in place.
    engine::DeviceProfile::SetCurrent(saved);
}

}  // namespace
