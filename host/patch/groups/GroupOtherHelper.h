// Questions about the optional resource groups (voices, live portraits, gallery, comics, dorm,
// map) for the host and the scripts. Main thread.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Collections.h"

namespace DramSel::CarvoskRuntime {

class GroupOtherHelper {
public:
    static inline std::string CVGroupName = "CV";
    static inline std::string L2DGroupName = "L2D";
    static inline std::string GalleryPicGroupName = "GALLERY_PIC";
    static inline std::string MangaGroupName = "MANGA";
    static inline std::string DormGroupName = "DORM";
    static inline std::string MapGroupName = "MAP";
    static inline System::Collections::Generic::List<std::string> GroupNameListConfig{
        "CV", "L2D", "GALLERY_PIC", "MANGA", "DORM", "MAP"};

    // A new list of the configured names, in order, that have a version entry; logs the count.
    static std::vector<std::string> GetGroupNameList();
    // Every group of GetGroupNameList() (of the given list) has a non-zero stored preference;
    // true for an empty list.
    static bool IsAllHavePrefs();
    static bool IsAllHavePrefs(const std::vector<std::string>& groupNameList);
};

}  // namespace DramSel::CarvoskRuntime
