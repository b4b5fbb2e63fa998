/*
 * Creates one child object with a DownloadMgr per saved pack path, then serves lookups and passes
 * settings on by walking the resulting lists. Awake claims _inst before creating the groups and
 * gives both up if creation throws. _majorDownloadGroups is a subset of _allDownloadGroups chosen
 * by IsMajor, and BuildMajorGroups chooses it afresh. The CDN list is stored in each group but
 * read from the first, so SetCdnUrlList has to write it to all of them. DeleteCacheFiles is also
 * reachable through the debug cache-wipe slot.
 */
#include "host/patch/groups/Carvosk.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <system_error>

#include "host/patch/groups/DownloadMgr.h"
#include "host/patch/groups/GroupHelper.h"
#include "host/patch/groups/GroupMainHelper.h"
#include "host/patch/groups/GroupOtherHelper.h"
#include "host/patch/groups/GroupTexts.h"
#include "host/patch/groups/SaveData.h"
#include "host/patch/groups/VirtualPackData.h"
#include "host/shell/debug/DebugMgrCacheWipe.h"
#include "host/shell/paths/PathUtil.h"
#include "platform/assets/TextFile.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace DramSel::CarvoskRuntime {
namespace {

namespace fs = std::filesystem;

void ReplaceAll(std::string& text, const std::string& what) {
    // An empty text is found at every position and erases nothing, so the loop would never end.
    if (what.empty()) {
        return;
    }
    // The search goes on from the cut, so a match that forms across it from an earlier position
    // stays: taking "ab" out of "aabb" leaves "ab".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) {
        text.erase(at, what.size());
    }
}

// The editor path of a group's settings as a resource path: every occurrence of its extension
// (the last "." of its last component and what follows) and of "Assets/Resources/" goes. An
// entry without an extension loses only "Assets/Resources/".
std::string ResourcePathOf(std::string entry) {
    const size_t name = entry.find_last_of("/\\");
    const size_t dot = entry.rfind('.');
    // The dot must stand in the last component and have text after it: "a.b/c" and "pack." both
    // count as having no extension. "Assets/Resources/Packs/main.asset" loses ".asset" and then
    // the folder, giving "Packs/main".
    const bool hasExtension = dot != std::string::npos &&
                              (name == std::string::npos || dot > name) && dot + 1 < entry.size();
    if (hasExtension) {
        ReplaceAll(entry, entry.substr(dot));
    }
    ReplaceAll(entry, group_texts::kResourcesFolder);
    return entry;
}

// Either source is enough: the flag in the group's data or the checker's answer. A group with
// neither data nor checker is not major.
bool IsMajor(const DownloadMgr& group) {
    const auto& data = group.GroupData();
    return (data && data->isMajorRes) || (group.checker && group.checker->IsMaxPrefs());
}

const std::string& DataDirectory() {
    return PathUtil::GetInstance().persistentDataPath;
}

void RemoveFile(const fs::path& path) {
    std::error_code error;
    // remove returns false without an error when the path does not exist, so a file already gone
    // is no failure.
    if (!fs::remove(path, error) && error) {
        throw engine::IoError("cannot delete " + path.string() + ": " + error.message());
    }
}

void RemoveIfFile(const std::string& path) {
    if (engine::IsRegularFile(path)) {
        RemoveFile(path);
    }
}

}  // namespace

void Carvosk::Register() {
    engine::ComponentRegistry::Register<Carvosk>(kTypeName);
}

void Carvosk::Awake() {
    // A second component keeps out of the way: it creates no groups and leaves the first one's
    // registration alone.
    if (_inst != nullptr) {
        engine::Log::Warning(group_texts::kSingleton);
        return;
    }
    _inst = this;
    try {
        PathUtil::GetInstance();
        CreateAllDownloadMgr();
    } catch (const std::exception& error) {
        // Destroys the groups already listed, so that a failed wake does not leave a partial set
        // behind. The text is kept in wake_failure_ and the exception still reaches the caller.
        DropGroups();
        _inst = nullptr;
        wake_failure_ = error.what();
        throw;
    }
    wake_failure_.reset();
    // The slot holds a weak reference, so it does not keep this component alive. IsDestroyed is
    // asked as well, because a destroyed object can still be held by others.
    std::weak_ptr<engine::Object> self = weak_from_this();
    DebugMgrCacheWipe::SetSlot([self] {
        const auto alive = self.lock();
        if (alive && !alive->IsDestroyed()) {
            static_cast<Carvosk*>(alive.get())->DeleteCacheFiles();
        }
    });
}

