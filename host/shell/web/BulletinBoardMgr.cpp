#include "host/shell/web/BulletinBoardMgr.h"

#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "host/shell/web/WebTexts.h"
#include "platform/assets/JsonDocument.h"
#include "platform/assets/Sprite.h"
#include "platform/assets/TextFile.h"
#include "platform/assets/TextureLoading.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/net/WebRequest.h"
#include "platform/render/Texture2D.h"

namespace fs = std::filesystem;

namespace {

constexpr float kPollSeconds = 0.1f;
constexpr int kBlankTextureSide = 8;

// The file a picture is kept under: the last path segment of its URL, the query cut off, so
// "pic.png?v=1" and "pic.png?v=2" share one file.
std::string PicFileName(std::string_view url) {
    url = url.substr(0, url.find('?'));
    const size_t slash = url.rfind('/');
    return std::string(slash == std::string_view::npos ? url : url.substr(slash + 1));
}

// Key, version and file name come from server data and become path parts: none may hold a
// separator, a drive or stream colon, a parent step or a NUL.
bool IsPlainName(std::string_view name) {
    constexpr std::string_view kForbidden("/\\:\0", 4);
    return name.find_first_of(kForbidden) == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

// A file name must also name a file: not empty (a URL ending in "/") and not the folder itself.
bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && IsPlainName(name);
}

// As the engine's image load into a fresh 8 x 8 texture: the picture when it decodes, the
// untouched texture otherwise.
std::shared_ptr<engine::Texture2D> DecodeOrBlank(std::span<const uint8_t> bytes,
                                                 std::string_view what) {
    try {
        return engine::DecodeTexture(bytes, what);
    } catch (const engine::AssetFormatError&) {
        return std::make_shared<engine::Texture2D>(kBlankTextureSide, kBlankTextureSide);
    }
}

// Only a file goes: a folder in the picture's place is left alone.
void RemovePictureFile(const std::string& path) {
    if (engine::IsRegularFile(path)) {
        std::error_code ignored;
        fs::remove(path, ignored);
    }
}

}  // namespace

void BulletinBoardMgr::Awake() {
    if (_inst != nullptr) {
        return;  // the first instance stays, without a warning
    }
    _inst = this;
    _cacheFilePath =
        engine::DeviceProfile::current().persistentDataPath + "/" + web_texts::kCacheFolder;
    fs::create_directories(_cacheFilePath);
    engine::Log::Info(web_texts::kCacheFile + _cacheFilePath);
    _loaderDic.clear();
}

void BulletinBoardMgr::OnDestroy() {
    if (_inst == this) {
        _inst = nullptr;  // never leave the static pointing at a destroyed component
    }
}

std::string BulletinBoardMgr::GetCacheFolderName(const std::string& noticeKey,
                                                 const std::string& version) {
    return web_texts::kNoticeFolderPrefix + noticeKey + "_" + version;
}

std::shared_ptr<PicLoader> BulletinBoardMgr::FindLoader(const std::string& url) const {
    auto it = _loaderDic.find(url);
    return it == _loaderDic.end() ? nullptr : it->second;
}

void BulletinBoardMgr::GetTexture(const std::string& noticeKey, const std::string& version,
                                  const std::string& url, const TextureAction& callBack) {
    if (callBack.empty()) {
        throw engine::NullReferenceError("BulletinBoardMgr.GetTexture: callBack is required");
    }
    if (_cacheFilePath.empty()) {
        throw engine::InvalidOperationError("BulletinBoardMgr: this instance is not the manager");
    }
    const std::string fileName = PicFileName(url);
    if (!IsPlainName(noticeKey) || !IsPlainName(version) || !IsPlainFileName(fileName)) {
        engine::Log::Error(web_texts::kUnsafePicturePath + noticeKey + " | " + version + " | " +
                           url);
        callBack.Invoke(nullptr);
        return;
    }
    const std::string folder = _cacheFilePath + "/" + GetCacheFolderName(noticeKey, version);
    const std::string filePath = folder + "/" + fileName;
    if (engine::IsRegularFile(filePath)) {
        const std::vector<uint8_t> bytes = engine::ReadFileBytes(filePath);
        callBack.Invoke(DecodeOrBlank(bytes, filePath));
        return;
    }
    fs::create_directories(folder);
    StartRoutine(DownloadPic(filePath, url, callBack));
}

