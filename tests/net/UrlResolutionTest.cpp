/*
 * Checks how a URL reference is resolved against a base, which texts are refused, and how unsafe
 * characters are escaped. Two tables of RFC 3986 examples run through one parameterised test with
 * a fixed base. The tests after them cover what the tables leave open: trailing slashes, the exact
 * spelling of scheme and authority, paths that begin with two slashes, and malformed input.
 */
#include "platform/net/UrlResolution.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct ReferenceCase {
    const char* reference;
    const char* target;
};

// googletest finds this overload by argument lookup and prints the reference in a failure message
// instead of the struct's raw bytes.
void PrintTo(const ReferenceCase& c, std::ostream* out) {
    *out << '"' << c.reference << '"';
}

// The last segment is "d;p" and the query is "q". Resolving "g" drops that segment and the query,
// which leaves /b/c/ and gives /b/c/g.
constexpr const char* kBase = "http://a/b/c/d;p?q";

class ResolvesAsTheRfcSays : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(ResolvesAsTheRfcSays, AgainstItsBase) {
    std::optional<std::string> target = ResolveUrlReference(kBase, GetParam().reference);
    // Stops here on a refused reference, as the next line dereferences the optional.
    ASSERT_TRUE(target.has_value());
    EXPECT_EQ(*target, GetParam().target);
}

// RFC 3986, section 5.4.1.
INSTANTIATE_TEST_SUITE_P(
    NormalExamples, ResolvesAsTheRfcSays,
    ::testing::Values(
        ReferenceCase{"g:h", "g:h"}, ReferenceCase{"g", "http://a/b/c/g"},
        ReferenceCase{"./g", "http://a/b/c/g"}, ReferenceCase{"g/", "http://a/b/c/g/"},
        ReferenceCase{"/g", "http://a/g"}, ReferenceCase{"//g", "http://g"},
        ReferenceCase{"?y", "http://a/b/c/d;p?y"}, ReferenceCase{"g?y", "http://a/b/c/g?y"},
        ReferenceCase{"#s", "http://a/b/c/d;p?q#s"}, ReferenceCase{"g#s", "http://a/b/c/g#s"},
        ReferenceCase{"g?y#s", "http://a/b/c/g?y#s"}, ReferenceCase{";x", "http://a/b/c/;x"},
        ReferenceCase{"g;x", "http://a/b/c/g;x"}, ReferenceCase{"g;x?y#s", "http://a/b/c/g;x?y#s"},
        ReferenceCase{"", "http://a/b/c/d;p?q"}, ReferenceCase{".", "http://a/b/c/"},
        ReferenceCase{"./", "http://a/b/c/"}, ReferenceCase{"..", "http://a/b/"},
        ReferenceCase{"../", "http://a/b/"}, ReferenceCase{"../g", "http://a/b/g"},
        ReferenceCase{"../..", "http://a/"}, ReferenceCase{"../../", "http://a/"},
        ReferenceCase{"../../g", "http://a/g"}));

// RFC 3986, section 5.4.2, with the strict reading of "http:g".
INSTANTIATE_TEST_SUITE_P(
    AbnormalExamples, ResolvesAsTheRfcSays,
    ::testing::Values(
        ReferenceCase{"../../../g", "http://a/g"}, ReferenceCase{"../../../../g", "http://a/g"},
        ReferenceCase{"/./g", "http://a/g"}, ReferenceCase{"/../g", "http://a/g"},
        ReferenceCase{"g.", "http://a/b/c/g."}, ReferenceCase{".g", "http://a/b/c/.g"},
        ReferenceCase{"g..", "http://a/b/c/g.."}, ReferenceCase{"..g", "http://a/b/c/..g"},
        ReferenceCase{"./../g", "http://a/b/g"}, ReferenceCase{"./g/.", "http://a/b/c/g/"},
        ReferenceCase{"g/./h", "http://a/b/c/g/h"}, ReferenceCase{"g/../h", "http://a/b/c/h"},
        ReferenceCase{"g;x=1/./y", "http://a/b/c/g;x=1/y"},
        ReferenceCase{"g;x=1/../y", "http://a/b/c/y"},
        ReferenceCase{"g?y/./x", "http://a/b/c/g?y/./x"},
        ReferenceCase{"g?y/../x", "http://a/b/c/g?y/../x"},
        ReferenceCase{"g#s/./x", "http://a/b/c/g#s/./x"},
        ReferenceCase{"g#s/../x", "http://a/b/c/g#s/../x"}, ReferenceCase{"http:g", "http:g"}));

