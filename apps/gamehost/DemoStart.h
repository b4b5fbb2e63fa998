// What `gamehost --demo` runs before the start scene loads, once the package is open: the demo's
// loopback gateway and CDN, and the version query's first gateway pointed at that gateway, as the
// gateway chooser does with the entry it applies. Only memory changes; the package stays as it is.
#pragma once

#include <filesystem>
#include <memory>

#include "tools/loopback/DemoServers.h"

namespace gamehost {

// The servers listen until the object goes (or Stop); content is the CDN's folder.
std::unique_ptr<loopback::DemoServers> StartDemo(const std::filesystem::path& content);

}  // namespace gamehost
