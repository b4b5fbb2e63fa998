#include "host/shell/web/WWWLoader.h"

#include <filesystem>
#include <utility>

#include "host/shell/paths/PathMgr.h"
#include "host/shell/web/WebTexts.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/net/WebRequest.h"

void WWWLoader::Register() {
    engine::ComponentRegistry::Register<WWWLoader>("WWWLoader");
}

void WWWLoader::Awake() {
    if (inst != nullptr) {
        engine::Log::Warning(web_texts::kWWWLoaderSingleton);
        return;
    }
    inst = this;
}

void WWWLoader::OnDestroy() {
    if (inst == this) {
        inst = nullptr;  // never leave the static pointing at a destroyed component
    }
}

void WWWLoader::LoadURL(const std::string& url, const BytesAction& onLoaded) {
    StartRoutine(LoadRoutine(url, onLoaded));
}

void WWWLoader::LoadStreamingAsset(const std::string& path, const BytesAction& onLoaded) {
    const std::string& root = engine::DeviceProfile::current().streamingAssetsPath;
    // The platform's join: an absolute `path` stands alone, an empty one leaves the root.
    const std::string joined = path.empty() ? root : (std::filesystem::path(root) / path).string();
    StartRoutine(LoadRoutine(joined, onLoaded));
}

void WWWLoader::LoadFile(const std::string& path, const BytesAction& onLoaded) {
    if (onLoaded.empty()) {
        throw engine::NullReferenceError("WWWLoader.LoadFile: onLoaded is required");
    }
    const std::string resolved = PathMgr::getAssetBundle(path);
    if (!PathMgr::FileExists(resolved)) {
        engine::Log::Warning(web_texts::kFileNotFound + resolved);
        onLoaded.Invoke(nullptr);
        return;
    }
    // A packaged file goes as the engine's packaged-asset location; a data-directory file is a
    // local file URL.
    if (resolved.starts_with(PathMgr::getStreamAssetsPath())) {
        StartRoutine(LoadRoutine(resolved, onLoaded));
    } else {
        StartRoutine(LoadRoutine(web_texts::kFileScheme + resolved, onLoaded));
    }
}

namespace {

// Takes a URL's entry out of the table when its routine is stopped before it delivers (its object
// deactivated), so later loads of that URL start a new request instead of waiting on a request
// nobody will finish. After the owner is gone there is no table left to tidy.
struct InFlightEntry {
    std::weak_ptr<engine::Object> owner;
    std::unordered_map<std::string, BytesAction>* table;
    const std::string* url;
    bool delivered = false;

    ~InFlightEntry() {
        if (auto alive = owner.lock(); alive && !delivered) {
            table->erase(*url);
        }
    }
};

}  // namespace

// Both steps before the first yield run inside the Load call (StartRoutine advances the routine
// once), so two calls in one frame always meet in the table.
engine::Routine WWWLoader::LoadRoutine(std::string url, BytesAction callback) {
    if (auto cached = cachedCallbacks.find(url); cached != cachedCallbacks.end()) {
        cached->second = cached->second + callback;
        co_return;
    }
    auto request = engine::WebRequest::Get(url);
    request->Send();
    cachedCallbacks[url] = callback;
    InFlightEntry entry{weak_from_this(), &cachedCallbacks, &url};
    co_yield request;

    if (!request->error().empty()) {
        engine::Log::Error(web_texts::kLoadError + url);
        engine::Log::Error(request->error());
    }
    auto stored = cachedCallbacks.find(url);
    if (stored == cachedCallbacks.end()) {
        co_return;  // only this routine removes its entry; nothing to deliver to
    }
    BytesAction merged = std::move(stored->second);
    cachedCallbacks.erase(stored);
    entry.delivered = true;
    auto bytes = std::make_shared<std::vector<uint8_t>>(request->data());
    request.reset();
    // An empty callback (every caller passed none) fails here, after its entry is gone.
    merged.Invoke(std::move(bytes));
}
