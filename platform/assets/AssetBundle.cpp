/*
 * Opens zip archives as asset bundles and makes their assets on demand. LoadFrom checks the whole
 * listing before a bundle enters the table behind Loaded(), so later loads can rely on every
 * listed entry and type. A typed or named load goes through FindAsset to an index and then through
 * LoadAt, which reuses a living object or runs the loader registered for the type. The async forms
 * schedule the same blocking calls. Unload closes the archive but keeps the listing, so names can
 * still be looked up while loads fail.
 */
#include "platform/assets/AssetBundle.h"
#include "platform/assets/BundleLoadLog.h"

#include <algorithm>
#include <map>

#include "platform/assets/AssetTypeRegistry.h"
#include "platform/assets/JsonDocument.h"
#include "platform/assets/LoadScheduler.h"
#include "platform/assets/LoadedAssets.h"
#include "platform/assets/TextFile.h"
#include "platform/core/Log.h"

namespace engine {
namespace {

// The loaded bundles by listing name. The table keeps a bundle loaded until Unload, whether or
// not anyone holds it, as the engine does.
std::map<std::string, std::shared_ptr<AssetBundle>, std::less<>>& Loaded() {
    // Built on first use. The transparent comparator lets FindLoaded search with a string_view
    // without making a string.
    static std::map<std::string, std::shared_ptr<AssetBundle>, std::less<>> loaded;
    return loaded;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative char values,
    // which bytes of non-ASCII text can be.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// "ui/Logo.png" -> "logo"
std::string StemLower(std::string_view name) {
    const size_t slash = name.find_last_of('/');
    std::string_view file = slash == std::string_view::npos ? name : name.substr(slash + 1);
    const size_t dot = file.find_last_of('.');
    // A leading dot does not start an extension: "ui/.cfg" gives ".cfg", not an empty stem.
    if (dot != std::string_view::npos && dot > 0) {
        file = file.substr(0, dot);
    }
    return Lower(file);
}

}  // namespace

// The base class reads listing.name before listing is moved from. After that only the member
// listing_ may be used, which is why loaded_ takes its size from it; this depends on the members'
// declaration order in the header.
AssetBundle::AssetBundle(PrivateTag, ZipArchive archive, BundleListing listing, std::string source)
    : Object(listing.name),
      archive_(std::move(archive)),
      listing_(std::move(listing)),
      source_(std::move(source)),
      loaded_(listing_.assets.size()) {}

AssetBundle::~AssetBundle() = default;

// The archive is opened by a callback so that a failure to open is caught and logged here like a
// bad listing. Nothing is added to the table until all checks have passed.
std::shared_ptr<AssetBundle> AssetBundle::LoadFrom(std::function<ZipArchive()> open,
                                                   const std::string& source) {
    std::optional<ZipArchive> archive;
    BundleListing listing;
    try {
        archive.emplace(open());
        auto index = archive->Find(kBundleListingEntry);
        if (!index) {
            throw AssetFormatError(source + ": no bundle.json");
        }
        listing = BundleListing::Parse(archive->Read(*index),
                                       source + ":" + std::string(kBundleListingEntry));
        // Checking every asset now lets LoadAt and ReadEntry dereference the result of Find
        // without a test. One bad asset refuses the whole bundle.
        for (const auto& asset : listing.assets) {
            auto entry = archive->Find(asset.entry);
            if (!entry || !archive->entries()[static_cast<size_t>(*entry)].isFile) {
                throw AssetFormatError(source + ": asset \"" + asset.name + "\" names entry \"" +
                                       asset.entry + "\", which the archive does not hold");
            }
            if (AssetTypeRegistry::Find(asset.type) == nullptr) {
                throw AssetFormatError(source + ": asset \"" + asset.name +
                                       "\" has the unknown type \"" + asset.type + "\"");
            }
        }
    } catch (const std::exception& error) {
        Log::Error("Failed to load asset bundle " + source + ": " + error.what());
        return nullptr;
    }
    // The name comes from the listing, not the path, so the same bundle copied to two files still
    // collides. It is known only after parsing, hence the late check.
    if (Loaded().count(listing.name) != 0) {
        Log::Error("The asset bundle '" + listing.name + "' (" + source +
                   ") can't be loaded because another asset bundle with the same name is "
                   "already loaded.");
        return nullptr;
    }
    // make_shared needs a public constructor; the private tag type keeps outside code from calling
    // it.
    auto bundle = std::make_shared<AssetBundle>(PrivateTag{}, std::move(*archive),
                                                std::move(listing), source);
    // The key is read from the bundle because the local listing has been moved from.
    Loaded().emplace(bundle->listing_.name, bundle);
    return bundle;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path) {
    auto bundle = LoadFrom([&] { return ZipArchive::OpenFile(path); }, path);
    if (bundle) {
        // Only successful loads from a file are recorded; loads from memory have no path to
        // record.
        RecordBundleOpen(path);
    }
    return bundle;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::vector<uint8_t> bytes) {
    // Moving the bytes out is fine because LoadFrom calls the callback once.
    return LoadFrom([&] { return ZipArchive::OpenMemory(std::move(bytes)); }, "<memory>");
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(std::string path) {
    auto request = std::make_shared<AssetBundleCreateRequest>();
    // The whole load runs in one scheduled step. The result is set before Complete, so a finished
    // request already has its bundle.
    LoadScheduler::Schedule(request, [request, path = std::move(path)] {
        request->SetResult(LoadFromFile(path));
        request->Complete();
        return true;
    });
    return request;
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromMemoryAsync(
    std::vector<uint8_t> bytes) {
    auto request = std::make_shared<AssetBundleCreateRequest>();
    // Captures of a non-mutable lambda are const, so a captured vector could only be copied. Going
    // through a shared pointer lets the step move the bytes into the archive.
    auto shared = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
    LoadScheduler::Schedule(request, [request, shared] {
        request->SetResult(LoadFromMemory(std::move(*shared)));
        request->Complete();
        return true;
    });
    return request;
}

std::vector<std::shared_ptr<AssetBundle>> AssetBundle::GetAllLoadedAssetBundles() {
    std::vector<std::shared_ptr<AssetBundle>> bundles;
    for (const auto& entry : Loaded()) {
        bundles.push_back(entry.second);
    }
    return bundles;
}

std::shared_ptr<AssetBundle> AssetBundle::FindLoaded(std::string_view name) {
    auto it = Loaded().find(name);
    return it == Loaded().end() ? nullptr : it->second;
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
    // Iterates over a copied list, since Unload erases from the table and would invalidate an
    // iterator into it. The copy also keeps each bundle alive during its turn.
    for (const auto& bundle : GetAllLoadedAssetBundles()) {
        bundle->Unload(unloadAllObjects);
    }
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    for (const auto& asset : listing_.assets) {
        names.push_back(asset.name);
    }
    return names;
}

std::vector<std::string> AssetBundle::GetAllScenePaths() const {
    std::vector<std::string> names;
    for (size_t i = 0; i < listing_.assets.size(); ++i) {
        if (const AssetType* type = TypeOf(i); type && type->IsA(asset_types::Scene)) {
            names.push_back(listing_.assets[i].name);
        }
    }
    return names;
}

bool AssetBundle::Contains(std::string_view name) const {
    return FindAsset(name, nullptr).has_value();
}

// The index must be within the listing. The type is what the loader produces, so callers can
// filter assets without loading them.
const AssetType* AssetBundle::TypeOf(size_t index) const {
    const AssetTypeEntry* entry = AssetTypeRegistry::Find(listing_.assets[index].type);
    return entry ? entry->produces : nullptr;
}

// The passes form the outer loop, so an exact match late in the listing beats a looser one before
// it. With "ui/Logo.png" listed, "UI/logo.png" hits in the second pass and "logo" in the third,
// but "Logo.png" finds nothing, because the third pass compares it with the bare stem "logo". A
// name of the wrong type is passed over and the search goes on.
std::optional<size_t> AssetBundle::FindAsset(std::string_view name, const AssetType* type) const {
    auto matches = [&](size_t i) {
        const AssetType* produced = TypeOf(i);
        return type == nullptr || (produced != nullptr && produced->IsA(*type));
    };
    const std::string lower = Lower(name);
    for (int pass = 0; pass < 3; ++pass) {
        for (size_t i = 0; i < listing_.assets.size(); ++i) {
            const std::string& candidate = listing_.assets[i].name;
            const bool hit = pass == 0   ? candidate == name
                             : pass == 1 ? Lower(candidate) == lower
                                         : StemLower(candidate) == lower;
            if (hit && matches(i)) {
                return i;
            }
        }
    }
    return std::nullopt;
}

std::shared_ptr<Object> AssetBundle::LoadAt(size_t index) {
    // An object can be destroyed while someone still holds a pointer to it; such an object is made
    // anew instead of being handed out.
    if (auto cached = loaded_[index].lock(); cached && !cached->IsDestroyed()) {
        return cached;
    }
    // An asset enters loaded_ only after its loader returns, so two assets that refer to each
    // other would recurse without end. Eight nested loads may run at once and the ninth is
    // refused; cached objects are returned above and do not count.
    if (loadDepth_ >= 8) {
        Log::Error("Asset bundle " + listing_.name +
                   ": assets refer to each other in a loop at \"" + listing_.assets[index].name +
                   "\"");
        return nullptr;
    }
    if (!archive_) {
        Log::Error("Asset bundle " + listing_.name + " is unloaded; cannot load \"" +
                   listing_.assets[index].name + "\"");
        return nullptr;
    }
    const BundleAssetEntry& asset = listing_.assets[index];
    ++loadDepth_;
    // Lowers the depth on every way out, including when a loader throws.
    struct DepthGuard {
        int& depth;
        ~DepthGuard() { --depth; }
    } guard{loadDepth_};
    try {
        const AssetTypeEntry* type = AssetTypeRegistry::Find(asset.type);
        // The source borrows the settings from listing_ and its sibling callback captures this
        // bundle, so a loader must not keep either beyond the call. Siblings come through
        // LoadAsset and so share the cache and the depth limit.
        AssetSource source{asset.name, source_ + ":" + asset.entry, &asset.settings,
                           archive_->Read(*archive_->Find(asset.entry)),
                           [this](std::string_view name, const AssetType& wanted) {
                               return LoadAsset(name, &wanted);
                           }};
        std::shared_ptr<Object> object = type->load(source);
        if (!object) {
            throw AssetFormatError(source.what + ": the loader made nothing");
        }
        if (object->name().empty()) {
            object->set_name(asset.name);  // a shader keeps the name its file gives it
        }
        loaded_[index] = object;
        // Registered under this bundle's instance id, the same id Unload passes to DestroyFrom.
        LoadedAssets::Add(object, GetInstanceID());
        return object;
    } catch (const std::exception& error) {
        Log::Error("Failed to load asset \"" + asset.name + "\" of bundle " + listing_.name + ": " +
                   error.what());
        return nullptr;
    }
}

std::shared_ptr<Object> AssetBundle::LoadAsset(std::string_view name, const AssetType* type) {
    auto index = FindAsset(name, type);
    return index ? LoadAt(*index) : nullptr;
}

// Assets that fail to load are logged and left out, so the result can be shorter than the number
// of matches. Asking for the scene type gives an empty list.
std::vector<std::shared_ptr<Object>> AssetBundle::LoadAllAssets(const AssetType* type) {
    std::vector<std::shared_ptr<Object>> assets;
    for (size_t i = 0; i < listing_.assets.size(); ++i) {
        const AssetType* produced = TypeOf(i);
        if (produced && produced->IsA(asset_types::Scene)) {
            continue;  // scenes load through the scene manager, not as objects
        }
        if (type == nullptr || (produced && produced->IsA(*type))) {
            if (auto object = LoadAt(i)) {
                assets.push_back(std::move(object));
            }
        }
    }
    return assets;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(std::string name,
                                                                const AssetType* type) {
    auto request = std::make_shared<AssetBundleRequest>();
    // The step holds the bundle, so it outlives its last outside reference. If it is unloaded
    // before the step runs, the request still completes, with no asset. The type is kept as a
    // plain pointer and must outlive the request.
    auto self = std::static_pointer_cast<AssetBundle>(shared_from_this());
    LoadScheduler::Schedule(request, [request, self, name = std::move(name), type] {
        std::vector<std::shared_ptr<Object>> result;
        if (auto object = self->LoadAsset(name, type)) {
            result.push_back(std::move(object));
        }
        request->SetResult(std::move(result));
        request->Complete();
        return true;
    });
    return request;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAllAssetsAsync(const AssetType* type) {
    auto request = std::make_shared<AssetBundleRequest>();
    auto self = std::static_pointer_cast<AssetBundle>(shared_from_this());
    LoadScheduler::Schedule(request, [request, self, type] {
        request->SetResult(self->LoadAllAssets(type));
        request->Complete();
        return true;
    });
    return request;
}

std::optional<std::vector<uint8_t>> AssetBundle::ReadEntry(std::string_view assetName,
                                                           const AssetType& type) {
    auto index = FindAsset(assetName, &type);
    // The listing survives Unload, so a found name alone does not mean the archive is still open.
    if (!index || !archive_) {
        return std::nullopt;
    }
    return archive_->Read(*archive_->Find(listing_.assets[*index].entry));
}

void AssetBundle::Unload(bool unloadAllObjects) {
    // The archive doubles as the loaded mark, which makes a second call do nothing.
    if (!archive_) {
        return;
    }
    auto self = shared_from_this();  // the table may hold the last reference
    if (auto it = Loaded().find(listing_.name); it != Loaded().end() && it->second.get() == this) {
        Loaded().erase(it);
    }
    archive_.reset();
    // Objects left alive are forgotten here; the bundle will not hand them out again.
    std::fill(loaded_.begin(), loaded_.end(), std::weak_ptr<Object>());
    if (unloadAllObjects) {
        LoadedAssets::DestroyFrom(GetInstanceID());
    }
    MarkDestroyed();
}

size_t AssetBundle::UnloadUnusedAssetsNow() {
    return LoadedAssets::Sweep();
}

std::shared_ptr<AsyncOperation> AssetBundle::UnloadUnusedAssets() {
    auto operation = std::make_shared<AsyncOperation>();
    LoadScheduler::Schedule(operation, [operation] {
        // The number of destroyed objects is dropped; the operation reports only that the sweep
        // has ended.
        LoadedAssets::Sweep();
        operation->Complete();
        return true;
    });
    return operation;
}

}  // namespace engine