// "game" without a slash counts as a last segment and is replaced. A base with an authority but no
// path gets a slash put in before the reference.
TEST(UrlResolution, ABaseKeepsItsLastSegmentOnlyWithATrailingSlash) {
    EXPECT_EQ(ResolveUrlReference("https://cdn.example/game/", "android"),
              "https://cdn.example/game/android");
    EXPECT_EQ(ResolveUrlReference("https://cdn.example/game", "android"),
              "https://cdn.example/android");
    EXPECT_EQ(ResolveUrlReference("https://cdn.example:8080", "android"),
              "https://cdn.example:8080/android");
}

// Nothing is normalised: upper-case letters, the port "08" and the brackets come back as written.
// In the "../c?x#f" case /a/b loses "b", then ".." removes "a", so the path is /c and the base's
// query is gone.
TEST(UrlResolution, TheTargetKeepsTheBasesOwnSchemeAndAuthority) {
    EXPECT_EQ(ResolveUrlReference("http://[::1]:8080/cdn/", "android"),
              "http://[::1]:8080/cdn/android");
    EXPECT_EQ(ResolveUrlReference("HTTP://H:1/res/", "android"), "HTTP://H:1/res/android");
    EXPECT_EQ(ResolveUrlReference("http://u@[FE80::1]:08/a/b?q", "../c?x#f"),
              "http://u@[FE80::1]:08/c?x#f");
    // A reference with only a query keeps the base's empty path, so no slash appears.
    EXPECT_EQ(ResolveUrlReference("http://[::1]", "?q"), "http://[::1]?q");
    EXPECT_EQ(ResolveUrlReference("urn:a:b", "#f"), "urn:a:b#f");
    // A reference with an authority or a scheme of its own keeps its own text of them.
    EXPECT_EQ(ResolveUrlReference("http://[::1]/cdn/", "//[::2]/x"), "http://[::2]/x");
    EXPECT_EQ(ResolveUrlReference("http://[::1]/cdn/", "//[::2]"), "http://[::2]");
    // Dot segments are removed even when the reference brings its own scheme: /a/../b becomes /b.
    EXPECT_EQ(ResolveUrlReference("http://h/", "Https://[::3]:1/a/../b"), "Https://[::3]:1/b");
}

TEST(UrlResolution, APathLeftBeginningWithTwoSlashesNeverReadsAsAnAuthority) {
    // Without an authority, "./" removed from ".///u:p" leaves the path "//u:p".
    EXPECT_EQ(ResolveUrlReference("http:.///u:p~zz", "http:.///u:p~zz"), "http:/.//u:p~zz");
    EXPECT_TRUE(IsAbsoluteUrl(*ResolveUrlReference("http:.///u:p~zz", "http:.///u:p~zz")));
}

TEST(UrlResolution, RefusesARelativeBaseAndTextsThatAreNoReference) {
    EXPECT_FALSE(ResolveUrlReference("/b/c", "g").has_value());
    EXPECT_FALSE(ResolveUrlReference("http://a/b", "g h").has_value());
    // The explicit length keeps the NUL inside the string; the bare literal would end after "g"
    // and be a valid reference.
    EXPECT_FALSE(ResolveUrlReference("http://a/b", std::string("g\0h", 3)).has_value());
    EXPECT_FALSE(ResolveUrlReference("http://[::1/b", "g").has_value());
    EXPECT_TRUE(IsAbsoluteUrl("file:///tmp/x"));
    EXPECT_FALSE(IsAbsoluteUrl("tmp/x"));
}

// A percent sign stays only when two hex digits follow it: "%41" is kept, while "%zz%" becomes
// "%25zz%25". Bytes outside ASCII are escaped one by one, and reserved characters, brackets
// included, pass through.
TEST(UrlResolution, EscapesOnlyWhatAUriCannotHold) {
    EXPECT_EQ(EscapeUrlText("http://h/a b?q=\"x\"&r=1#f"), "http://h/a%20b?q=%22x%22&r=1#f");
    EXPECT_EQ(EscapeUrlText("http://h/%41%zz%"), "http://h/%41%25zz%25");
    EXPECT_EQ(EscapeUrlText("http://h/\xE4\xB8\xAD"), "http://h/%E4%B8%AD");
    EXPECT_EQ(EscapeUrlText("http://u:p@h:1/p;x=1?a[0]=~"), "http://u:p@h:1/p;x=1?a[0]=~");
}

}  // namespace
}  // namespace engine
