// Reference resolution over uriparser; no hand-written merging of paths. uriparser writes an IPv6
// literal in full when it recomposes, so a target that takes the base's scheme and authority gets
// them in the base's own text (RFC 3986 section 5.3 takes them from the base as they stand).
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

// Length of the scheme and authority at the front of a text that parsed as an absolute URI:
// "scheme:" plus, after "//", everything up to the first '/', '?' or '#' (RFC 3986 section 3).
std::size_t SchemeAndAuthorityLength(std::string_view uri) {
    std::size_t colon = uri.find(':');
    if (colon == std::string_view::npos) {
        return 0;
    }
    std::size_t end = colon + 1;
    if (uri.substr(end, 2) != "//") {
        return end;
    }
    std::size_t next = uri.find_first_of("/?#", end + 2);
    return next == std::string_view::npos ? uri.size() : next;
}

bool HasAuthority(std::string_view uri, std::size_t schemeLength) {
    return uri.substr(schemeLength, 2) == "//";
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
    if (!text) {
        return text;
    }
    // The target's scheme and authority as the texts spell them: all from a reference with a
    // scheme, the base's scheme with a reference's own authority, else all from the base.
    std::string front;
    if (referenceUri.hasScheme()) {
        front = reference.substr(0, SchemeAndAuthorityLength(reference));
    } else if (reference.substr(0, 2) == "//") {
        front = std::string(base.substr(0, base.find(':') + 1)) +
                std::string(reference.substr(0, reference.find_first_of("/?#", 2)));
    } else {
        front = base.substr(0, SchemeAndAuthorityLength(base));
    }
    const std::size_t targetScheme = text->find(':') + 1;
    if (!HasAuthority(front, front.find(':') + 1)) {
        // Dot-segment removal can leave a path that begins with "//" ("http:.//h" gives the path
        // "//h"); written as it is it would read as an authority, so "/." keeps it a path.
        const std::string rest = text->substr(targetScheme);
        return front + (rest.starts_with("//") ? "/." : "") + rest;
    }
    if (!HasAuthority(*text, targetScheme)) {
        return text;  // not reached: the target has the authority its texts give it
    }
    return front + text->substr(SchemeAndAuthorityLength(*text));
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
