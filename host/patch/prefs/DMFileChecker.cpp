/*
 * Keeps one group's download choice in the preference store and turns it into the update entries
 * and byte counts that follow from it. GetCheckFileList names the check files to fetch,
 * GetCheckResList reads the fetched files into bundle paths, and GetForceUpdateResList matches
 * those paths with the group's toUpdate list. CheckForceUpdateList appends the result to
 * toDelAndUpdate, while GetUpdateResSizePreview only adds up sizes. The group's lists must be
 * built and the check files must be on disk first, because absent data gives an empty result
 * instead of an error.
 */
#include "host/patch/prefs/DMFileChecker.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "host/patch/groups/Carvosk.h"
#include "host/patch/groups/DownloadMgr.h"
#include "host/patch/groups/GroupMainHelper.h"
#include "host/patch/prefs/PrefsTexts.h"
#include "host/shell/paths/PathMgr.h"
#include "platform/assets/Preferences.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"

namespace DramSel::CarvoskRuntime {
namespace {

// Cuts blanks at both ends; a line of blanks only becomes empty. The set includes "\r", so lines
// with Windows endings still match a hash-list path. For "  a/b\r" the first kept index is 2 and
// the last is 4, so 3 characters remain: "a/b".
std::string Trimmed(const std::string& line) {
    const char* blanks = " \t\r\n\v\f";
    const size_t first = line.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return {};
    }
    return line.substr(first, line.find_last_not_of(blanks) - first + 1);
}

double SizeOf(const HashFields& entry, const std::string& group) {
    const std::string* field = entry.size() >= 2 ? &entry[1] : nullptr;
    double size = 0;
    if (field != nullptr && !field->empty()) {
        const char* end = field->data() + field->size();
        const auto result = std::from_chars(field->data(), end, size);
        // The number must fill the whole field: "12x" stops at the "x", so ptr differs from end
        // and the entry is refused instead of being counted as 12.
        if (result.ec == std::errc() && result.ptr == end) {
            return size;
        }
    }
    throw engine::ArgumentError("an entry of group " + group + " (" +
                                (entry.empty() ? std::string("no path") : entry[0]) +
                                ") has no size that reads as a number");
}

// The default 0 equals Prefs::None, so a missing key and a stored None read the same.
int32_t StoredPrefs(const std::string& key) {
    return engine::Preferences::Shared().GetInt(key, 0);
}

}  // namespace

// _prefsKey is built from the member, not from the parameter, which has been moved from by then.
// This relies on _groupName being declared before _prefsKey in the class.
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

// Any non-zero value counts as a choice: a stored 7 would be true here and false in both
// IsMinPrefs and IsMaxPrefs.
bool DMFileChecker::IsHavePrefs() const {
    return StoredPrefs(_prefsKey) != 0;
}

bool DMFileChecker::IsMinPrefs() const {
    return StoredPrefs(_prefsKey) == static_cast<int32_t>(Prefs::Min);
}

bool DMFileChecker::IsMaxPrefs() const {
    return StoredPrefs(_prefsKey) == static_cast<int32_t>(Prefs::Max);
}

// Builds the key the same way as the constructor; the two must stay alike, or this would miss what
// SavePrefs wrote.
bool DMFileChecker::IsHavePrefsByGroupName(const std::string& groupName) {
    return StoredPrefs(std::string(kPrefsKeyPrefix) + groupName) != 0;
}

}  // namespace DramSel::CarvoskRuntime

