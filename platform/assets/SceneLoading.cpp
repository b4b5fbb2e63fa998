/*
 * Finds a scene by name, reads its object trees and makes them live in a step that LoadScheduler
 * runs. LoadSceneAsync settles the source at the call; the step then builds the trees detached,
 * waits while activation is held back, and hands them to a new scene before raising sceneLoaded. A
 * failure to read or activate is logged and still completes the operation, with a null scene.
 * Unloading by name is scheduled the same way and raises sceneUnloaded, as does each scene a
 * single load replaces.
 */
#include "platform/assets/SceneLoading.h"

#include <algorithm>
#include <optional>

#include "platform/assets/AssetBundle.h"
#include "platform/assets/JsonDocument.h"
#include "platform/assets/LoadScheduler.h"
#include "platform/assets/ObjectTreeReader.h"
#include "platform/assets/Package.h"
#include "platform/assets/RelativePath.h"
#include "platform/assets/Resources.h"
#include "platform/assets/TextFile.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace engine {
namespace {

// Where a scene's bytes come from: the bundle holding it, or a package file.
struct SceneSource {
    // Null for a package scene; then file is set and assetName is empty.
    std::shared_ptr<AssetBundle> bundle;
    std::string assetName;
    std::string file;
    std::string what;
};

// Loaded bundles come first, so a bundle scene hides a built-in one of the same name. Bundle
// scenes must match the name exactly; for the package, "Town" becomes scenesPath() +
// "/Town.scene".
std::optional<SceneSource> FindScene(const std::string& name) {
    for (const auto& bundle : AssetBundle::GetAllLoadedAssetBundles()) {
        for (const auto& scene : bundle->GetAllScenePaths()) {
            if (scene == name) {
                return SceneSource{bundle, scene, {}, bundle->name() + ":" + scene};
            }
        }
    }
    if (Package::IsOpen() && IsConfinedRelativePath(name)) {
        const std::string file = Package::scenesPath() + "/" + name + ".scene";
        if (IsRegularFile(file)) {
            return SceneSource{nullptr, {}, file, file};
        }
    }
    return std::nullopt;
}

std::vector<uint8_t> ReadScene(const SceneSource& source) {
    if (source.bundle) {
        auto bytes = source.bundle->ReadEntry(source.assetName, asset_types::Scene);
        // The read runs later than FindScene, and the bundle can be unloaded in between.
        if (!bytes) {
            throw AssetFormatError(source.what + ": the bundle was unloaded");
        }
        return std::move(*bytes);
    }
    return ReadFileBytes(source.file);
}

// A bundle scene's "$asset" fields name assets of its bundle, a built-in scene's resources.
AssetLookup AssetsOf(const SceneSource& source) {
    if (source.bundle) {
        return [bundle = source.bundle](std::string_view name) {
            return bundle->LoadAsset(name, nullptr);
        };
    }
    return [](std::string_view name) { return Resources::Load(name); };
}

// Makes the built trees live in a new scene; a single load first unloads every loaded scene.
std::shared_ptr<Scene> Activate(const std::string& name, SceneFile& file, LoadSceneMode mode) {
    if (mode == LoadSceneMode::Single) {
        // Index 0 is taken each time because the list shrinks with every unload. The new scene is
        // created only afterwards, or this loop would remove it too.
        while (SceneManager::sceneCount() > 0) {
            auto old = SceneManager::GetSceneAt(0);
            SceneManager::UnloadScene(old);
            SceneLoading::sceneUnloaded().Invoke(old);
        }
    }
    auto scene = SceneManager::CreateScene(name, name);
    for (const auto& root : file.roots) {
        scene->Adopt(root);
    }
    if (mode == LoadSceneMode::Single) {
        SceneManager::SetActiveScene(scene);
    }
    return scene;
}

}  // namespace

Event<SceneLoading::LoadedSignature>& SceneLoading::sceneLoaded() {
    static Event<LoadedSignature> event;
    return event;
}

Event<SceneLoading::UnloadedSignature>& SceneLoading::sceneUnloaded() {
    static Event<UnloadedSignature> event;
    return event;
}

bool SceneLoading::CanLoad(const std::string& name) {
    return FindScene(name).has_value();
}

std::shared_ptr<SceneLoadOperation> SceneLoading::LoadSceneAsync(const std::string& name,
                                                                 LoadSceneMode mode) {
    auto source = FindScene(name);
    if (!source) {
        Log::Error("Scene '" + name +
                   "' couldn't be loaded because no loaded asset bundle and no built-in scene "
                   "holds it.");
        return nullptr;
    }
    auto operation = std::make_shared<SceneLoadOperation>();
    // The trees are built in the first advance and wait, detached, for the activation.
    auto built = std::make_shared<std::optional<SceneFile>>();
    // Returning false keeps the step scheduled for another advance; true ends it. built is shared
    // so that the trees survive between advances and are not read twice. The source is copied
    // because the local one is gone by then.
    LoadScheduler::Schedule(operation, [operation, built, source = *source, name, mode] {
        if (!built->has_value()) {
            try {
                *built = ReadSceneFile(ReadScene(source), source.what, AssetsOf(source));
            } catch (const std::exception& error) {
                Log::Error("Scene '" + name + "' couldn't be loaded: " + error.what());
                operation->Complete();
                return true;
            }
            operation->SetProgress(0.9f);
        }
        // With the flag already true, building and activation happen in the same advance;
        // otherwise progress stays at 0.9 and later advances only repeat this check.
        if (!operation->allowSceneActivation) {
            return false;
        }
        try {
            // scene_ is set before the event and before Complete, so that listeners and waiters
            // find it. If Activate throws, it stays null.
            operation->scene_ = Activate(name, **built, mode);
        } catch (const std::exception& error) {
            Log::Error("Scene '" + name + "' couldn't be activated: " + error.what());
            operation->Complete();
            return true;
        }
        built->reset();
        try {
            sceneLoaded().Invoke(operation->scene_, mode);
        } catch (const std::exception& error) {
            Log::Exception(error);  // a failing listener does not keep the load from completing
        }
        operation->Complete();
        return true;
    });
    return operation;
}

std::shared_ptr<AsyncOperation> SceneLoading::UnloadSceneAsync(const std::string& name) {
    if (!SceneManager::GetSceneByName(name)) {
        Log::Error("Scene '" + name + "' can't be unloaded because it is not loaded.");
        return nullptr;
    }
    auto operation = std::make_shared<AsyncOperation>();
    LoadScheduler::Schedule(operation, [operation, name] {
        // Looked up again because the scene may have been unloaded since the call; the operation
        // then completes without raising the event.
        if (auto scene = SceneManager::GetSceneByName(name)) {
            SceneManager::UnloadScene(scene);
            sceneUnloaded().Invoke(scene);
        }
        operation->Complete();
        return true;
    });
    return operation;
}

}  // namespace engine
