/*
 * Turns a JSON settings asset into a configuration and answers texture lookups by character name,
 * part key and expression index. FromAsset parses the asset and shares the result, infoList holds
 * the entries in order, and infoDict is an index derived from that list. Lookups reach infoDict
 * through GetInfoDict, which calls Refresh first, so an edit only has to set `dirty` and the next
 * lookup pays for the rebuild. Code that changes infoList directly, or the chara, part or index of
 * a listed entry, must call Dirty itself, or lookups go on answering from the old index.
 */
#include "host/present/facial/CharacterExpTexConfig.h"

#include <nlohmann/json.hpp>
#include <unordered_map>

#include "host/present/facial/FacialTexts.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SettingsAsset.h"
#include "platform/assets/Sprite.h"
#include "platform/core/Errors.h"
#include "platform/core/FiniteFloat.h"
#include "platform/core/Log.h"
#include "platform/render/Texture2D.h"

namespace FacialExpression {
namespace {

// Does not return, so callers use a value right after its check without an else branch.
[[noreturn]] void Bad(const engine::SettingsAsset& asset, const std::string& what) {
    throw engine::ArgumentError("expression configuration \"" + asset.name() + "\": " + what);
}

// Only a missing or null key takes the fallback; an empty string that is present is kept. A
// document with "commonName": "" therefore switches common lookups off, because GetInfo answers
// null for an empty name.
std::string Text(const nlohmann::json& data, const char* key, const engine::SettingsAsset& asset,
                 std::string fallback) {
    auto it = data.find(key);
    if (it == data.end() || it->is_null()) {
        return fallback;
    }
    if (!it->is_string()) {
        Bad(asset, std::string("\"") + key + "\" must be a string");
    }
    return it->get<std::string>();
}

// Missing fields are not errors: the names become empty and the index stays 0. Whether such an
// entry is usable is left to ExpTexInfo::IsValid.
std::shared_ptr<ExpTexInfo> ReadEntry(const nlohmann::json& entry,
                                      const engine::SettingsAsset& asset, size_t at) {
    const std::string where = "entry " + std::to_string(at);
    if (entry.is_null()) {
        return nullptr;  // an empty slot
    }
    if (!entry.is_object()) {
        Bad(asset, where + " must be an object or null");
    }
    auto info = std::make_shared<ExpTexInfo>();
    info->chara = Text(entry, "chara", asset, "");
    info->part = Text(entry, "part", asset, "");
    if (auto it = entry.find("index"); it != entry.end()) {
        // The range is tested in 64 bits before narrowing, so 2147483648 is refused instead of
        // wrapping to a negative index. Both 3.0 and null are refused too, while -1 passes here
        // and is only marked invalid by IsValid.
        if (!it->is_number_integer() || it->get<int64_t>() < INT32_MIN ||
            it->get<int64_t>() > INT32_MAX) {
            Bad(asset, where + ": \"index\" must be a 32-bit integer");
        }
        info->index = static_cast<int32_t>(it->get<int64_t>());
    }
    if (auto it = entry.find("st"); it != entry.end()) {
        float v[4];
        if (!it->is_array() || it->size() != 4) {
            Bad(asset, where + ": \"st\" must be [x, y, z, w]");
        }
        for (size_t i = 0; i < 4; ++i) {
            // The type is checked first because get<double>() on a string would throw the JSON
            // library's own error, which does not name the asset.
            auto number =
                (*it)[i].is_number() ? engine::FiniteFloat((*it)[i].get<double>()) : std::nullopt;
            if (!number) {
                Bad(asset, where + ": \"st\" must hold finite numbers");
            }
            v[i] = *number;
        }
        info->st = engine::Vector4(v[0], v[1], v[2], v[3]);
    }
    // The texture by its resources path; one that does not load is no texture.
    const std::string tex = Text(entry, "tex", asset, "");
    if (!tex.empty()) {
        info->tex = engine::Handle<engine::Object>(engine::Resources::Load<engine::Texture2D>(tex));
    }
    return info;
}

}  // namespace

std::shared_ptr<CharacterExpTexConfig> CharacterExpTexConfig::FromAsset(
    const engine::SettingsAsset& asset) {
    // Weak pointers, so this table never keeps a configuration alive; its holders do. Expired
    // entries are dropped on each call to keep the table from growing.
    static std::unordered_map<int32_t, std::weak_ptr<CharacterExpTexConfig>> made;
    std::erase_if(made, [](const auto& entry) { return entry.second.expired(); });
    if (auto found = made.find(asset.GetInstanceID()); found != made.end()) {
        // A destroyed configuration can still be held by someone, so lock() alone is not enough.
        // It counts as a miss here and its table entry is overwritten below.
        if (auto config = found->second.lock(); config && !config->IsDestroyed()) {
            return config;
        }
    }
    const nlohmann::json& data = asset.data();
    if (!data.is_object()) {
        Bad(asset, "must be a JSON object");
    }
    auto config = std::make_shared<CharacterExpTexConfig>();
    config->set_name(asset.name());
    config->characterName = Text(data, "characterName", asset, "");
    config->commonName = Text(data, "commonName", asset, texts::kDefaultCommonName);
    config->gameMode = Text(data, "gameMode", asset, texts::kDefaultGameMode);
    config->assetPathFormatString =
        Text(data, "assetPathFormatString", asset, texts::kAssetPathFormat);
    config->abPathFormatString = Text(data, "abPathFormatString", asset, texts::kBundlePathFormat);
    if (auto list = data.find("infoList"); list != data.end() && !list->is_null()) {
        if (!list->is_array()) {
            Bad(asset, "\"infoList\" must be an array");
        }
        for (size_t i = 0; i < list->size(); ++i) {
            config->infoList.push_back(ReadEntry((*list)[i], asset, i));
        }
    }
    // Stored only after the whole document was read, so an exception above leaves no half-filled
    // configuration to be found later.
    made[asset.GetInstanceID()] = config;
    return config;
}

// Needs no rebuild: the lookup is keyed by each entry's own `chara`, and these names only choose
// which key GetInfo asks for. Both path formats return to the defaults, replacing any that the
// asset supplied.
void CharacterExpTexConfig::InitializeCharacterExpStrings(std::string characterName_,
                                                          std::string commonName_,
                                                          std::string gameMode_) {
    characterName = std::move(characterName_);
    commonName = std::move(commonName_);
    gameMode = std::move(gameMode_);
    assetPathFormatString = texts::kAssetPathFormat;
    abPathFormatString = texts::kBundlePathFormat;
}

const std::string& CharacterExpTexConfig::GetCharacterName(bool common) const {
    return common ? commonName : characterName;
}

std::string CharacterExpTexConfig::GetAssetPath(const ExpTexInfo& info) const {
    return info.GetPath(assetPathFormatString, gameMode);
}

std::string CharacterExpTexConfig::GetABPath(const ExpTexInfo& info) const {
    return info.GetABPath(abPathFormatString, gameMode);
}

// For entries with the same character, part and index the first in list order wins. With A and
// then B both at ("Hero", "Eye", 1), A stays in the lookup, and B is skipped with an error that
// prints A. The lookup shares its entries with infoList, so a changed `st` is seen through both.
void CharacterExpTexConfig::BuildLookup() {
    if (infoDict) {
        infoDict->clear();
    } else {
        infoDict.emplace();
    }
    ++lookup_builds_;
    for (const auto& info : infoList) {
        if (!info) {
            continue;
        }
        IndexMap& indices = (*infoDict)[info->chara][info->part];
        if (auto held = indices.find(info->index); held != indices.end()) {
            engine::Log::Error(std::string(texts::kDuplicateTex) + held->second->ToString());
            continue;
        }
        indices.emplace(info->index, info);
    }
}

void CharacterExpTexConfig::Refresh() {
    if (dirty || !infoDict) {
        BuildLookup();
    }
    dirty = false;
}

// The pointer leads into infoDict, and the next rebuild invalidates it. Do not keep it across an
// edit followed by another lookup.
const CharacterExpTexConfig::IndexMap* CharacterExpTexConfig::GetInfoDict(const std::string& chara,
                                                                          const std::string& part) {
    Refresh();
    auto character = infoDict->find(chara);
    if (character == infoDict->end()) {
        return nullptr;
    }
    auto parts = character->second.find(part);
    return parts == character->second.end() ? nullptr : &parts->second;
}

// Returns a separate vector that stays usable after a rebuild. It leaves out duplicates that
// BuildLookup skipped, and it is not empty when present, since an index map is created only to
// receive an entry.
std::optional<std::vector<std::shared_ptr<ExpTexInfo>>> CharacterExpTexConfig::GetInfoList(
    const std::string& chara, const std::string& part) {
    const IndexMap* indices = GetInfoDict(chara, part);
    if (indices == nullptr) {
        return std::nullopt;
    }
    std::vector<std::shared_ptr<ExpTexInfo>> list;
    for (const auto& [index, info] : *indices) {  // the map keeps the indices ascending
        list.push_back(info);
    }
    return list;
}

std::shared_ptr<ExpTexInfo> CharacterExpTexConfig::GetInfo(bool common, const std::string& part,
                                                           int32_t index) {
    return GetInfo(GetCharacterName(common), part, index);
}

// A miss is final: the character's own name does not fall back to the common one, so a caller
// wanting both must ask twice.
std::shared_ptr<ExpTexInfo> CharacterExpTexConfig::GetInfo(const std::string& name,
                                                           const std::string& part, int32_t index) {
    if (name.empty()) {
        return nullptr;
    }
    const IndexMap* indices = GetInfoDict(name, part);
    if (indices == nullptr) {
        return nullptr;
    }
    auto found = indices->find(index);
    return found == indices->end() ? nullptr : found->second;
}

// An entry already listed gets only the new `st` and keeps its texture. A new one starts without a
// texture, so ClearInvalidInfo would remove it until `tex` is set.
void CharacterExpTexConfig::AddInfo(bool common, const std::string& part, int32_t index,
                                    const engine::Vector4& st) {
    Refresh();
    if (auto found = GetInfo(common, part, index)) {
        found->st = st;
    } else {
        auto info = std::make_shared<ExpTexInfo>();
        info->chara = GetCharacterName(common);
        info->part = part;
        info->index = index;
        info->st = st;
        infoList.push_back(std::move(info));
    }
    dirty = true;
}

// A new entry is stored as the same object, not a copy, so the caller's later changes reach the
// list. If the key is already listed, only `st` is taken over from the argument.
void CharacterExpTexConfig::AddInfo(const std::shared_ptr<ExpTexInfo>& info) {
    if (!info) {
        throw engine::NullReferenceError();
    }
    Refresh();
    if (auto found = GetInfo(info->chara, info->part, info->index)) {
        found->st = info->st;
    } else {
        infoList.push_back(info);
    }
    dirty = true;
}

void CharacterExpTexConfig::ClearInvalidInfo() {
    // Going backwards keeps the positions still to be visited unchanged by an erase. The test
    // comes before the decrement, so size 3 visits 2, 1, 0 and an empty list visits nothing,
    // without the unsigned counter wrapping inside the loop.
    for (size_t i = infoList.size(); i-- > 0;) {
        if (!infoList[i] || !infoList[i]->IsValid()) {
            infoList.erase(infoList.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    dirty = true;
}

}  // namespace FacialExpression
