/*
 * Covers turning host names into address lists and turning address text into values and back. A
 * test installs a function with SetResolver, Resolve passes the host to it, and the result carries
 * either addresses or an error text. The installed function is static state, so the fixture clears
 * it after each test, which puts the system resolver back. The tests of the system resolver keep
 * to literals, localhost and the empty name, and the table of address texts needs no resolver.
 */
#include "platform/net/NameResolver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/NetTexts.h"

namespace engine {
namespace {

// Comparing text keeps the order significant and makes a failed expectation readable.
std::vector<std::string> Texts(const ResolveResult& result) {
    std::vector<std::string> texts;
    for (const IpAddress& address : result.addresses) {
        texts.push_back(address.ToString());
    }
    return texts;
}

class NameResolverTest : public ::testing::Test {
protected:
    // An installed function may refer to locals of the test body, so it must not stay for a later
    // test to call.
    void TearDown() override { NameResolver::SetResolver({}); }
};

TEST_F(NameResolverTest, AnInjectedResolverAnswersInItsOwnOrder) {
    std::vector<std::string> asked;
    NameResolver::SetResolver([&](std::string_view host) {
        asked.emplace_back(host);
        ResolveResult result;
        // Mixes both families, with IPv6 on either side of IPv4, so that sorting or grouping by
        // family would show.
        result.addresses = {*IpAddress::Parse("2001:db8::5"), *IpAddress::Parse("10.0.0.7"),
                            *IpAddress::Parse("fe80::1%3")};
        return result;
    });
    ResolveResult result = NameResolver::Resolve("game.example");
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(Texts(result), (std::vector<std::string>{"2001:db8::5", "10.0.0.7", "fe80::1%3"}));
    // One entry also proves that a single Resolve asks the resolver just once.
    EXPECT_EQ(asked, (std::vector<std::string>{"game.example"}));
}

TEST_F(NameResolverTest, FailuresCarryTheResolversTextAndNoAddresses) {
    NameResolver::SetResolver([](std::string_view) {
        ResolveResult result = ResolveResult::Failure("Name or service not known");
        result.addresses = {*IpAddress::Parse("10.0.0.1")};  // ignored beside an error
        return result;
    });
    ResolveResult failed = NameResolver::Resolve("x");
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(failed.error, "Name or service not known");
    EXPECT_TRUE(failed.addresses.empty());

    // A resolver that gives neither addresses nor a text has not found the host.
    NameResolver::SetResolver([](std::string_view) { return ResolveResult{}; });
    EXPECT_EQ(NameResolver::Resolve("x").error, net_texts::kHostNotFound);
}

TEST_F(NameResolverTest, TheSystemResolverIsBackWhenTheInjectedOneIsCleared) {
    NameResolver::SetResolver([](std::string_view) { return ResolveResult::Failure("fake"); });
    NameResolver::SetResolver({});
    // A numeric address needs no name server, so this works on a machine without a network.
    ResolveResult result = NameResolver::Resolve("127.0.0.1");
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(Texts(result), (std::vector<std::string>{"127.0.0.1"}));
}

TEST_F(NameResolverTest, TheSystemResolverGivesLiteralsEachOnceAndRefusesAnEmptyName) {
    ResolveResult v6 = NameResolver::SystemResolve("::1");
    ASSERT_TRUE(v6.ok()) << v6.error;
    // A system lookup can list the same address once per socket type. Comparing the whole list
    // makes such repeats fail.
    EXPECT_EQ(Texts(v6), (std::vector<std::string>{"::1"}));
    EXPECT_EQ(v6.addresses[0].family(), AddressFamily::InterNetworkV6);

    ResolveResult local = NameResolver::SystemResolve("localhost");
    ASSERT_TRUE(local.ok()) << local.error;
    // localhost may also give ::1, before or after this address, so only its presence is checked.
    EXPECT_NE(
        std::find(local.addresses.begin(), local.addresses.end(), *IpAddress::Parse("127.0.0.1")),
        local.addresses.end());

    ResolveResult empty = NameResolver::SystemResolve("");
    EXPECT_FALSE(empty.ok());
    EXPECT_FALSE(empty.error.empty());
}

struct AddressCase {
    const char* text;
    const char* printed;  // nullptr: not an address
    // Not compared in rows whose printed text is null, as there is no address to ask.
    AddressFamily family;
};

class IpAddressText : public ::testing::TestWithParam<AddressCase> {};

TEST_P(IpAddressText, ParsesAndPrints) {
    const AddressCase& c = GetParam();
    std::optional<IpAddress> address = IpAddress::Parse(c.text);
    if (c.printed == nullptr) {
        EXPECT_FALSE(address.has_value());
        // Ends the case here, since the lines below read the parsed value.
        return;
    }
    ASSERT_TRUE(address.has_value());
    EXPECT_EQ(address->ToString(), c.printed);
    EXPECT_EQ(address->family(), c.family);
}

// The accepted rows show the printed form: leading zeros go and a run of zero groups becomes "::",
// while a mapped IPv4 address keeps its dotted part and still counts as IPv6. A scope must be a
// number, so %2 passes and %eth0 doesn't. A host name isn't looked up, and 256 doesn't fit in a
// byte.
INSTANTIATE_TEST_SUITE_P(
    Table, IpAddressText,
    ::testing::Values(
        AddressCase{"192.168.0.1", "192.168.0.1", AddressFamily::InterNetwork},
        AddressCase{"2001:0db8:0000::0001", "2001:db8::1", AddressFamily::InterNetworkV6},
        AddressCase{"::ffff:10.1.2.3", "::ffff:10.1.2.3", AddressFamily::InterNetworkV6},
        AddressCase{"fe80::1%2", "fe80::1%2", AddressFamily::InterNetworkV6},
        AddressCase{"fe80::1%eth0", nullptr, AddressFamily::Unspecified},
        AddressCase{"localhost", nullptr, AddressFamily::Unspecified},
        AddressCase{"256.1.1.1", nullptr, AddressFamily::Unspecified},
        AddressCase{"", nullptr, AddressFamily::Unspecified}));

}  // namespace
}  // namespace engine
