/*
 * Shows one picture of a list on the update screen and swaps it on a button press. Awake binds the
 * image and the button and reads the list if the ResourceMgr is there already; otherwise Start
 * reads it. Start then shows a random entry synchronously and connects the press to ChangeBg.
 * ChangeBg steps the shared index and takes the sprite from the `sprites` cache or loads its
 * bundle asynchronously, with loadState admitting one load at a time.
 */
#include "host/patch/updatebg/HotUpdateBgSwitcher.h"

#include <exception>

#include "host/patch/ui/PanelTemplate.h"
#include "host/shell/paths/PathMgr.h"
#include "host/shell/resources/ResourceMgr.h"
#include "platform/assets/SettingsAsset.h"
#include "platform/assets/Sprite.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/AspectRatioFitter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace {

constexpr const char* kBgChild = "bg";
constexpr const char* kSetBgFailed = "set update bg failed";

ResourceMgr& Resources() {
    ResourceMgr* resources = ResourceMgr::Inst();
    if (resources == nullptr) {
        throw engine::NullReferenceError("HotUpdateBgSwitcher needs the start scene's ResourceMgr");
    }
    return *resources;
}

bool BundleExists(const std::string& path) {
    return PathMgr::FileExists(PathMgr::getAssetBundle(path));
}

// The bundle's first asset as T, the bundle reference given back at once and the bundle kept.
template <class T>
std::shared_ptr<T> FirstAsset(const std::shared_ptr<engine::AssetBundle>& bundle) {
    // A null bundle becomes a null asset, and the cast below also gives null for an asset of
    // another type, so callers need to test only the one result.
    if (!bundle) {
        return nullptr;
    }
    return std::dynamic_pointer_cast<T>(
        Resources().LoadAssetSync(bundle, "", &engine::AssetTypeOf<T>::value, true, false));
}

}  // namespace

void HotUpdateBgSwitcher::Register() {
    engine::ComponentRegistry::Register<HotUpdateBgSwitcher>(kTypeName);
}

void HotUpdateBgSwitcher::Awake() {
    sprites.clear();
    bgImage = engine::HandleOf(
        &PanelTemplate::Part<engine::Image>(*transform(), kBgChild, kTypeName, "Image"));
    // The start scene may wake the resource manager after this panel: the list is then read
    // when the switcher starts, after every wake.
    if (ResourceMgr::Inst() != nullptr) {
        LoadList();
    }
    // The button is looked up on the image's own scene object; Start tests changeBtn before it
    // connects a press.
    changeBtn = engine::HandleOf(bgImage->sceneObject()->GetComponent<engine::Button>());
}

void HotUpdateBgSwitcher::LoadList() {
    // Set before any work, so a missing bundle or a malformed list counts as read and Start does
    // not try again.
    list_read_ = true;
    if (!BundleExists(bgInfoPath)) {
        return;
    }
    // A throw in here leaves bgInfoList empty, which Start, ShowStartBg and ChangeBg treat as
    // having no pictures.
    try {
        auto bundle = Resources().loadAssetBundleSync(bgInfoPath);
        if (auto asset = FirstAsset<engine::SettingsAsset>(bundle)) {
            bgInfoList = BgInfoList::FromAsset(*asset);
        }
    } catch (const std::exception& error) {
        engine::Log::Warning(std::string(bgInfoPath) + ": " + error.what());
    }
}

void HotUpdateBgSwitcher::Start() {
    if (!list_read_) {
        LoadList();
    }
    ShowStartBg();
    if (bgInfoList && !bgInfoList->bgList.empty() && changeBtn) {
        // The listener holds a weak reference, so a press that arrives after the switcher is gone
        // does nothing.
        const WeakRef<HotUpdateBgSwitcher> self(this);
        changeBtn->onClick()->AddListener(engine::Callback<void()>::FromFunctor(
            [self] {
                if (HotUpdateBgSwitcher* switcher = self.get()) {
                    switcher->ChangeBg();
                }
            },
            this));
    }
}

void HotUpdateBgSwitcher::OnDestroy() {
    sprites.clear();
    // Tells the callback of a load still in flight to return without touching the image or the
    // cache.
    isExit = true;
}

void HotUpdateBgSwitcher::set_bgIndex(int value) {
    // Stepping past the end wraps around: with 3 pictures, ChangeBg at index 2 asks for 3, which
    // is outside the list, and 0 is stored.
    const bool inList =
        bgInfoList && value >= 0 && static_cast<size_t>(value) < bgInfoList->bgList.size();
    bg_index_ = inList ? value : 0;
}

std::string HotUpdateBgSwitcher::BundlePath() const {
    return std::string(bgPath) + "/" + bgInfoList->GetBgNameByindex(bg_index_);
}

void HotUpdateBgSwitcher::ShowStartBg() {
    if (!bgInfoList || bgInfoList->bgList.empty()) {
        return;
    }
    try {
        set_bgIndex(engine::Random::Range(0, static_cast<int32_t>(bgInfoList->bgList.size())));
        const std::string path = BundlePath();
        // The index chosen above is kept even when its bundle is absent, so the first press goes
        // on to the entry after it.
        if (!BundleExists(path)) {
            return;
        }
        auto sprite = FirstAsset<engine::Sprite>(Resources().loadAssetBundleSync(path));
        if (!sprite) {
            throw engine::NullReferenceError("the bundle \"" + path + "\" holds no picture");
        }
        sprites[path] = sprite;
        ShowBg(sprite);
    } catch (const std::exception& error) {
        engine::Log::Info(kSetBgFailed);
        engine::Log::Warning(error.what());
    }
}

void HotUpdateBgSwitcher::ChangeBg() {
    if (loadState == BgUpdateState::LOADING || !bgInfoList || bgInfoList->bgList.empty()) {
        return;
    }
    // Set before the request, so presses during the load return at the test above. The cached path
    // resets it itself; the loading path leaves that to the callback.
    loadState = BgUpdateState::LOADING;
    set_bgIndex(bg_index_ + 1);
    const std::string path = BundlePath();
    if (auto known = sprites.find(path); known != sprites.end()) {
        ShowBg(known->second);
        loadState = BgUpdateState::IDLE;
        return;
    }
    const WeakRef<HotUpdateBgSwitcher> self(this);
    // A picture that cannot be loaded returns the switcher to IDLE, so later presses still work.
    Resources().loadAssetBundleAsync(
        path,
        AssetBundleCallback::FromFunctor(
            [self, path](std::shared_ptr<engine::AssetBundle> bundle) {
                HotUpdateBgSwitcher* switcher = self.get();
                if (switcher == nullptr || switcher->isExit) {
                    return;
                }
                // Reset before FirstAsset, which can throw through Resources(), so an error there
                // does not block later presses.
                switcher->loadState = BgUpdateState::IDLE;
                auto sprite = FirstAsset<engine::Sprite>(bundle);
                if (!sprite) {
                    engine::Log::Warning("HotUpdateBgSwitcher: no picture in \"" + path + "\"");
                    return;
                }
                switcher->ShowBg(sprite);
                switcher->sprites[path] = sprite;
            },
            this));
}

void HotUpdateBgSwitcher::ShowBg(const std::shared_ptr<engine::Sprite>& sprite) {
    engine::Image* image = bgImage.get();
    if (image == nullptr) {
        return;
    }
    image->set_sprite(sprite);
    if (auto* fitter = image->sceneObject()->GetComponent<engine::AspectRatioFitter>()) {
        fitter->set_aspectMode(engine::AspectRatioFitter::AspectMode::FitInParent);
    }
}
