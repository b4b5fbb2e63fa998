// The named objects of the start scene that the host looks up by name: a start scene without
// them cannot start, so the program names the first one missing and ends.
#pragma once

#include <optional>
#include <string>

namespace gamehost {

// What is missing or wrong in the loaded start scene, or nothing when it is complete.
std::optional<std::string> CheckStartScene();

}  // namespace gamehost
