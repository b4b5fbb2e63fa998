/*
 * Reads the component's object references from JSON into handles. LoadFields works on copies of
 * the members, resolves each field that is present through the two helpers, and moves the copies
 * back at the end. A helper throws on the first bad value, so the members change together or not
 * at all.
 */
#include "host/present/puppet2d/Puppet2dTextureReplacer.h"

#include <nlohmann/json.hpp>
#include <string>

#include "platform/assets/ObjectTreeReader.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"

namespace {

// Resolves one reference. The name only serves the error text, so that a failure points at the
// field it came from.
template <class T>
engine::Handle<T> Reference(const nlohmann::json& value, const char* name) {
    // Null is a valid value and gives an empty handle, so a field written as null clears the
    // member, while a field left out keeps it.
    if (value.is_null()) {
        return {};
    }
    T* object = engine::ReferencedObject<T>(value);
    if (object == nullptr) {
        throw engine::ArgumentError(std::string("Puppet2dTextureReplacer: field \"") + name +
                                    "\" must refer to an object of its type");
    }
    return engine::HandleOf(object);
}

// Resolves a list in order. A null item becomes an empty handle instead of being skipped, so [a,
// null, b] gives three entries and b stays at index 2. A null in place of the whole array is
// refused, unlike a null single reference.
template <class T>
std::vector<engine::Handle<T>> References(const nlohmann::json& value, const char* name) {
    if (!value.is_array()) {
        throw engine::ArgumentError(std::string("Puppet2dTextureReplacer: field \"") + name +
                                    "\" must be an array of references");
    }
    std::vector<engine::Handle<T>> out;
    for (const auto& item : value) {
        out.push_back(Reference<T>(item, name));
    }
    return out;
}

}  // namespace

void Puppet2dTextureReplacer::LoadFields(const nlohmann::json& fields) {
    if (fields.is_null()) {
        return;
    }
    if (!fields.is_object()) {
        throw engine::ArgumentError("Puppet2dTextureReplacer: fields must be a JSON object");
    }
    // Read everything first, so a bad field changes nothing.
    auto newModel = model;
    auto newMaterial = material;
    auto newNormal = normalTexture;
    auto textures = newTextures;
    auto materials = ReplaceMaterial;
    if (auto it = fields.find("model"); it != fields.end()) {
        newModel = Reference<middleware::model2d::Model2D>(*it, "model");
    }
    if (auto it = fields.find("material"); it != fields.end()) {
        newMaterial = Reference<engine::Material>(*it, "material");
    }
    if (auto it = fields.find("normalTexture"); it != fields.end()) {
        newNormal = Reference<engine::Texture>(*it, "normalTexture");
    }
    if (auto it = fields.find("newTextures"); it != fields.end()) {
        textures = References<engine::Texture>(*it, "newTextures");
    }
    if (auto it = fields.find("ReplaceMaterial"); it != fields.end()) {
        materials = References<engine::Material>(*it, "ReplaceMaterial");
    }
    // Every read that can throw is done by now. A field that was absent moves its own copied value
    // back, which leaves it unchanged.
    model = std::move(newModel);
    material = std::move(newMaterial);
    normalTexture = std::move(newNormal);
    newTextures = std::move(textures);
    ReplaceMaterial = std::move(materials);
}

void Puppet2dTextureReplacer::Register() {
    engine::ComponentRegistry::Register<Puppet2dTextureReplacer>(kTypeName);
}
