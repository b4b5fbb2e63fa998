// The named objects of the start scene that the host looks up by name: a start scene without
// them cannot start, so the program names the first one missing and ends.
#pragma once

#include <optional>
#include <string>

namespace gamehost {

// What keeps the package at `packageFolder` from naming a start scene: its "package.json" is
// missing or empty. Nothing when the file is there; its contents are read by the package.
std::optional<std::string> CheckPackageManifest(const std::string& packageFolder);

// What is missing or wrong in the loaded start scene, or nothing when it is complete.
std::optional<std::string> CheckStartScene();

}  // namespace gamehost
