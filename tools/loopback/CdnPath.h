// How a CDN host maps a request target to a file: the path, percent-decoded and without its
// query, must begin with the host's mount; the rest, confined to the content folder (no ".."
// segment, no NUL), names the file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace loopback {

// The decoded path of a request target (query and fragment cut off); none when a "%" is not
// followed by two hex digits.
std::optional<std::string> DecodeTargetPath(std::string_view target);

// The path below the content folder, with "/" separators and without empty or "." segments;
// none when `path` does not begin with `mount`, holds a NUL or a ".." segment, or names
// nothing below the mount.
std::optional<std::string> PathBelowMount(std::string_view path, std::string_view mount);

// The regular file `relative` names below `root` (resolved, so a link cannot lead out of the
// folder); none when it is missing, a folder, or lies outside.
std::optional<std::filesystem::path> ContentFile(const std::filesystem::path& canonicalRoot,
                                                 const std::string& relative);

}  // namespace loopback
