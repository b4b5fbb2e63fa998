// Confinement of paths that come from outside data (zip entry names, bundle listings, manifest
// lines): such a path must stay below the folder it is joined to.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// True for a non-empty relative path without NUL, without a leading separator or drive letter and
// without a ".." component ("/" and "\" both count as separators).
bool IsConfinedRelativePath(std::string_view path);

// root + "/" + path when the path is confined; throws ArgumentError naming the path otherwise.
std::string JoinConfined(std::string_view root, std::string_view path);

}  // namespace engine
