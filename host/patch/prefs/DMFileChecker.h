// A resource group's download preference (none chosen, minimal or full), kept in the shared
// preference store under "Group_Download_Prefs_" + the group name; every write saves the store.
#pragma once

#include <string>
#include <string_view>

namespace DramSel::CarvoskRuntime {

class DMFileChecker {
public:
    enum class Prefs : int { None = 0, Min = 1, Max = 2 };

    static constexpr std::string_view kPrefsKeyPrefix = "Group_Download_Prefs_";

    explicit DMFileChecker(std::string groupName);

    // Throws engine::IoError when the store cannot be saved (the value stays set in memory).
    void SavePrefs(Prefs value);
    // The stored value as it stands (a value outside the three is kept); None when missing.
    Prefs GetPrefs() const;
    bool IsHavePrefs() const;
    bool IsMinPrefs() const;
    bool IsMaxPrefs() const;
    static bool IsHavePrefsByGroupName(const std::string& groupName);

    bool IsCheckFinished() const { return _isCheckFinished; }
    void IsCheckFinished(bool finished) { _isCheckFinished = finished; }

    const std::string& groupName() const { return _groupName; }
    const std::string& prefsKey() const { return _prefsKey; }

private:
    std::string _groupName;
    bool _isCheckFinished = false;
    std::string _prefsKey;
};

}  // namespace DramSel::CarvoskRuntime
