// The storage client against the loopback storage server, which checks every signature: puts,
// gets, existence and deletes; service errors with their codes; what curl's signer is told
// with the right and the wrong credentials.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "StorageFixture.h"
#include "platform/storage/ObjectStorageClient.h"
#include "tests/assets/TempFolder.h"

namespace {

using namespace storage_test;

// Puts, fetches, checks and deletes objects through the storage client, with curl as a second
// signer, against a loopback server whose objects and request log the tests can read directly.
// Each test gets its own server, temporary folder and client from the fixture. The client turns a
// refusal into StorageServiceError with a status and code, and a failed connection into
// StorageTransferError, while a missing object is just false from DoesObjectExist. The curl tests
// judge by the printed output, because curl exits with 0 on an HTTP error too.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class StorageClientTest : public ::testing::Test {
protected:
    loopback::StorageServer server{MarkerServerOptions()};
    engine::TempFolder folder;
    // Must stay declared after server, whose endpoint its initializer reads.
    engine::ObjectStorageClient client{server.endpoint(), {kKeyId, kSecret, kToken}};
};

TEST_F(StorageClientTest, PutThenGetGivesTheFileBackAndDeleteRemovesIt) {
    std::string bytes(5000, '\0');
    // The low byte of i * 7 takes all 256 values before it repeats (i = 37 gives 259, stored as
    // 3), so zeros and line breaks are in the data and a text-mode copy would show.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    const std::string file = folder.Write("up.bin", bytes);
    const std::string key = "a b/c+\xC3\xBC.png";

    EXPECT_FALSE(client.DoesObjectExist("bkt", key));
    client.PutObject("bkt", key, file);
    // Looks into the server itself, so the upload is proved without relying on GetObject.
    EXPECT_EQ(server.Object("bkt", key), bytes);
    EXPECT_TRUE(client.DoesObjectExist("bkt", key));

    const std::filesystem::path copy = std::filesystem::path(folder.path()) / "copy.bin";
    client.GetObject("bkt", key, copy);
    EXPECT_EQ(ReadFile(copy), bytes);

    client.DeleteObject("bkt", key);
    EXPECT_FALSE(client.DoesObjectExist("bkt", key));
    client.DeleteObject("bkt", key);  // a missing object deletes quietly

    const auto log = server.log();
    ASSERT_GE(log.size(), 2u);
    // Entry 0 is the existence check made before the upload, which puts the PUT at entry 1.
    EXPECT_EQ(log[1].method, "PUT");
    EXPECT_EQ(log[1].contentLength, 5000u);
    EXPECT_EQ(log[1].status, 200);
}

TEST_F(StorageClientTest, AMissingObjectIsNoSuchKeyAndItsFileIsGone) {
    const std::filesystem::path copy = std::filesystem::path(folder.path()) / "none.bin";
    try {
        client.GetObject("bkt", "missing", copy);
        ADD_FAILURE() << "no failure";
    } catch (const engine::StorageServiceError& error) {
        EXPECT_EQ(error.status(), 404);
        EXPECT_EQ(error.code(), "NoSuchKey");
    }
    // A failed download must leave no file, or a caller could take it for the object.
    EXPECT_FALSE(std::filesystem::exists(copy));
}

TEST_F(StorageClientTest, WrongCredentialsGetTheirCodes) {
    const std::string file = folder.Write("f.txt", "x");
    struct Case {
        engine::StorageCredentials credentials;
        const char* code;
    };
    // Each row spoils one part of the credentials; the last shows that an absent token is refused
    // with the same code as a wrong one.
    const Case cases[] = {
        {{"OTHERKEY", kSecret, kToken}, "InvalidAccessKeyId"},
        {{kKeyId, "OTHERSECRET", kToken}, "SignatureDoesNotMatch"},
        {{kKeyId, kSecret, "OTHERTOKEN"}, "InvalidToken"},
        {{kKeyId, kSecret, ""}, "InvalidToken"},
    };
    for (const Case& c : cases) {
        engine::ObjectStorageClient other(server.endpoint(), c.credentials);
        try {
            other.PutObject("bkt", "k", file);
            ADD_FAILURE() << c.code << ": no failure";
        } catch (const engine::StorageServiceError& error) {
            EXPECT_EQ(error.status(), 403) << c.code;
            EXPECT_EQ(error.code(), c.code);
            // The error text must not carry the secret, since such messages can end up in logs.
            EXPECT_EQ(std::string(error.what()).find(kSecret), std::string::npos);
        }
        // A refused existence check throws instead of returning false, so that a credential
        // problem is not mistaken for a missing object.
        EXPECT_THROW(other.DoesObjectExist("bkt", "k"), engine::StorageServiceError) << c.code;
    }
    // None of the four refused uploads stored anything.
    EXPECT_EQ(server.objectCount(), 0u);
}

