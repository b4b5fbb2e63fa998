/*
 * Takes a request target to a file in three steps, each of which can end in nullopt.
 * DecodeTargetPath has to run first, so that PathBelowMount sees dots and slashes that were
 * written as escapes; the relative path it returns is what ContentFile then resolves on disk. The
 * functions share no state.
 */
#include "tools/loopback/CdnPath.h"

#include <system_error>

namespace loopback {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> DecodeTargetPath(std::string_view target) {
    target = target.substr(0, target.find_first_of("?#"));
    std::string path;
    path.reserve(target.size());
    for (std::size_t i = 0; i < target.size(); ++i) {
        if (target[i] != '%') {
            path += target[i];
            continue;
        }
        if (i + 2 >= target.size() || HexDigit(target[i + 1]) < 0 ||
            HexDigit(target[i + 2]) < 0) {
            return std::nullopt;
        }
        // Decoding is a single pass: "%2F" gives 2 * 16 + 15 = 47, a slash, while "%252e" gives
        // the text "%2e", which is not decoded again.
        path += static_cast<char>(HexDigit(target[i + 1]) * 16 + HexDigit(target[i + 2]));
        i += 2;
    }
    return path;
}

std::optional<std::string> PathBelowMount(std::string_view path, std::string_view mount) {
    // The mount is compared as plain text, so its closing slash is what keeps "/cdnx" from
    // matching "/cdn/".
    if (path.substr(0, mount.size()) != mount || path.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view rest = path.substr(mount.size());
    std::string relative;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash + 1);
        if (segment == "..") {
            return std::nullopt;
        }
        if (segment.empty() || segment == ".") {
            continue;
        }
        if (!relative.empty()) {
            relative += '/';
        }
        relative += segment;
    }
    if (relative.empty()) {
        return std::nullopt;
    }
    return relative;
}

std::optional<std::filesystem::path> ContentFile(const std::filesystem::path& canonicalRoot,
                                                 const std::string& relative) {
    if (canonicalRoot.empty()) {
        return std::nullopt;
    }
    std::error_code error;
    const auto file = std::filesystem::canonical(canonicalRoot / relative, error);
    if (error) {
        return std::nullopt;
    }
    // The comparison is purely lexical, so both sides must already be canonical. A link that leads
    // outside has been resolved by now and shows up as a leading "..".
    const auto inside = file.lexically_relative(canonicalRoot);
    if (inside.empty() || *inside.begin() == ".." || !std::filesystem::is_regular_file(file, error)) {
        return std::nullopt;
    }
    return file;
}

}  // namespace loopback
