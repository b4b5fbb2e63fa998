/*
 * Turns a path without extension into a live asset object. A load lists the matching files, takes
 * the first that can yield the wanted type, and returns the object already made from it if that is
 * still usable; otherwise it reads the file, builds the object by its type word and registers it
 * with LoadedAssets. The async and template entry points go through the same Load and so share its
 * cache.
 */
#include "platform/assets/Resources.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <unordered_map>

#include "platform/assets/AssetBundle.h"
#include "platform/assets/AssetLoaders.h"
#include "platform/assets/JsonDocument.h"
#include "platform/assets/LoadScheduler.h"
#include "platform/assets/LoadedAssets.h"
#include "platform/assets/ObjectTreeReader.h"
#include "platform/assets/Package.h"
#include "platform/assets/RelativePath.h"
#include "platform/assets/TextFile.h"
#include "platform/assets/TextureLoading.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

struct Kind {
    const char* word;  // asset type word, as in bundle listings
    const AssetType* produces;
};

// The extension is a copy that can be lowercased in place, so ".PNG" and ".png" both give a
// texture. The unsigned char parameter matters because tolower is undefined for most negative
// values.
Kind KindOf(std::string extension) {
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".asset")
        return {"settings", &asset_types::Settings};
    if (extension == ".prefab")
        return {"prefab", &asset_types::GameObject};
    if (extension == ".png" || extension == ".jpg" || extension == ".jpeg") {
        return {"texture", &asset_types::Texture2D};
    }
    return {"text", &asset_types::TextAsset};
}

// Objects handed out, by file and type word; weak so the sweep sees only outside references.
std::map<std::string, std::weak_ptr<Object>>& Cache() {
    static std::map<std::string, std::weak_ptr<Object>> cache;
    return cache;
}

struct Candidate {
    std::string file;
    const char* word;
};

// The files whose name without extension is the path's last part, in name order, that can
// yield the type (a picture also yields a sprite).
std::vector<Candidate> Candidates(std::string_view path, const AssetType* type) {
    std::vector<Candidate> found;
    if (!Package::IsOpen() || !IsConfinedRelativePath(path)) {
        return found;
    }
    const fs::path wanted = fs::path(Package::resourcesPath()) / std::string(path);
    std::error_code error;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(wanted.parent_path(), error), end; !error && it != end;
         it.increment(error)) {
        // stem drops only the last extension, so "UI/a.b" finds "a.b.png".
        if (it->is_regular_file(error) && it->path().stem() == wanted.filename()) {
            files.push_back(it->path());
        }
    }
    // Directory order is unspecified and Load takes the first candidate, so sorting makes the pick
    // repeatable: with no type given, "Panel.png" wins over "Panel.prefab".
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const Kind kind = KindOf(file.extension().string());
        // With no type given a picture loads as a texture; the sprite word is used only for a
        // requested type that a texture does not satisfy but a sprite does.
        if (type == nullptr || kind.produces->IsA(*type)) {
            found.push_back({file.string(), kind.word});
        } else if (std::string_view(kind.word) == "texture" && asset_types::Sprite.IsA(*type)) {
            found.push_back({file.string(), "sprite"});
        }
    }
    return found;
}

std::shared_ptr<Object> Make(const Candidate& candidate, std::string_view path) {
    AssetSource source{std::string(fs::path(std::string(path)).filename().string()), candidate.file,
                       nullptr, ReadFileBytes(candidate.file), nullptr};
    static const nlohmann::json kNoSettings = nlohmann::json::object();
    source.settings = &kNoSettings;
    const std::string word = candidate.word;
    if (word == "settings")
        return LoadSettingsAsset(source);
    if (word == "prefab")
        return LoadPrefab(source);
    if (word == "texture")
        return LoadTexture(source);
    if (word == "sprite")
        return LoadSprite(source);
    return LoadTextAsset(source);
}

}  // namespace

std::shared_ptr<Object> Resources::Load(std::string_view path, const AssetType* type) {
    const auto candidates = Candidates(path, type);
    if (candidates.empty()) {
        return nullptr;
    }
    const Candidate& candidate = candidates.front();
    // The word is part of the key because one picture can be live both as a texture and as a
    // sprite.
    const std::string key = candidate.file + "|" + candidate.word;
    // A destroyed object may still be referenced somewhere, so a successful lock is not enough;
    // such an entry is rebuilt and overwritten below.
    if (auto cached = Cache()[key].lock(); cached && !cached->IsDestroyed()) {
        return cached;
    }
    try {
        auto object = Make(candidate, path);
        if (object->name().empty()) {
            object->set_name(fs::path(std::string(path)).filename().string());
        }
        // Reached only when the object was made, so a failed load is tried again on the next call.
        Cache()[key] = object;
        LoadedAssets::Add(object, 0);
        return object;
    } catch (const std::exception& error) {
        Log::Error("Failed to load resource \"" + std::string(path) + "\": " + error.what());
        return nullptr;
    }
}

std::shared_ptr<AssetBundleRequest> Resources::LoadAsync(std::string path, const AssetType* type) {
    auto request = std::make_shared<AssetBundleRequest>();
    // The whole load runs in one step. A failed load still completes the request, with an empty
    // result. The result is set before Complete so that it is there once the request is done. The
    // type is captured as a pointer and must outlive the step.
    LoadScheduler::Schedule(request, [request, path = std::move(path), type] {
        std::vector<std::shared_ptr<Object>> result;
        if (auto object = Load(path, type)) {
            result.push_back(std::move(object));
        }
        request->SetResult(std::move(result));
        request->Complete();
        return true;
    });
    return request;
}

std::shared_ptr<SceneObject> Resources::InstantiateTemplate(std::string_view path,
                                                            Transform* parent) {
    auto original = Load<SceneObject>(path);
    if (!original) {
        return nullptr;
    }
    return SceneObject::Instantiate(*original, parent);
}

namespace {

std::unordered_map<int32_t, int>& UnloadCounts() {
    static std::unordered_map<int32_t, int> counts;
    return counts;
}

}  // namespace

void Resources::UnloadAsset(Object* asset) {
    if (asset != nullptr) {
        // The id is read before the unload destroys the object.
        ++UnloadCounts()[asset->GetInstanceID()];
        LoadedAssets::Unload(*asset);
    }
}

int Resources::UnloadCount(int32_t instanceId) {
    auto it = UnloadCounts().find(instanceId);
    return it != UnloadCounts().end() ? it->second : 0;
}

void Resources::ResetUnloadCounts() {
    UnloadCounts().clear();
}

std::shared_ptr<AsyncOperation> Resources::UnloadUnusedAssets() {
    return AssetBundle::UnloadUnusedAssets();
}

// The entries are weak, so objects in use stay alive; the next Load of the same path makes a
// second object.
void Resources::ClearCache() {
    Cache().clear();
}

}  // namespace engine