TEST_F(StorageClientTest, CurlWithTheConfiguredPairIsAcceptedAndOthersRefused) {
    // Placed straight into the server, so the object exists whatever the signing does.
    server.PutObject("bkt", "k.txt", "hello");
    const std::string url = "'" + server.endpoint() + "/bkt/k.txt'";
    const std::string token = std::string(" -H 'x-amz-security-token: ") + kToken + "'";
    struct Case {
        std::string signer;
        std::string token;
        const char* expected;
    };
    const Case cases[] = {
        {CurlSigner(kKeyId, kSecret), token, "hello"},
        {CurlSigner(kKeyId, "OTHER"), token, "<Code>SignatureDoesNotMatch</Code>"},
        {CurlSigner("OTHER", kSecret), token, "<Code>InvalidAccessKeyId</Code>"},
        {CurlSigner(kKeyId, kSecret), " -H 'x-amz-security-token: OTHER'", "<Code>InvalidToken</Code>"},
    };
    for (const Case& c : cases) {
        const CurlRun run = RunCurl(c.signer + c.token + " " + url);
        // Exit code 0 says only that an answer came; the body then tells acceptance from refusal.
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find(c.expected), std::string::npos) << run.output;
    }
}

TEST_F(StorageClientTest, ALargeUploadFromCurlIsStoredAfterItsContinue) {
    // Over 1 MiB curl asks "Expect: 100-continue" before the body.
    const std::string bytes(2 << 20, 'u');
    const std::string file = folder.Write("big.bin", bytes);
    // curl signs a streamed body only as the payload header says.
    const CurlRun run = RunCurl(CurlSigner(kKeyId, kSecret) + " -H 'x-amz-security-token: " +
                                kToken + "' -H 'x-amz-content-sha256: UNSIGNED-PAYLOAD' -T '" +
                                file + "' '" + server.endpoint() + "/bkt/big.bin' -w '%{http_code}'");
    // An accepted upload prints no body, so the status code from -w is the whole output.
    EXPECT_EQ(run.output, "200") << run.output;
    // A plain comparison, so a mismatch doesn't print two strings of 2 MiB each.
    EXPECT_TRUE(server.Object("bkt", "big.bin") == bytes);
}

TEST_F(StorageClientTest, APutWithoutContentLengthIsRefused) {
    // Chunked encoding makes curl leave out Content-Length, which the server answers with 411. The
    // output is searched for the code because an error body may be printed before it.
    const CurlRun run =
        RunCurl(CurlSigner(kKeyId, kSecret) + " -H 'x-amz-security-token: " + kToken +
                "' -H 'Transfer-Encoding: chunked' -X PUT --data-binary 'abc' '" +
                server.endpoint() + "/bkt/chunked' -w '%{http_code}'");
    EXPECT_NE(run.output.find("411"), std::string::npos) << run.output;
    EXPECT_FALSE(server.Object("bkt", "chunked"));
}

TEST_F(StorageClientTest, AnUnreachableEndpointIsATransferError) {
    // Nothing is expected to listen on port 1, so the connection itself fails and there is no HTTP
    // status to report.
    engine::ObjectStorageClient nowhere("http://127.0.0.1:1", {kKeyId, kSecret, kToken});
    EXPECT_THROW(nowhere.DoesObjectExist("bkt", "k"), engine::StorageTransferError);
    // An endpoint without a host is rejected in the constructor, before any request.
    EXPECT_THROW(engine::ObjectStorageClient("http://", {}), std::invalid_argument);
}

}  // namespace
