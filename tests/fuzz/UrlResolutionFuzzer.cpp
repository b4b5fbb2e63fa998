// URL resolution and escaping over arbitrary texts. Input: base "|" reference (without a '|',
// the whole text is both). Every target that resolves is an absolute URI again, a target that
// takes the base's scheme starts with the base's own text of it, and escaping is idempotent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/net/UrlResolution.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void CheckResolution(std::string_view base, std::string_view reference) {
    const std::optional<std::string> target = engine::ResolveUrlReference(base, reference);
    if (!target) {
        return;
    }
    Check(engine::IsAbsoluteUrl(base));
    Check(engine::IsAbsoluteUrl(*target));
    if (!engine::IsAbsoluteUrl(reference)) {
        const std::string_view scheme = base.substr(0, base.find(':') + 1);
        Check(std::string_view(*target).substr(0, scheme.size()) == scheme);
    }
}

void CheckEscape(std::string_view text) {
    const std::string escaped = engine::EscapeUrlText(text);
    Check(engine::EscapeUrlText(escaped) == escaped);
    for (const char c : escaped) {
        const auto byte = static_cast<unsigned char>(c);
        Check(byte > 0x20 && byte < 0x7f);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::size_t bar = text.find('|');
    const std::string_view base = bar == std::string_view::npos ? text : text.substr(0, bar);
    const std::string_view reference =
        bar == std::string_view::npos ? text : text.substr(bar + 1);
    CheckEscape(text);
    CheckResolution(base, reference);
    // Escaped texts parse far more often, so they reach the merge and the recomposition.
    CheckResolution(engine::EscapeUrlText(base), engine::EscapeUrlText(reference));
    return 0;
}
