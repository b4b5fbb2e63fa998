// Signature Version 4: canonical request, string to sign and the HMAC key chain.
#include "platform/storage/SigV4.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>

#include "platform/core/WallClock.h"

namespace engine::sigv4 {
namespace {

// Lower-case digits, as Signature Version 4 requires for hashes and signatures; UriEncode needs
// upper-case ones and keeps its own table.
std::string Hex(const unsigned char* bytes, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0x0f];
    }
    return out;
}

// Returns the 32 raw bytes, not hex, because Signature feeds each result in as the next key. They
// may contain zero bytes, so the string is built with an explicit size.
std::string Hmac(std::string_view key, std::string_view data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
             reinterpret_cast<const unsigned char*>(data.data()), data.size(), out,
             &size) == nullptr) {
        throw std::runtime_error("HMAC-SHA256 failed");
    }
    return std::string(reinterpret_cast<const char*>(out), size);
}

std::string Lower(std::string_view text) {
    std::string out(text);
    // Taking unsigned char matters: tolower is undefined for negative values, which a plain char
    // above 127 may have.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Leading and trailing blanks gone, inner runs of blanks as one space.
std::string TrimValue(std::string_view value) {
    std::string out;
    bool blank = false;
    for (char c : value) {
        if (c == ' ' || c == '\t') {
            // Stays false until something has been written, which drops leading blanks. A pending
            // blank is written only before a later character, which drops trailing ones: "  a   b
            // " becomes "a b".
            blank = !out.empty();
            continue;
        }
        if (blank) {
            out += ' ';
            blank = false;
        }
        out += c;
    }
    return out;
}

// The one source of header order for both CanonicalRequest and SignedHeaders, so the signed lines
// and the list of names agree. The stable sort keeps headers of the same name in the order given.
std::vector<std::pair<std::string, std::string>> SortedHeaders(
    const std::vector<HttpHeader>& headers) {
    std::vector<std::pair<std::string, std::string>> sorted;
    sorted.reserve(headers.size());
    for (const HttpHeader& header : headers) {
        sorted.emplace_back(Lower(header.name), TrimValue(header.value));
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return sorted;
}

// Expects names and values that are already percent-encoded and only reorders them. A name without
// "=" gets one and empty pieces are dropped: "b=2&&a" becomes "a=&b=2".
std::string CanonicalQuery(std::string_view query) {
    if (query.empty()) {
        return {};
    }
    std::vector<std::string> pairs;
    std::size_t start = 0;
    // With a trailing "&", start equals the size for one last, empty piece. After the final piece
    // start is size + 1, which ends the loop.
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string_view::npos) {
            end = query.size();
        }
        std::string pair(query.substr(start, end - start));
        if (!pair.empty()) {
            if (pair.find('=') == std::string::npos) {
                pair += '=';
            }
            pairs.push_back(std::move(pair));
        }
        start = end + 1;
    }
    std::sort(pairs.begin(), pairs.end());
    std::string out;
    for (const std::string& pair : pairs) {
        if (!out.empty()) {
            out += '&';
        }
        out += pair;
    }
    return out;
}

}  // namespace

std::string Sha256Hex(std::string_view bytes) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    return Hex(digest, sizeof digest);
}

// Computed on the first call and kept; initialisation of a local static is thread-safe.
const std::string& EmptyPayloadHash() {
    static const std::string hash = Sha256Hex({});
    return hash;
}

// Works byte by byte, so a UTF-8 "é" becomes "%C3%A9" and a space "%20", not "+". The hex digits
// must be upper case, since the encoded path is part of the signed text.
std::string UriEncode(std::string_view text, bool keepSlash) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~' ||
            (keepSlash && c == '/')) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kDigits[c >> 4];
            out += kDigits[c & 0x0f];
        }
    }
    return out;
}

std::string SignedHeaders(const std::vector<HttpHeader>& headers) {
    std::string out;
    for (const auto& [name, value] : SortedHeaders(headers)) {
        if (!out.empty()) {
            out += ';';
        }
        out += name;
    }
    return out;
}

// Joins method, path, query, headers, signed names and payload hash with newlines. The path is
// used as given, so the caller must have encoded it already.
std::string CanonicalRequest(const CanonicalInput& input) {
    std::string out = input.method + "\n" + input.path + "\n" + CanonicalQuery(input.query) + "\n";
    for (const auto& [name, value] : SortedHeaders(input.headers)) {
        out += name + ":" + value + "\n";
    }
    // Each header line already ends in a newline, so this one makes the empty line that closes the
    // header block. Nothing follows the payload hash, not even a newline.
    out += "\n" + SignedHeaders(input.headers) + "\n" + input.payloadHash;
    return out;
}

