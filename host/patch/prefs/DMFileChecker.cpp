#include "host/patch/prefs/DMFileChecker.h"

#include "platform/assets/Preferences.h"

namespace DramSel::CarvoskRuntime {
namespace {

int32_t StoredPrefs(const std::string& key) {
    return engine::Preferences::Shared().GetInt(key, 0);
}

}  // namespace

DMFileChecker::DMFileChecker(std::string groupName)
    : _groupName(std::move(groupName)), _prefsKey(std::string(kPrefsKeyPrefix) + _groupName) {}

void DMFileChecker::SavePrefs(Prefs value) {
    engine::Preferences& store = engine::Preferences::Shared();
    store.SetInt(_prefsKey, static_cast<int32_t>(value));
    store.Save();
}

DMFileChecker::Prefs DMFileChecker::GetPrefs() const {
    return static_cast<Prefs>(StoredPrefs(_prefsKey));
}

bool DMFileChecker::IsHavePrefs() const {
    return StoredPrefs(_prefsKey) != 0;
}

bool DMFileChecker::IsMinPrefs() const {
    return StoredPrefs(_prefsKey) == static_cast<int32_t>(Prefs::Min);
}

bool DMFileChecker::IsMaxPrefs() const {
    return StoredPrefs(_prefsKey) == static_cast<int32_t>(Prefs::Max);
}

bool DMFileChecker::IsHavePrefsByGroupName(const std::string& groupName) {
    return StoredPrefs(std::string(kPrefsKeyPrefix) + groupName) != 0;
}

}  // namespace DramSel::CarvoskRuntime