void Carvosk::OnDestroy() {
    // A component turned away in Awake must not clear the slot that belongs to the registered one.
    if (_inst == this) {
        _inst = nullptr;
        DebugMgrCacheWipe::SetSlot({});
    }
}

void Carvosk::CreateAllDownloadMgr() {
    const SaveData saveData = SaveData::Load();
    for (const std::string& entry : saveData.packDataPathArr) {
        const std::string path = ResourcePathOf(entry);
        engine::Log::Info(group_texts::kCreateDownloadMgr + path);
        auto data = VirtualPackData::Load(path);
        // The name is read here because data is moved into the group a few lines below.
        auto object = engine::SceneObject::Create(data->groupName);
        object->transform()->SetParent(transform(), false);
        auto* added = object->AddComponent<DownloadMgr>();
        // AddComponent hands out a plain pointer; the lists need shared ownership, taken from the
        // component itself.
        auto group = std::static_pointer_cast<DownloadMgr>(added->shared_from_this());
        group->GroupData(std::move(data));
        group->cdnURLArr = std::make_shared<std::vector<std::string>>(saveData.cdnUrlList);
        // Must come before IsMajor, which consults the group's checker.
        group->SetDMFileChecker();
        if (IsMajor(*group)) {
            engine::Log::Info(group_texts::kAddMajorGroup + group->groupName());
            _majorDownloadGroups->push_back(group);
        }
        _allDownloadGroups->push_back(std::move(group));
    }
    GroupHelper::MoveGroupHashFromDefault(GroupMainHelper::PaintingGroupName);
    GroupHelper::MoveGroupHashFromDefault(GroupOtherHelper::MangaGroupName);
}

void Carvosk::DropGroups() {
    for (const auto& group : *_allDownloadGroups) {
        engine::Object::DestroyImmediate(group->sceneObject());
    }
    // New lists replace the old ones instead of clearing them, so whoever holds an earlier list
    // pointer keeps its content unchanged.
    _allDownloadGroups = std::make_shared<GroupList>();
    _majorDownloadGroups = std::make_shared<GroupList>();
}

void Carvosk::BuildMajorGroups() {
    auto major = std::make_shared<GroupList>();
    for (const auto& group : *_allDownloadGroups) {
        if (IsMajor(*group)) {
            engine::Log::Info(group_texts::kAddMajorGroup + group->groupName());
            major->push_back(group);
        }
    }
    // The finished list is swapped in whole; a loop over the earlier one is not disturbed.
    _majorDownloadGroups = std::move(major);
}

std::vector<std::string> Carvosk::GetOriginalCdnUrlList() const {
    // Reads the saved data again, so addresses set through SetCdnUrlList do not show here.
    return SaveData::Load().cdnUrlList;
}

std::vector<std::string> Carvosk::GetCdnUrlList() const {
    // The first group stands for all of them; with no group, or none set on it, the result is
    // empty.
    if (_allDownloadGroups->empty() || !_allDownloadGroups->front()->cdnURLArr) {
        return {};
    }
    return *_allDownloadGroups->front()->cdnURLArr;
}

void Carvosk::SetCdnUrlList(const std::vector<std::string>& cdnUrlList) {
    for (const std::string& address : cdnUrlList) {
        engine::Log::Info(address);
    }
    for (const auto& group : *_allDownloadGroups) {
        // Each group gets a vector of its own, so a later change through one group's pointer does
        // not reach the others.
        group->cdnURLArr = std::make_shared<std::vector<std::string>>(cdnUrlList);
    }
}

void Carvosk::SetSwitchPackageFlag(bool value) {
    for (const auto& group : *_allDownloadGroups) {
        group->switchPackageFlag = value;
    }
}

bool Carvosk::IsOnSwitchPackage() const {
    bool any = false;
    for (const auto& group : *_allDownloadGroups) {
        any = any || group->switchPackageFlag;
    }
    engine::Log::Info(std::string(group_texts::kSwitchPackageFlag) + (any ? "True" : "False"));
    return any;
}

std::shared_ptr<DownloadMgr> Carvosk::GetGroupMgr(const std::string& groupName) const {
    std::shared_ptr<DownloadMgr> found;
    // The loop does not stop at a match, so of several groups with the same name the last one is
    // returned.
    for (const auto& group : *_allDownloadGroups) {
        if (group->GroupData() && group->groupName() == groupName) {
            found = group;
        }
    }
    return found;
}

