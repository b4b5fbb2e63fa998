// The list of update-screen pictures: a settings asset ({"bgList": ["a", "b"]}) shipped as the
// first asset of the bundle "updatebg/bginfolist"; each entry names a picture bundle under
// "updatebg/".
#pragma once

#include <string>
#include <vector>

namespace engine {
class SettingsAsset;
}

class BgInfoList {
public:
    // Throws engine::ArgumentError when "bgList" is missing or holds anything but texts.
    static BgInfoList FromAsset(const engine::SettingsAsset& asset);

    // Throws engine::IndexOutOfRangeError outside the list.
    const std::string& GetBgNameByindex(int index) const;

    std::vector<std::string> bgList;
};

enum class BgUpdateState : int { IDLE = 0, LOADING = 1 };