// The first 8 characters of amzDate are the year, month and day as AmzDateNow writes them; the
// scope leaves out the time.
std::string Scope(std::string_view amzDate, std::string_view region) {
    return std::string(amzDate.substr(0, 8)) + "/" + std::string(region) + "/" + kService +
           "/aws4_request";
}

// Carries only the hash of the canonical request, so its length does not grow with the headers.
std::string StringToSign(std::string_view amzDate, std::string_view region,
                         std::string_view canonicalRequest) {
    return std::string(kAlgorithm) + "\n" + std::string(amzDate) + "\n" + Scope(amzDate, region) +
           "\n" + Sha256Hex(canonicalRequest);
}

// Each HMAC becomes the key of the next: date, region, service, then the fixed ending. These are
// the same parts, in the same order, that Scope writes, so a signature holds only for its own
// scope. Only the final result is turned into hex.
std::string Signature(std::string_view secret, std::string_view amzDate, std::string_view region,
                      std::string_view stringToSign) {
    std::string key = Hmac("AWS4" + std::string(secret), amzDate.substr(0, 8));
    key = Hmac(key, region);
    key = Hmac(key, kService);
    key = Hmac(key, "aws4_request");
    const std::string mac = Hmac(key, stringToSign);
    return Hex(reinterpret_cast<const unsigned char*>(mac.data()), mac.size());
}

// The date passed here must equal the x-amz-date header in the input, because the service checks
// the signature against that header. Names are listed from the same input that was signed.
std::string Authorization(const CanonicalInput& input, std::string_view keyId,
                          std::string_view secret, std::string_view amzDate,
                          std::string_view region) {
    const std::string toSign = StringToSign(amzDate, region, CanonicalRequest(input));
    return std::string(kAlgorithm) + " Credential=" + std::string(keyId) + "/" +
           Scope(amzDate, region) + ", SignedHeaders=" + SignedHeaders(input.headers) +
           ", Signature=" + Signature(secret, amzDate, region, toSign);
}

std::string AmzDateNow() {
    const CivilTime now = WallClock::ToCivil(WallClock::UtcNowTicks());
    char text[32];
    // The format gives 16 characters for a four-digit year, well within the buffer. The closing Z
    // marks UTC, which is why the ticks come from UtcNowTicks.
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", now.year, now.month, now.day,
                  now.hour, now.minute, now.second);
    return text;
}

// Takes apart the form that Authorization writes. An early return can leave some fields filled, so
// callers must look at valid before using the others.
ParsedAuthorization ParseAuthorization(std::string_view header) {
    ParsedAuthorization parsed;
    const std::string prefix = std::string(kAlgorithm) + " ";
    if (header.substr(0, prefix.size()) != prefix) {
        return parsed;
    }
    std::string_view rest = header.substr(prefix.size());
    while (!rest.empty()) {
        std::size_t comma = rest.find(',');
        // Without a further comma the count is npos, and substr then takes all that remains.
        std::string_view part = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        // Authorization writes a space after each comma; it would otherwise become part of the
        // name and match nothing below.
        while (!part.empty() && part.front() == ' ') {
            part.remove_prefix(1);
        }
        const std::size_t equals = part.find('=');
        if (equals == std::string_view::npos) {
            return parsed;
        }
        const std::string_view name = part.substr(0, equals);
        const std::string_view value = part.substr(equals + 1);
        if (name == "Credential") {
            // Split at the first slash only, so the scope keeps its own slashes. A key id that
            // contains a slash would be cut short.
            const std::size_t slash = value.find('/');
            if (slash == std::string_view::npos) {
                return parsed;
            }
            parsed.keyId = std::string(value.substr(0, slash));
            parsed.scope = std::string(value.substr(slash + 1));
        } else if (name == "SignedHeaders") {
            parsed.signedHeaders = std::string(value);
        } else if (name == "Signature") {
            parsed.signature = std::string(value);
        }
    }
    // Reached only when every part had an "=" and any credential had a slash. Parts with unknown
    // names were skipped, and a repeated name keeps its last value.
    parsed.valid =
        !parsed.keyId.empty() && !parsed.signedHeaders.empty() && !parsed.signature.empty();
    return parsed;
}

}  // namespace engine::sigv4