std::shared_ptr<DownloadMgr> Carvosk::GetGroupMgrByFilePath(const std::string& filePath) const {
    std::shared_ptr<DownloadMgr> found;
    for (const auto& group : *_allDownloadGroups) {
        const auto& data = group->GroupData();
        // An empty prefix would match every path and is skipped. When several prefixes match, list
        // order decides and not length: for "a/b/c", a group with "a/" that comes after one with
        // "a/b/" wins.
        if (data && !data->prefix.empty() && filePath.starts_with(data->prefix)) {
            found = group;
        }
    }
    // The default group can be absent too, so callers may still get null.
    return found ? found : GetGroupMgr(GroupMainHelper::DefaultGroupName);
}

bool Carvosk::IsAnyGroupNeedD() const {
    for (const auto& group : *_majorDownloadGroups) {
        if (group->NeedD()) {
            return true;
        }
    }
    return false;
}

void Carvosk::DeleteCacheVersion() {
    for (const auto& group : *_allDownloadGroups) {
        if (!group->localVersionFile) {
            continue;  // no version file of its own
        }
        const std::string path = DataDirectory() + "/" + *group->localVersionFile;
        engine::Log::Info(group_texts::kDeleteVersionFile + path);
        // A file that is not there is passed over; one that cannot be deleted throws and ends the
        // loop, leaving the later groups' files in place.
        RemoveIfFile(path);
    }
}

void Carvosk::DeleteCacheFiles() {
    // Failures end here as a log line, so the caller never sees them, and a wipe may stop with
    // part of the files deleted.
    try {
        WipeCache();
    } catch (const std::exception& error) {
        engine::Log::Error(error.what());
    }
}

// The prefix test runs on the path below "AssetBundles", so that a data folder whose own path
// holds a prefix's text is wiped like any other.
void Carvosk::WipeCache() {
    const fs::path root = fs::path(DataDirectory()) / "AssetBundles";
    std::error_code error;
    if (fs::is_directory(root, error)) {
        std::vector<std::string> prefixes;
        for (const auto& group : *_allDownloadGroups) {
            if (group->GroupData() && !group->GroupData()->prefix.empty()) {
                prefixes.push_back(group->GroupData()->prefix);
            }
        }
        // Paths are collected first and deleted after the walk, because removing entries while a
        // directory iterator runs may or may not show in what it still returns.
        std::vector<fs::path> doomed;
        fs::recursive_directory_iterator it(root, error);
        for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            // symlink_status does not follow links, so a link to a folder is handled as a file:
            // the link may go, its target stays.
            if (it->symlink_status().type() == fs::file_type::directory) {
                continue;
            }
            std::string relative = it->path().lexically_relative(root).generic_string();
            // Where a backslash is an ordinary character generic_string keeps it, so it is turned
            // here for the comparison with the prefixes.
            std::replace(relative.begin(), relative.end(), '\\', '/');
            bool claimed = false;
            for (const std::string& prefix : prefixes) {
                // The prefix may stand anywhere in the relative path: with "p/" as a prefix, both
                // "p/x" and "old/p/x" are kept.
                claimed = claimed || relative.find(prefix) != std::string::npos;
            }
            if (!claimed) {
                doomed.push_back(it->path());
            }
        }
        // A listing error is raised before the first deletion, so an incomplete walk removes
        // nothing.
        if (error) {
            throw engine::IoError("cannot list " + root.string() + ": " + error.message());
        }
        for (const fs::path& file : doomed) {
            RemoveFile(file);
        }
        // Looks only at the folders directly below root. One that still holds a subfolder, even an
        // empty one, is not empty and stays.
        std::vector<fs::path> empty;
        for (fs::directory_iterator sub(root, error); !error && sub != fs::directory_iterator();
             sub.increment(error)) {
            if (sub->symlink_status().type() == fs::file_type::directory &&
                fs::is_empty(sub->path(), error) && !error) {
                empty.push_back(sub->path());
            }
        }
        if (error) {
            throw engine::IoError("cannot list " + root.string() + ": " + error.message());
        }
        for (const fs::path& folder : empty) {
            // remove_all signals failure by returning the largest uintmax_t value, so that is
            // tested next to the error code.
            if (fs::remove_all(folder, error) == static_cast<std::uintmax_t>(-1) || error) {
                throw engine::IoError("cannot delete " + folder.string() + ": " + error.message());
            }
        }
    }
    if (_allDownloadGroups->empty()) {
        return;
    }
    // Only the first group's hash list and version file are deleted, and this happens even when
    // there is no AssetBundles folder.
    const DownloadMgr& first = *_allDownloadGroups->front();
    if (first.cachedHashPath) {
        RemoveIfFile(*first.cachedHashPath);
    }
    if (first.localVersionFile) {
        RemoveIfFile(DataDirectory() + "/" + *first.localVersionFile);
    }
}

}  // namespace DramSel::CarvoskRuntime
