// Reference resolution over uriparser; no hand-written merging of paths.
#include "platform/net/UrlResolution.h"

#include <uriparser/Uri.h>

#include <cctype>

namespace engine {
namespace {

// Owns a parsed URI and the text it points into.
class ParsedUri {
public:
    explicit ParsedUri(std::string_view text) : text_(text) {
        const char* error = nullptr;
        ok_ = text_.find('\0') == std::string::npos &&
              uriParseSingleUriExA(&uri_, text_.data(), text_.data() + text_.size(), &error) ==
                  URI_SUCCESS;
    }
    ~ParsedUri() { uriFreeUriMembersA(&uri_); }
    ParsedUri(const ParsedUri&) = delete;
    ParsedUri& operator=(const ParsedUri&) = delete;

    bool ok() const { return ok_; }
    bool hasScheme() const { return ok_ && uri_.scheme.first != nullptr; }
    const UriUriA* get() const { return &uri_; }

private:
    std::string text_;
    UriUriA uri_{};
    bool ok_ = false;
};

std::optional<std::string> ToText(const UriUriA& uri) {
    int chars = 0;
    if (uriToStringCharsRequiredA(&uri, &chars) != URI_SUCCESS) {
        return std::nullopt;
    }
    std::string text(static_cast<std::size_t>(chars) + 1, '\0');
    int written = 0;
    if (uriToStringA(text.data(), &uri, chars + 1, &written) != URI_SUCCESS) {
        return std::nullopt;
    }
    text.resize(static_cast<std::size_t>(written > 0 ? written - 1 : 0));
    return text;
}

bool IsHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

bool MustEscape(unsigned char c) {
    if (c <= 0x20 || c >= 0x7f) {
        return true;
    }
    switch (c) {
        case '"':
        case '<':
        case '>':
        case '\\':
        case '^':
        case '`':
        case '{':
        case '|':
        case '}':
            return true;
        default:
            return false;
    }
}

}  // namespace

std::optional<std::string> ResolveUrlReference(std::string_view base, std::string_view reference) {
    ParsedUri baseUri(base);
    ParsedUri referenceUri(reference);
    if (!baseUri.hasScheme() || !referenceUri.ok()) {
        return std::nullopt;
    }
    UriUriA target{};
    if (uriAddBaseUriExA(&target, referenceUri.get(), baseUri.get(), URI_RESOLVE_STRICTLY) !=
        URI_SUCCESS) {
        uriFreeUriMembersA(&target);
        return std::nullopt;
    }
    std::optional<std::string> text = ToText(target);
    uriFreeUriMembersA(&target);
    return text;
}

bool IsAbsoluteUrl(std::string_view text) {
    return ParsedUri(text).hasScheme();
}

std::string EscapeUrlText(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        bool escapedPercent =
            c == '%' && i + 2 < text.size() && IsHex(text[i + 1]) && IsHex(text[i + 2]);
        if (c == '%' && !escapedPercent) {
            out += "%25";
        } else if (MustEscape(c)) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0f];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace engine
