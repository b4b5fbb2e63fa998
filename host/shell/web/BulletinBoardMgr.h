// The notice-picture manager: fetches the pictures of the game's notices and keeps them on disk,
// one folder per notice version under "imgCache" in the persistent data folder, so a picture is
// downloaded once per version. Keys, versions and URLs come from server data: a name that would
// lead out of its folder is refused before anything is read, written or requested.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/shell/web/PicLoader.h"
#include "host/shell/web/WebCallbacks.h"
#include "platform/core/Component.h"

class BulletinBoardMgr : public engine::Component {
public:
    // The instance registered when its component woke; null before.
    static BulletinBoardMgr* Inst() { return _inst; }

    void Awake() override;
    void OnDestroy() override;

    // From disk inside the call, or after a download in a later frame; null when the picture
    // could not be had. Throws NullReferenceError when `callBack` is empty.
    void GetTexture(const std::string& noticeKey, const std::string& version,
                    const std::string& url, const TextureAction& callBack);
    // GetTexture, then a sprite over the whole texture (pivot bottom left, 100 pixels per unit)
    // named after `url`.
    void GetSprite(const std::string& noticeKey, const std::string& version, const std::string& url,
                   const SpriteAction& callBack);
    void StopLoader(const std::string& url);
    // Deletes every folder of the cache folder that belongs to none of the pairs (key i,
    // version i); empty lists delete them all. Throws ArgumentError when versionList is shorter
    // than noticeKeyList.
    void ClearCache(const std::vector<std::string>& noticeKeyList,
                    const std::vector<std::string>& versionList);

    static std::string GetCacheFolderName(const std::string& noticeKey, const std::string& version);

    const std::string& cacheFilePath() const { return _cacheFilePath; }
    // The loader stored for a URL, or null.
    std::shared_ptr<PicLoader> FindLoader(const std::string& url) const;

private:
    engine::Routine DownloadPic(std::string filePath, std::string url, TextureAction callBack);

    static inline BulletinBoardMgr* _inst = nullptr;
    std::string _cacheFilePath;
    // URL -> the latest loader started for it.
    std::unordered_map<std::string, std::shared_ptr<PicLoader>> _loaderDic;
};
