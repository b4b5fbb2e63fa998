/*
 * Loads atlas and skeleton assets from a bundle. Each loader resolves the sibling assets its
 * listing names through Siblings, then builds the asset; a skeleton's constructor also parses its
 * file and checks that the attachments' materials can be found. Any fault throws, so a load yields
 * either a complete asset or none. RegisterSkeletonAssetTypes must run before the asset system can
 * use these loaders.
 */
#include "platform/middleware/skeleton/SkeletonDataAsset.h"

#include "platform/assets/AssetTypeRegistry.h"
#include "platform/assets/JsonDocument.h"
#include "platform/middleware/skeleton/SkeletonFile.h"

namespace middleware::skeleton {
namespace {

// The listing's list of sibling names under `key`, each loaded as `type`.
template <class T>
std::vector<std::shared_ptr<T>> Siblings(engine::AssetSource& source, const char* key,
                                         const engine::AssetType& type) {
    std::vector<std::shared_ptr<T>> result;
    // Without settings the iterator is only a placeholder: the test below stops at the missing
    // settings and never compares it.
    auto it = source.settings ? source.settings->find(key) : nlohmann::json::const_iterator{};
    if (!source.settings || it == source.settings->end()) {
        throw engine::AssetFormatError(source.what + ": the listing names no \"" + key + "\"");
    }
    if (!it->is_array()) {
        throw engine::AssetFormatError(source.what + ": \"" + key + "\" is not an array");
    }
    for (const auto& name : *it) {
        if (!name.is_string()) {
            throw engine::AssetFormatError(source.what + ": \"" + key + "\" holds a non-text");
        }
        std::shared_ptr<T> sibling;
        // A source without a sibling loader, a name it cannot supply and a sibling of another type
        // all leave the pointer null and end in the same error.
        if (source.sibling) {
            sibling = std::dynamic_pointer_cast<T>(source.sibling(name.get<std::string>(), type));
        }
        if (!sibling) {
            throw engine::AssetFormatError(
                source.what + ": \"" + key + "\" names \"" + name.get<std::string>() +
                "\", which the bundle does not hold as " + std::string(type.name));
        }
        // Pushed in listing order, which later decides which atlas FindMaterial searches first.
        result.push_back(std::move(sibling));
    }
    return result;
}

std::shared_ptr<engine::Object> LoadAtlas(engine::AssetSource& source) {
    return std::make_shared<AtlasAsset>(
        source.name,
        Siblings<engine::Material>(source, "materials", engine::asset_types::Material));
}

std::shared_ptr<engine::Object> LoadSkeleton(engine::AssetSource& source) {
    // The atlases are resolved before the bytes are moved out of the source, so a failure here
    // leaves the bytes untouched.
    auto atlases = Siblings<AtlasAsset>(source, "atlases", asset_types::Atlas);
    return std::make_shared<SkeletonDataAsset>(source.name, std::move(source.bytes),
                                               std::move(atlases), source.what);
}

}  // namespace

SkeletonDataAsset::SkeletonDataAsset(std::string name, std::vector<uint8_t> file,
                                     std::vector<std::shared_ptr<AtlasAsset>> atlases,
                                     const std::string& what)
    : engine::Object(std::move(name)), file_(std::move(file)), atlases_(std::move(atlases)) {
    // Held in a local until the material check has passed. FindMaterial works already, because it
    // needs only atlases_, which the initialiser list has set.
    auto data = ReadSkeletonFile(file_, what);
    for (const auto& skin : data->skins) {
        for (const auto& [key, attachment] : skin->attachments()) {
            // An empty atlas list is accepted by itself, but then the first attachment found fails
            // here.
            if (FindMaterial(attachment.material) == nullptr) {
                throw SkeletonFileError(what + ": skin \"" + skin->name() + "\" attachment \"" +
                                        attachment.name + "\": no atlas holds material \"" +
                                        attachment.material + "\"");
            }
        }
    }
    data_ = std::move(data);
}

engine::Material* SkeletonDataAsset::FindMaterial(const std::string& name) const {
    for (const auto& atlas : atlases_) {
        for (const auto& material : atlas->materials) {
            // Null materials are skipped. When two atlases hold the same name, the one listed
            // first wins.
            if (material && material->name() == name) {
                return material.get();
            }
        }
    }
    return nullptr;
}

void RegisterSkeletonAssetTypes() {
    engine::AssetTypeRegistry::Register({"skeleton-atlas", &asset_types::Atlas, LoadAtlas});
    engine::AssetTypeRegistry::Register({"skeleton", &asset_types::SkeletonData, LoadSkeleton});
}

}  // namespace middleware::skeleton
