// What the scripts ask the launch-update front to fetch: per resource group, the bundle paths
// named in the order the groups were added; the list takes its name from `infoName`.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Collections.h"
#include "platform/core/SharedSlot.h"

namespace DramSel::CarvoskRuntime {

class CarvoskUpdateInfo {
public:
    using GroupFiles =
        System::Collections::Generic::Dictionary<std::string, std::vector<std::string>>;

    // Adds a group's paths (the map is made on the first call). Throws engine::ArgumentError
    // naming the group when it was added before.
    void AddGroup(const std::string& groupName, std::vector<std::string> shortPathArr);

    std::string infoName;
    // group name -> paths, in insertion order; shared with the scripts
    engine::SharedSlot<GroupFiles> groupFileDict;
};

}  // namespace DramSel::CarvoskRuntime
