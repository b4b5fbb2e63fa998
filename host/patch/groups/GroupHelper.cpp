/*
 * Looks groups up by name in the update system's instance and answers from what the group holds:
 * its update list, file states and two versions. In an update-list entry field 0 is the path and
 * field 1 the size; the size sums and the filter for script lists build on these single lookups.
 * Preferences go through a checker made for the call. Apart from storing a preference, the one
 * operation that writes is the move of hash lines out of the default group's list.
 */
#include "host/patch/groups/GroupHelper.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <lua.hpp>

#include "host/patch/groups/Carvosk.h"
#include "host/patch/groups/DownloadMgr.h"
#include "host/patch/groups/GroupMainHelper.h"
#include "host/patch/groups/GroupTexts.h"
#include "host/patch/hash/GroupHashList.h"
#include "host/patch/version/VersionMgr.h"
#include "platform/assets/RelativePath.h"
#include "platform/assets/TextFile.h"
#include "platform/core/Checkpoint.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/lua/LuaRef.h"
#include "platform/lua/LuaState.h"

namespace DramSel::CarvoskRuntime {
namespace {

// The whole field has to parse: "12" gives 12, while "12x" stops at the x and throws. The entry
// needs at least two fields, which both callers test first.
double SizeOf(const HashFields& entry, const std::string& group) {
    const std::string& field = entry[1];
    double size = 0;
    const char* end = field.data() + field.size();
    const auto result = std::from_chars(field.data(), end, size);
    if (field.empty() || result.ec != std::errc() || result.ptr != end) {
        throw engine::ArgumentError("the size field \"" + field + "\" of " + entry[0] +
                                    " in the update list of group " + group + " is no number");
    }
    return size;
}

// An element of a script table as text, as the runtime turns a script value into text.
std::optional<std::string> ElementText(lua_State* L, int idx) {
    // Booleans come out capitalised, unlike Lua's own tostring; a nil gives no text, so the caller
    // can skip it.
    switch (lua_type(L, idx)) {
        case LUA_TNIL:
            return std::nullopt;
        case LUA_TBOOLEAN:
            return lua_toboolean(L, idx) ? "True" : "False";
        case LUA_TSTRING:
        case LUA_TNUMBER: {
            lua_pushvalue(L, idx);  // a copy: the conversion of a number happens in place
            size_t length = 0;
            const char* text = lua_tolstring(L, -1, &length);
            std::string result(text, length);
            lua_pop(L, 1);
            return result;
        }
        default:
            return std::string(luaL_typename(L, idx));
    }
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

}  // namespace

std::shared_ptr<DownloadMgr> GroupHelper::GetGroupMgrByName(const std::string& name) {
    const Carvosk* updater = Carvosk::Inst();
    return updater != nullptr ? updater->GetGroupMgr(name) : nullptr;
}

std::shared_ptr<DMFileChecker> GroupHelper::GetCheckerByName(const std::string& name) {
    const auto group = GetGroupMgrByName(name);
    return group ? group->checker : nullptr;
}

double GroupHelper::GetSingleFileSize(const std::string& name, const std::string& fileName) {
    const auto group = GetGroupMgrByName(name);
    if (!group || !group->toUpdate) {
        return 0;
    }
    for (const HashFields& entry : *group->toUpdate) {
        if (!entry.empty() && entry[0] == fileName) {
            return entry.size() == 3 ? SizeOf(entry, name) : 0;
        }
    }
    return 0;
}

double GroupHelper::GetGroupSize(const std::string& name) {
    const auto group = GetGroupMgrByName(name);
    if (!group) {
        return 0;
    }
    // Zero would read as nothing to download, so a list that does not exist yet throws here,
    // unlike in GetSingleFileSize.
    if (!group->toUpdate) {
        throw engine::InvalidOperationError("the update list of group " + name +
                                            " does not exist before the group's check");
    }
    double total = 0;
    for (const HashFields& entry : *group->toUpdate) {
        // Two fields are enough here, whereas GetSingleFileSize wants exactly three: an entry of
        // just a path and size 10 adds 10 to this sum but gives 0 there.
        if (entry.size() >= 2) {
            total += SizeOf(entry, name);
        }
    }
    return total;
}

double GroupHelper::CalcSizeWithFileArr(const std::string& name,
                                        const std::vector<std::string>& fileArr) {
    // A repeated path counts again: with a of 10 and b of 5, the array a, b, a gives 25. Paths
    // outside the update list add 0.
    double total = 0;
    for (const std::string& file : fileArr) {
        total += GetSingleFileSize(name, file);
    }
    return total;
}

// Works on a temporary checker, not on the one that GetCheckerByName returns.
void GroupHelper::SetGroupPrefsByName(const std::string& name, DMFileChecker::Prefs prefs) {
    DMFileChecker(name).SavePrefs(prefs);
}

DMFileChecker::Prefs GroupHelper::GetGroupPrefsByName(const std::string& name) {
    return DMFileChecker(name).GetPrefs();
}

std::vector<std::string> GroupHelper::CreateArrByLuaFileList(const std::string& name,
                                                             const engine::LuaTable& luaFileTable) {
    std::vector<std::string> files;
    engine::LuaState* state = luaFileTable.state();
    if (state == nullptr) {
        throw engine::NullReferenceError("the script table of the file list has been released");
    }
    lua_State* L = state->L();
    luaFileTable.Push(L);
    // The index of the pushed table; both exits below cut the stack back to just under it, so the
    // script's stack keeps its height.
    const int table = lua_gettop(L);
    if (!lua_istable(L, table)) {
        lua_settop(L, table - 1);
        throw engine::ArgumentError("the file list is no script table");
    }
    const int length = static_cast<int>(lua_objlen(L, table));
    for (int i = 1; i <= length; ++i) {
        lua_rawgeti(L, table, i);
        std::optional<std::string> file = ElementText(L, -1);
        // The text is already a copy, so the element can leave the stack before VerifyFile runs.
        lua_pop(L, 1);
        if (file && VerifyFile(name, *file) &&
            std::find(files.begin(), files.end(), *file) == files.end()) {
            files.push_back(std::move(*file));
        }
    }
    lua_settop(L, table - 1);
    return files;
}

bool GroupHelper::VerifyFile(const std::string& name, const std::string& filePath) {
    const auto group = GetGroupMgrByName(name);
    if (!group) {
        return false;
    }
    // A file that is being downloaded or is finished is refused, as is one outside the update
    // list.
    const auto state = group->FileDownloadState(filePath);
    return state == DownloadState::UpdateFailure || state == DownloadState::CheckToUpdate;
}

bool GroupHelper::IsGroupVerLastest(const std::string& name) {
    const auto group = GetGroupMgrByName(name);
    // The local version must be known first, because two unknown versions would compare as equal
    // and pass for up to date.
    return group && group->localVersion && group->localVersion >= group->serverVersion;
}

bool GroupHelper::IsGroupWaitToUpdate(const std::string& name) {
    const auto group = GetGroupMgrByName(name);
    return group && group->toUpdate && !group->toUpdate->empty();
}

bool GroupHelper::IsGroupHasVer(const std::string& groupName) {
    const VersionMgr* versions = VersionMgr::Inst();
    return versions != nullptr && versions->IsGroupHasVer(groupName);
}

// The group's own list is written before the default list is rewritten, so a stop in between
// leaves the moved lines in both files and loses none.
void GroupHelper::MoveGroupHashFromDefault(const std::string& groupName) {
    const auto group = GetGroupMgrByName(groupName);
    const auto defaultGroup = GetGroupMgrByName(GroupMainHelper::DefaultGroupName);
    if (!group || !defaultGroup) {
        engine::Log::Warning(group_texts::kMoveGroupMissing +
                             (group ? GroupMainHelper::DefaultGroupName : groupName));
        return;
    }
    engine::Log::Info(group_texts::kStartMove + groupName);
    if (!group->cachedHashPath) {
        engine::Log::Warning(group_texts::kMoveNoHashFile + groupName);
    } else if (engine::IsRegularFile(*group->cachedHashPath)) {
        // An existing list is kept: writing the found lines over it would drop what it already
        // records.
        engine::Log::Info(group_texts::kHashExists);
        return;
    } else {
        // An unknown default path becomes empty text, which skips both branches below, so nothing
        // is read or written.
        const std::string defaultPath = defaultGroup->cachedHashPath.value_or("");
        engine::Log::Info(group_texts::kDefaultHashPath + defaultPath);
        if (!defaultPath.empty() && !engine::IsRegularFile(defaultPath)) {
            engine::Log::Info(group_texts::kDefaultHashMissing);
        } else if (!defaultPath.empty()) {
            std::vector<std::string> found;
            std::vector<std::string> rest;
            // The tested path is the text before the first comma, or the whole line without one:
            // "a/b,10,c" gives "a/b". Both vectors keep the file's order, and a line is moved only
            // after its target is chosen.
            for (std::string& line : GroupHashList::ReadFile(defaultPath)) {
                // A line whose path the path rule refuses stays behind; the check drops it.
                (line.starts_with(group->GroupData()->prefix) &&
                         engine::IsConfinedRelativePath(line.substr(0, line.find(',')))
                     ? found
                     : rest)
                    .push_back(std::move(line));
            }
            engine::Log::Info(group_texts::kFindLineCount + std::to_string(found.size()));
            // With no match no file is created, so a later call searches the default list again.
            if (!found.empty()) {
                engine::WriteFileAtomically(*group->cachedHashPath, Joined(found));
                engine::Log::Info(group_texts::kWriteFinish + *group->cachedHashPath);
                engine::Checkpoint(engine::checkpoint::kMoveAfterGroupList);
            }
            engine::Log::Info(group_texts::kDefaultLineCount + std::to_string(rest.size()));
            if (!rest.empty()) {
                engine::WriteFileAtomically(defaultPath, Joined(rest));
                engine::Log::Info(group_texts::kRewriteFinish + defaultPath);
            }
        }
    }
    engine::Log::Info(group_texts::kEndMove + groupName);
}

}  // namespace DramSel::CarvoskRuntime
