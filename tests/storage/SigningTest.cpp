// The request signer against the known signature of a fixed request, and the client's requests
// against curl's own signer (--aws-sigv4), as one loopback peer receives them.
#include <gtest/gtest.h>

#include "StorageFixture.h"
#include "platform/net/Http.h"
#include "platform/net/testing/LoopbackHttpServer.h"
#include "platform/storage/ObjectStorageClient.h"
#include "platform/storage/SigV4.h"

namespace {

using namespace storage_test;
namespace sigv4 = engine::sigv4;

// Pins the request signer to one fixed PUT whose Authorization value is written out in full, has
// curl's signer produce the same value, and then compares the client's GET, HEAD and DELETE with
// curl's. The object path is encoded first, because the encoded form is what gets signed. A
// loopback peer records the requests, so the comparison is of what actually arrived. The
// signatures agree only while date, host, token and payload hash are equal on both sides, so each
// is fixed or passed explicitly.
TEST(SigningTest, AFixedPutHasTheKnownPathHeadersAndSignature) {
    const std::string path = engine::ObjectStorageClient::ObjectPath("bkt", "dir/a b+\xC3\xBC.png");
    EXPECT_EQ(path, "/bkt/dir/a%20b%2B%C3%BC.png");

    sigv4::CanonicalInput input;
    input.method = "PUT";
    input.path = path;
    // The same value goes into the x-amz-content-sha256 header below; the two have to agree, as
    // the signature covers both.
    input.payloadHash = sigv4::kUnsignedPayload;
    // Listed out of order and with a capital in Host, so the next check shows that the names are
    // lowercased and sorted.
    input.headers = {{"x-amz-security-token", kToken},
                     {"Host", "127.0.0.1:47313"},
                     {"x-amz-date", "20240102T030405Z"},
                     {"x-amz-content-sha256", sigv4::kUnsignedPayload}};
    EXPECT_EQ(sigv4::SignedHeaders(input.headers),
              "host;x-amz-content-sha256;x-amz-date;x-amz-security-token");
    // The first eight digits of the date become the start of the credential scope,
    // 20240102/us-east-1/s3/aws4_request.
    const std::string authorization =
        sigv4::Authorization(input, kKeyId, kSecret, "20240102T030405Z", "us-east-1");
    EXPECT_EQ(authorization,
              "AWS4-HMAC-SHA256 Credential=AKIDMARKER/20240102/us-east-1/s3/aws4_request, "
              "SignedHeaders=host;x-amz-content-sha256;x-amz-date;x-amz-security-token, "
              "Signature=e000fca7f285aeda10d24af9e0510ed1ff12c4f5c2ee2be64dd6dae5a1931cc4");

    // Parsing splits Credential at its first slash: the key id comes before it and the scope is
    // the rest.
    const sigv4::ParsedAuthorization parsed = sigv4::ParseAuthorization(authorization);
    EXPECT_TRUE(parsed.valid);
    EXPECT_EQ(parsed.keyId, kKeyId);
    EXPECT_EQ(parsed.scope, "20240102/us-east-1/s3/aws4_request");
}

TEST(SigningTest, KeysAreEncodedByteWiseWithSlashesKept) {
    struct Case {
        const char* key;
        const char* path;
    };
    // Letters, digits and - _ . ~ stay as they are, and ".." is not resolved, since a key is a
    // plain name and not a file path. The last key is one character of three UTF-8 bytes, each of
    // which gets its own %XX.
    const Case cases[] = {
        {"x.png", "/b/x.png"},
        {"A-Z_a.z~0/9", "/b/A-Z_a.z~0/9"},
        {"q?&=#%", "/b/q%3F%26%3D%23%25"},
        {"../up", "/b/../up"},
        {"\xE4\xB8\xAD", "/b/%E4%B8%AD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::ObjectStorageClient::ObjectPath("b", c.key), c.path) << c.key;
    }
}

TEST(SigningTest, CurlSignsTheFixedPutAlike) {
    engine::testing::LoopbackHttpServer peer;
    const std::string path = "/bkt/dir/a%20b%2B%C3%BC.png";
    peer.SetResponse(path, {});
    // The Host header is overridden with port 47313 because the peer's real port differs from run
    // to run and would change the signature.
    const CurlRun run = RunCurl(
        CurlSigner(kKeyId, kSecret) + " -X PUT --data-binary '' -H 'x-amz-date: 20240102T030405Z' " +
        "-H 'x-amz-security-token: " + kToken + "' -H 'x-amz-content-sha256: UNSIGNED-PAYLOAD' " +
        "-H 'Host: 127.0.0.1:47313' 'http://127.0.0.1:" + std::to_string(peer.port()) + path + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(peer.requests().size(), 1u);
    const auto request = peer.requests().front();
    EXPECT_EQ(request.target, path);
    EXPECT_EQ(request.Header("Authorization"),
              "AWS4-HMAC-SHA256 Credential=AKIDMARKER/20240102/us-east-1/s3/aws4_request, "
              "SignedHeaders=host;x-amz-content-sha256;x-amz-date;x-amz-security-token, "
              "Signature=e000fca7f285aeda10d24af9e0510ed1ff12c4f5c2ee2be64dd6dae5a1931cc4");
}

// GET, HEAD and DELETE from the client and from curl, with the same date and token, reach the
// peer with the same Authorization.
TEST(SigningTest, ClientAndCurlSendTheSameAuthorization) {
    engine::testing::LoopbackHttpServer peer;
    const std::string key = "dir/a b+\xC3\xBC.png";
    const std::string path = engine::ObjectStorageClient::ObjectPath("bkt", key);
    peer.SetResponse(path, {});
    // The client dates its requests by the wall clock, so the clock is set to the instant that
    // curl is given as x-amz-date.
    FixUtc(SigningInstant());
    engine::ObjectStorageClient client("http://127.0.0.1:" + std::to_string(peer.port()),
                                       {kKeyId, kSecret, kToken});
    const std::string host = "127.0.0.1:" + std::to_string(peer.port());
    struct Case {
        const char* method;
        const char* curlMethod;
    };
    // With -X curl changes only the method word and would still wait for a body after HEAD; --head
    // makes it expect none.
    const Case cases[] = {{"GET", "-X GET"}, {"HEAD", "--head"}, {"DELETE", "-X DELETE"}};
    // The peer's request list keeps growing, so this is the index where the current round starts:
    // 0, 2, then 4, the client's request first and curl's second.
    std::size_t seen = 0;
    for (const Case& c : cases) {
        const std::string method = c.method;
        try {
            if (method == "GET") {
                // The process id in the name keeps test processes running side by side from
                // writing the same file.
                client.GetObject("bkt", key, std::filesystem::temp_directory_path() /
                                                 ("gamehost-sign-" + std::to_string(::getpid())));
            } else if (method == "HEAD") {
                client.DoesObjectExist("bkt", key);
            } else {
                client.DeleteObject("bkt", key);
            }
        } catch (const std::exception& error) {
            // A throw is recorded as a failure naming the method, and the round goes on to curl.
            ADD_FAILURE() << method << ": " << error.what();
        }
        const CurlRun run =
            RunCurl(CurlSigner(kKeyId, kSecret) + " " + c.curlMethod +
                    " -H 'x-amz-date: 20240102T030405Z' -H 'x-amz-security-token: " + kToken +
                    "' -H 'x-amz-content-sha256: " + sigv4::EmptyPayloadHash() + "' 'http://" +
                    host + path + "' -o /dev/null");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const auto requests = peer.requests();
        ASSERT_EQ(requests.size(), seen + 2);
        const auto& ours = requests[seen];
        const auto& theirs = requests[seen + 1];
        seen += 2;
        EXPECT_EQ(ours.method, method);
        EXPECT_EQ(theirs.method, method);
        EXPECT_EQ(ours.target, theirs.target) << method;
        EXPECT_EQ(ours.Header("Host"), theirs.Header("Host")) << method;
        // Without this, two missing headers would compare equal below.
        EXPECT_FALSE(ours.Header("Authorization").empty());
        EXPECT_EQ(ours.Header("Authorization"), theirs.Header("Authorization")) << method;
        EXPECT_EQ(ours.Header("x-amz-content-sha256"), sigv4::EmptyPayloadHash());
    }
    // The clock is shared by the whole process, so later tests need the system time back.
    engine::WallClock::UseSystemClock();
}

}  // namespace
