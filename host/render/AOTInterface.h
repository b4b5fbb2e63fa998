// The hook table where the precompiled render runtime and the pipeline's hot-update module meet
// without naming each other's code: static slots, each a callback of a fixed signature, plus the
// bundle-folder path. All slots start empty; whoever owns an operation stores it, whoever needs it
// calls through the slot. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/render/AssetCallbacks.h"
#include "platform/core/Callback.h"

namespace engine {
struct AssetType;
class Camera;
}  // namespace engine

namespace KVRS::Rendering {

class FloorTileRenderer;

using LoadAssetBundleDelegate =
    engine::Callback<void(const std::string& bundleName, AssetBundleCallback onLoaded)>;
using ReleaseAssetBundleDelegate = engine::Callback<void(
    const std::string& bundleName, bool unloadBundle, bool destroyLoadedAssets)>;
// type: the wanted asset type, or null for any.
using LoadObjectDelegate = engine::Callback<void(
    const std::string& bundleName, const std::string& assetName, const engine::AssetType* type,
    AssetCallback onGotAsset, bool clearRef, bool unloadBundle)>;
using ReleaseObjectDelegate = engine::Callback<void(std::shared_ptr<engine::Object> obj)>;
// o: the UI blur component (it implements IBaseUIBlur).
using UIBlurDelegate = engine::Callback<void(std::shared_ptr<engine::Object> o,
                                             std::shared_ptr<engine::Camera> camera)>;
// callback: receives the engine object that holds the picture.
using ScreenShooterDelegate =
    engine::Callback<void(std::shared_ptr<engine::Camera> camera, AssetCallback callback)>;
using FloorTileRendererOnValidateDelegate =
    engine::Callback<void(std::shared_ptr<FloorTileRenderer> o)>;
// layerRawIndex0 and maskRawIndex mean what the pipeline's hot-update module makes of them.
using FloorTileRendererSetTextureDelegate = engine::Callback<void(
    std::shared_ptr<FloorTileRenderer> o, int32_t layer, int32_t layerRawIndex0,
    int32_t maskRawIndex, int32_t positionX, int32_t positionY)>;
using FloorTileRendererRemoveTextureDelegate = engine::Callback<void(
    std::shared_ptr<FloorTileRenderer> o, int32_t layer, int32_t positionX, int32_t positionY)>;

class AOTInterface {
public:
    AOTInterface() = delete;

    // The floor-tile hooks, filled by the pipeline's hot-update module; FloorTileRenderer calls
    // them when enabled, disabled and when a texture is set or removed.
    static inline FloorTileRendererOnValidateDelegate FloorTileRendererOnEnable;
    static inline FloorTileRendererOnValidateDelegate FloorTileRendererOnDisable;
    static inline FloorTileRendererSetTextureDelegate FloorTileRendererSetTexture;
    static inline FloorTileRendererRemoveTextureDelegate FloorTileRendererRemoveTexture;

    // The asset hooks, bound by AssetLoaderUtils::Init to the resource manager.
    static inline LoadAssetBundleDelegate loadAssetBundleDel;
    static inline ReleaseAssetBundleDelegate releaseAssetBundleDel;
    static inline LoadObjectDelegate loadObjectDel;
    static inline ReleaseObjectDelegate releaseObjectDel;

    // The UI-blur hooks and the screen-shooter hook, filled by the pipeline's hot-update module.
    // Every caller tests for an empty slot first; an empty slot does nothing.
    static inline UIBlurDelegate DoUIBlur;
    static inline UIBlurDelegate RemoveUIBlur;
    static inline ScreenShooterDelegate ScreenShooter;

    // The bundle folder ("AssetBundles/" under the persistent or the packaged root), written by
    // the entry component while it wakes.
    static inline std::string assetBundlePath;

    // Nothing in the host calls it; the entry component writes the slot directly.
    static void SetStreamingPath(std::string path) { assetBundlePath = std::move(path); }
};

}  // namespace KVRS::Rendering