namespace DramSel::CarvoskRuntime {

// Null without the update system's instance, so callers test the result. The shared pointer keeps
// the manager alive while a caller works on its lists.
std::shared_ptr<DownloadMgr> DMFileChecker::_group() const {
    const Carvosk* updater = Carvosk::Inst();
    return updater != nullptr ? updater->GetGroupMgr(_groupName) : nullptr;
}

std::shared_ptr<DownloadMgr> DMFileChecker::_defaultGroup() const {
    const Carvosk* updater = Carvosk::Inst();
    return updater != nullptr ? updater->GetGroupMgr(GroupMainHelper::DefaultGroupName) : nullptr;
}

// Asks whether the three lists exist, not whether they hold entries: an empty list still counts as
// produced.
bool DMFileChecker::IsNeedCheck() const {
    const auto group = _group();
    return group && group->toDelete && group->toUpdate && group->toDelAndUpdate;
}

bool DMFileChecker::IsNeedCheck(const std::string& fileName) const {
    const auto defaults = _defaultGroup();
    return defaults && defaults->FileDownloadState(fileName) == DownloadState::CheckToUpdate;
}

std::vector<std::string> DMFileChecker::GetCheckFileList() const {
    std::vector<std::string> names;
    const auto group = _group();
    const auto defaults = _defaultGroup();
    // Absent data gives an empty list, which DownloadCheckFile treats as nothing to fetch and
    // marks as finished.
    if (!group || !defaults || !group->GroupData() || !group->GroupData()->checkFileArr) {
        return names;
    }
    for (const std::string& name : *group->GroupData()->checkFileArr) {
        // A file whose fetch failed is fetched again by the retry, so the minimal set stays whole.
        const auto state = defaults->FileDownloadState(name);
        if (state == DownloadState::CheckToUpdate || state == DownloadState::UpdateFailure) {
            names.push_back(name);
        }
    }
    return names;
}

std::optional<std::vector<std::string>> DMFileChecker::GetCheckResList() const {
    const auto group = _group();
    // An empty check-file array counts as none, whereas check files that exist but list nothing
    // give an empty vector.
    if (!group || !group->GroupData() || !group->GroupData()->checkFileArr ||
        group->GroupData()->checkFileArr->empty()) {
        return std::nullopt;
    }
    std::vector<std::string> paths;
    std::set<std::string> seen;
    for (const std::string& name : *group->GroupData()->checkFileArr) {
        const std::string file = PathMgr::getAssetBundle(name);
        if (!PathMgr::FileExists(file)) {
            engine::Log::Info(prefs_texts::kCheckFileMissing + file);
            continue;
        }
        for (const std::string& line : PathMgr::ReadAllLines(file)) {
            std::string path = Trimmed(line);
            // The set keeps the first occurrence and the vector keeps the order: lines "b", "a",
            // "b " give "b", "a". The insert copies the path, so it has to come before the move.
            if (!path.empty() && seen.insert(path).second) {
                paths.push_back(std::move(path));
            }
        }
    }
    return paths;
}

// Returns copies of the entries, so a caller can change the group's lists while walking the
// result. Prefs::None, or a stored value outside the enum, forces nothing.
std::vector<HashFields> DMFileChecker::GetForceUpdateResList(Prefs prefs) const {
    std::vector<HashFields> forced;
    const auto group = _group();
    if (!group) {
        return forced;
    }
    if (prefs == Prefs::Min) {
        const auto listed = GetCheckResList();
        if (!listed || !group->toUpdate) {
            return forced;
        }
        for (const std::string& path : *listed) {
            if (group->FileDownloadState(path) != DownloadState::CheckToUpdate) {
                continue;
            }
            const auto entry =
                std::find_if(group->toUpdate->begin(), group->toUpdate->end(),
                             [&](const HashFields& e) { return !e.empty() && e[0] == path; });
            // A listed path without a toUpdate entry is dropped, since there are no hash fields to
            // download it by.
            if (entry != group->toUpdate->end()) {
                forced.push_back(*entry);
            }
        }
    } else if (prefs == Prefs::Max && group->toUpdate) {
        forced = *group->toUpdate;
    }
    return forced;
}

void DMFileChecker::CheckForceUpdateList() {
    if (_groupName == GroupMainHelper::DefaultGroupName) {
        return;
    }
    const std::vector<HashFields> forced = GetForceUpdateResList(GetPrefs());
    if (forced.empty()) {
        engine::Log::Info(prefs_texts::kSkipForceUpdate + _groupName);
        return;
    }
    const auto group = _group();
    if (!group || !group->toDelAndUpdate) {
        return;
    }
    // Paths already queued are collected first, so a forced file does not join them a second time:
    // with "a" queued and "a", "b" forced, only "b" is appended.
    std::set<std::string> present;
    for (const HashFields& entry : *group->toDelAndUpdate) {
        if (!entry.empty()) {
            present.insert(entry[0]);
        }
    }
    for (const HashFields& entry : forced) {
        if (!entry.empty() && present.count(entry[0]) == 0) {
            group->toDelAndUpdate->push_back(entry);
        }
    }
}

// Uses the passed choice instead of the stored one, so a panel can show a size before anything is
// saved. The default group ignores the flag and adds up its whole toUpdate list.
double DMFileChecker::GetUpdateResSizePreview(bool isMinPrefs) const {
    const auto group = _group();
    if (!group) {
        return 0;
    }
    double total = 0;
    if (_groupName == GroupMainHelper::DefaultGroupName) {
        if (group->toUpdate) {
            for (const HashFields& entry : *group->toUpdate) {
                total += SizeOf(entry, _groupName);
            }
        }
        return total;
    }
    std::set<std::string> counted;
    const auto count = [&](const HashFields& entry) {
        // A path in both lists counts once, with the size from toDelAndUpdate because that list is
        // walked first. With "a" of 10 queued and "a" of 10 plus "b" of 5 forced, the total is 15.
        if (!entry.empty() && counted.insert(entry[0]).second) {
            total += SizeOf(entry, _groupName);
        }
    };
    if (group->toDelAndUpdate) {
        std::for_each(group->toDelAndUpdate->begin(), group->toDelAndUpdate->end(), count);
    }
    const auto forced = GetForceUpdateResList(isMinPrefs ? Prefs::Min : Prefs::Max);
    std::for_each(forced.begin(), forced.end(), count);
    return total;
}

}  // namespace DramSel::CarvoskRuntime
