// Request signing of the object-storage protocol (Signature Version 4 with HMAC-SHA256), written
// over OpenSSL's digests. The client signs with it and the loopback storage server checks with
// it, so both sides agree on every byte. Nothing here logs: keys and signatures stay in memory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/net/HttpTypes.h"

namespace engine::sigv4 {

inline constexpr const char* kAlgorithm = "AWS4-HMAC-SHA256";
inline constexpr const char* kService = "s3";
inline constexpr const char* kUnsignedPayload = "UNSIGNED-PAYLOAD";
inline constexpr const char* kDefaultRegion = "us-east-1";

// Lower-case hex of SHA-256 over the bytes.
std::string Sha256Hex(std::string_view bytes);
// The SHA-256 of an empty body, the payload hash of bodiless requests.
const std::string& EmptyPayloadHash();

// The key's UTF-8 bytes percent-encoded (upper-case hex) except A-Z a-z 0-9 - . _ ~ and, when
// keepSlash, "/".
std::string UriEncode(std::string_view text, bool keepSlash);

// What is signed of one request. `headers` are the headers to sign besides none other: host,
// x-amz-content-sha256, x-amz-date, x-amz-security-token and x-amz-meta-*, any case, in any order.
struct CanonicalInput {
    std::string method;
    std::string path;   // already encoded, as sent: "/bucket/key"
    std::string query;  // as sent, without "?"; its pairs are sorted for signing
    std::vector<HttpHeader> headers;
    std::string payloadHash;
};

std::string CanonicalRequest(const CanonicalInput& input);
// "host;x-amz-date;...": the lower-case names, sorted.
std::string SignedHeaders(const std::vector<HttpHeader>& headers);
// "20240102/us-east-1/s3/aws4_request" for the amz date "20240102T030405Z".
std::string Scope(std::string_view amzDate, std::string_view region);
std::string StringToSign(std::string_view amzDate, std::string_view region,
                         std::string_view canonicalRequest);
// Lower-case hex of the HMAC chain "AWS4" + secret over date, region, service, "aws4_request",
// then over the string to sign.
std::string Signature(std::string_view secret, std::string_view amzDate, std::string_view region,
                      std::string_view stringToSign);
// "AWS4-HMAC-SHA256 Credential=<id>/<scope>, SignedHeaders=<list>, Signature=<hex>".
std::string Authorization(const CanonicalInput& input, std::string_view keyId,
                          std::string_view secret, std::string_view amzDate,
                          std::string_view region);

// The amz date ("YYYYMMDDTHHMMSSZ") of the UTC wall clock now.
std::string AmzDateNow();

// The parts of an Authorization header; empty fields when it has another form.
struct ParsedAuthorization {
    std::string keyId;
    std::string scope;  // "date/region/service/aws4_request"
    std::string signedHeaders;
    std::string signature;
    bool valid = false;
};
ParsedAuthorization ParseAuthorization(std::string_view header);

}  // namespace engine::sigv4
