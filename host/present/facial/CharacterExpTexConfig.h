// A character's expression configuration, a settings asset: the ordered list of texture entries
// and the three-level lookup (character name, part key, expression index) built from it on first
// use and rebuilt after an edit. Documented with its JSON form in docs/characters.md.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/present/facial/ExpTexInfo.h"
#include "platform/core/Object.h"
#include "platform/core/Vector4.h"

namespace engine {
class SettingsAsset;
}

namespace FacialExpression {

class CharacterExpTexConfig : public engine::Object {
public:
    using IndexMap = std::map<int32_t, std::shared_ptr<ExpTexInfo>>;
    using InfoDict = std::map<std::string, std::map<std::string, IndexMap>>;

    // The configuration of a settings asset (docs/characters.md); the same object for the same
    // live asset. ArgumentError for a document of the wrong shape, naming the asset.
    static std::shared_ptr<CharacterExpTexConfig> FromAsset(const engine::SettingsAsset& asset);

    std::vector<std::shared_ptr<ExpTexInfo>> infoList;  // null: an empty slot
    bool dirty = false;
    std::string assetPathFormatString;
    std::string abPathFormatString;
    std::string characterName;
    std::string commonName;
    std::string gameMode;

    void InitializeCharacterExpStrings(std::string characterName_,
                                       std::string commonName_ = "Common",
                                       std::string gameMode_ = "Vidi3Z");
    const std::string& GetCharacterName(bool common) const;
    std::string GetAssetPath(const ExpTexInfo& info) const;
    std::string GetABPath(const ExpTexInfo& info) const;

    // Rebuilds the lookup when it is dirty or was never built, then clears `dirty`.
    void Refresh();
    void Dirty() { dirty = true; }
    // The index map of a character and part, or null.
    const IndexMap* GetInfoDict(const std::string& chara, const std::string& part);
    // Those entries sorted by index, or nothing when there is no such map.
    std::optional<std::vector<std::shared_ptr<ExpTexInfo>>> GetInfoList(const std::string& chara,
                                                                        const std::string& part);
    // Under the common or the character's own name; null when that name is empty or nothing is
    // listed.
    std::shared_ptr<ExpTexInfo> GetInfo(bool common, const std::string& part, int32_t index);
    std::shared_ptr<ExpTexInfo> GetInfo(const std::string& name, const std::string& part,
                                        int32_t index);
    // (A text literal would otherwise take the flag overload.)
    std::shared_ptr<ExpTexInfo> GetInfo(const char* name, const std::string& part, int32_t index) {
        return GetInfo(std::string(name), part, index);
    }

    void AddInfo(bool common, const std::string& part, int32_t index, const engine::Vector4& st);
    void AddInfo(const std::shared_ptr<ExpTexInfo>& info);
    // Removes empty slots and entries that are not valid, last to first.
    void ClearInvalidInfo();

    // How many times the lookup was built (tests read it).
    int lookupBuilds() const { return lookup_builds_; }

private:
    void BuildLookup();

    std::optional<InfoDict> infoDict;
    int lookup_builds_ = 0;
};

}  // namespace FacialExpression