void BulletinBoardMgr::GetSprite(const std::string& noticeKey, const std::string& version,
                                 const std::string& url, const SpriteAction& callBack) {
    if (callBack.empty()) {
        throw engine::NullReferenceError("BulletinBoardMgr.GetSprite: callBack is required");
    }
    auto toSprite = [callBack, url](std::shared_ptr<engine::Texture2D> texture) {
        if (!texture) {
            callBack.Invoke(nullptr);
            return;
        }
        const engine::Rect whole(0.0f, 0.0f, static_cast<float>(texture->width()),
                                 static_cast<float>(texture->height()));
        auto sprite = std::make_shared<engine::Sprite>(std::move(texture), whole,
                                                       engine::Vector2(0.0f, 0.0f), 100.0f);
        sprite->set_name(url);
        callBack.Invoke(std::move(sprite));
    };
    GetTexture(noticeKey, version, url, TextureAction::FromFunctor(std::move(toSprite), this));
}

void BulletinBoardMgr::StopLoader(const std::string& url) {
    auto it = _loaderDic.find(url);
    if (it == _loaderDic.end()) {
        return;
    }
    it->second->Destroy();
    _loaderDic.erase(it);
}

void BulletinBoardMgr::ClearCache(const std::vector<std::string>& noticeKeyList,
                                  const std::vector<std::string>& versionList) {
    if (versionList.size() < noticeKeyList.size()) {
        throw engine::ArgumentError(web_texts::kVersionListTooShort);
    }
    std::vector<fs::path> doomed;
    std::error_code error;
    for (fs::directory_iterator it(_cacheFilePath, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code typeError;
        if (!it->is_directory(typeError)) {
            continue;
        }
        const std::string name = it->path().filename().string();
        bool listed = false;
        for (size_t i = 0; i < noticeKeyList.size() && !listed; ++i) {
            listed = name == GetCacheFolderName(noticeKeyList[i], versionList[i]);
        }
        if (!listed) {
            doomed.push_back(it->path());
        }
    }
    for (const fs::path& folder : doomed) {
        std::error_code removeError;
        fs::remove_all(folder, removeError);
        if (removeError) {
            engine::Log::Error(web_texts::kClearCacheFailed + folder.string() + ": " +
                               removeError.message());
        } else {
            engine::Log::Info(web_texts::kClearCacheFile + folder.string());
        }
    }
}

// Polls the loader every 0.1 s. A download that succeeded is written to a temporary file in the
// notice folder and renamed into place, so a picture file is always whole; a failed one leaves
// no file. A loader destroyed meanwhile (StopLoader) ends the routine without a call back.
engine::Routine BulletinBoardMgr::DownloadPic(std::string filePath, std::string url,
                                              TextureAction callBack) {
    auto loader = std::make_shared<PicLoader>(url);
    _loaderDic[url] = loader;
    while (!loader->IsDispose() && !loader->IsDown()) {
        co_yield engine::Yield::Seconds(kPollSeconds);
    }
    if (loader->IsDispose()) {
        co_return;
    }
    const engine::WebRequest& www = *loader->www();
    std::string failure;
    if (!www.error().empty()) {
        failure = web_texts::kDownloadError + url;
    } else {
        try {
            engine::WriteFileAtomically(filePath, www.data());
        } catch (const std::exception& error) {
            failure =
                web_texts::kWriteFailedHead + filePath + web_texts::kWriteFailedTail + error.what();
        }
    }
    if (!failure.empty()) {
        engine::Log::Info(failure);
        RemovePictureFile(filePath);
        callBack.Invoke(nullptr);
        co_return;
    }
    auto texture = DecodeOrBlank(www.data(), url);
    // The loader goes and the entry is removed after the call back, also when it throws; the
    // reference keeps this manager's table alive if the call back destroys the manager.
    struct Finish {
        std::shared_ptr<engine::Object> keepAlive;
        BulletinBoardMgr& manager;
        PicLoader& loader;
        const std::string& url;
        ~Finish() {
            loader.Destroy();
            manager._loaderDic.erase(url);
        }
    } finish{shared_from_this(), *this, *loader, url};
    callBack.Invoke(std::move(texture));
}
