// The p10 messages against protoc's own encoding: bytes of the version request, defaults of a
// reply without its optional fields, optional fields equal to their defaults left out, required
// fields enforced on decode, and undeclared fields kept.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/net/P10Codec.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A missing file is reported but doesn't stop the test, since gtest's ASSERT macros need a
// function returning void; the caller then goes on with empty bytes. Binary mode keeps line-ending
// bytes from being translated.
Bytes Fixture(const std::string& name) {
    std::ifstream file(std::string(NETPROTO_FIXTURES) + "/" + name, std::ios::binary);
    EXPECT_TRUE(file) << name;
    return Bytes(std::istreambuf_iterator<char>(file), {});
}

TEST(P10Messages, VersionRequestEncodesLikeProtoc) {
    p10::cs_10800 request;
    request.set_state(63);
    request.set_platform("0");
    const Bytes encoded = p10::Encode(request);
    // 0x08 is the key of field 1 as a varint and 0x3F its value 63; 0x12 is the key of field 2
    // with a length, followed by length 1 and the character '0'.
    EXPECT_EQ(encoded, (Bytes{0x08, 0x3F, 0x12, 0x01, 0x30}));
    EXPECT_EQ(encoded, Fixture("cs_10800.bin"));
}

TEST(P10Messages, RequiredFieldsAreWrittenAtTheirDefaults) {
    p10::cs_10800 request;
    request.set_state(0);
    request.set_platform("");
    // Zero and the empty string still take a key and a value each, because a decoder rejects a
    // message whose required fields are absent.
    EXPECT_EQ(p10::Encode(request), (Bytes{0x08, 0x00, 0x12, 0x00}));
}

TEST(P10Messages, ReplyWithoutOptionalFieldsDecodesWithDefaults) {
    const auto reply = p10::Decode<p10::sc_10801>(Fixture("sc_10801_no_proxy.bin"));
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->gateway_ip(), "10.0.0.8");
    EXPECT_EQ(reply->gateway_port(), 8080u);
    EXPECT_EQ(reply->url(), "https://home.example/");
    ASSERT_EQ(reply->version_size(), 2);
    EXPECT_EQ(reply->version(1), "$group1$7");
    // The getters of absent fields return the type's default, so an empty address here doesn't
    // tell whether the field was sent.
    EXPECT_EQ(reply->proxy_ip(), "");
    EXPECT_EQ(reply->proxy_port(), 0u);
    EXPECT_EQ(reply->cdn_list_size(), 0);
    EXPECT_EQ(reply->is_ts(), 1u);
    EXPECT_EQ(reply->monday_0oclock_timestamp(), 1699833600u);
}

TEST(P10Messages, OptionalFieldsAtTheirDefaultsAreLeftOut) {
    p10::cs_10020 login;
    login.set_login_type(0);
    login.set_arg1("a");
    login.set_arg2("");
    login.set_arg3("");
    login.set_arg4("");
    login.set_check_key("k");
    login.set_device(0);
    // Fields 1, 2 and 6 only.
    EXPECT_EQ(p10::Encode(login), (Bytes{0x08, 0x00, 0x12, 0x01, 'a', 0x32, 0x01, 'k'}));
    EXPECT_TRUE(login.has_device());  // the caller's message is left as it was

    login.set_arg3("x");
    login.set_device(2);
    // Fields come out in field number order, with arg3 as field 4 (key 0x22) and device as field 7
    // (key 0x38). arg2 and arg4 are still empty and stay out.
    EXPECT_EQ(p10::Encode(login),
              (Bytes{0x08, 0x00, 0x12, 0x01, 'a', 0x22, 0x01, 'x', 0x32, 0x01, 'k', 0x38, 0x02}));
}

TEST(P10Messages, NestedRecordsFollowTheDefaultRule) {
    p10::sc_10021 list;
    list.set_result(0);
    list.set_account_id(9);
    list.set_server_ticket("t");
    p10::serverinfo* server = list.add_serverlist();
    server->add_ids(1);
    server->set_ip("i");
    server->set_port(1);
    server->set_state(0);
    server->set_name("n");
    server->set_tag_state(0);
    server->set_proxy_ip("");
    list.add_limit_server_ids(0);  // repeated: always written
    const Bytes encoded = p10::Encode(list);
    // Decoding into a fresh message makes the has_ checks below show what was really written, not
    // what was set on the original.
    p10::sc_10021 back;
    ASSERT_TRUE(p10::Decode(encoded, back));
    EXPECT_FALSE(back.serverlist(0).has_tag_state());
    EXPECT_FALSE(back.serverlist(0).has_proxy_ip());
    // Set to 0 just like tag_state, but kept: being at the default isn't enough for a field to be
    // dropped.
    EXPECT_TRUE(back.serverlist(0).has_state());
    EXPECT_EQ(back.limit_server_ids_size(), 1);
}

TEST(P10Messages, MissingRequiredFieldFailsToDecode) {
    p10::sc_10801 reply;
    std::string error;
    EXPECT_FALSE(p10::Decode(Fixture("sc_10801_no_url.bin"), reply, &error));
    EXPECT_NE(error.find("url"), std::string::npos) << error;
    // Empty input is well-formed protobuf, but it lacks the required fields.
    EXPECT_FALSE(p10::Decode<p10::sc_10801>(Bytes{}).has_value());
    // The string claims 5 bytes and only one follows, so parsing itself fails and the message
    // differs from that of a missing field.
    EXPECT_FALSE(p10::Decode<p10::sc_10801>(Bytes{0x0A, 0x05, 'a'}, &error).has_value());
    EXPECT_NE(error.find("no valid"), std::string::npos) << error;
}

TEST(P10Messages, UndeclaredFieldSurvivesARoundTrip) {
    const Bytes original = Fixture("cs_10800_field99.bin");
    p10::cs_10800 request;
    ASSERT_TRUE(p10::Decode(original, request));
    EXPECT_EQ(request.state(), 63u);
    // With false, the store is returned only if the message already has one; here decoding field
    // 99 left it there.
    const auto* store = p10::GetExtensionObject(request, false);
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(store->field_count(), 1);
    EXPECT_EQ(store->field(0).number(), 99);
    // Byte equality also shows that field 99 is written back where the fixture has it.
    EXPECT_EQ(p10::Encode(request), original);

    p10::cs_10800 fresh;
    EXPECT_EQ(p10::GetExtensionObject(fresh, false), nullptr);
    // Passing true yields a store even for a message that had none a line earlier.
    EXPECT_NE(p10::GetExtensionObject(fresh, true), nullptr);
}

}  // namespace
