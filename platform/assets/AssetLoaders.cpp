/*
 * Turns the bytes of a bundle entry into an engine object, with one loader per kind of asset. Each
 * takes the asset's name, bytes and message prefix from the source; bad content is reported by
 * throwing, which AssetBundle::LoadAt turns into an error log and a null result. Prefabs and
 * materials reach other assets of the bundle through the sibling callback, which may be unset.
 */
#include "platform/assets/AssetLoaders.h"

#include "platform/assets/BuildManifest.h"
#include "platform/assets/JsonDocument.h"
#include "platform/assets/ObjectTreeReader.h"
#include "platform/assets/SettingsAsset.h"
#include "platform/assets/Shader.h"
#include "platform/assets/TextAsset.h"

namespace engine {

std::shared_ptr<Object> LoadTextAsset(AssetSource& source) {
    // Takes the bytes out of the source, which must not be read afterwards.
    return std::make_shared<TextAsset>(source.name, std::move(source.bytes));
}

std::shared_ptr<Object> LoadSettingsAsset(AssetSource& source) {
    return std::make_shared<SettingsAsset>(source.name,
                                           ParseJsonDocument(source.bytes, source.what));
}

std::shared_ptr<Object> LoadBuildManifest(AssetSource& source) {
    return BuildManifest::Parse(source.bytes, source.what);
}

std::shared_ptr<Object> LoadPrefab(AssetSource& source) {
    AssetLookup assets;
    if (source.sibling) {
        // Asks for the base type, so a reference can name any kind of asset. The lookup captures
        // the source by reference and is valid only during this call.
        assets = [&source](std::string_view name) {
            return source.sibling(name, asset_types::Object);
        };
    }
    return ReadObjectTree(std::span<const uint8_t>(source.bytes), source.what, assets);
}

namespace {

// A missing key means no properties, but a present one of another kind, null included, throws.
nlohmann::json PropertiesOf(const nlohmann::json& json, const std::string& what) {
    auto it = json.find("properties");
    if (it == json.end()) {
        return nlohmann::json::object();
    }
    if (!it->is_object()) {
        throw AssetFormatError(what + ": \"properties\" is not an object");
    }
    return *it;
}

// The fallback is returned unchecked and only when the key is missing; an empty string in the file
// throws.
std::string NameField(const nlohmann::json& json, const char* key, const std::string& fallback,
                      const std::string& what) {
    auto it = json.find(key);
    if (it == json.end()) {
        return fallback;
    }
    if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
        throw AssetFormatError(what + ": \"" + key + "\" is not a non-empty string");
    }
    return it->get<std::string>();
}

}  // namespace

std::shared_ptr<Object> LoadShader(AssetSource& source) {
    const nlohmann::json json = ParseJsonDocument(source.bytes, source.what);
    if (!json.is_object()) {
        throw AssetFormatError(source.what + ": a shader is a JSON object");
    }
    auto shader = std::make_shared<Shader>(NameField(json, "name", source.name, source.what),
                                           PropertiesOf(json, source.what));
    // Without the key the shader keeps its own default. 0 and 5000 are accepted; 5001, -1 and 2.5
    // throw. The range check also makes the cast to int lossless.
    if (auto queue = json.find("renderQueue"); queue != json.end()) {
        if (!queue->is_number_integer() || queue->get<int64_t>() < 0 ||
            queue->get<int64_t>() > 5000) {
            throw AssetFormatError(source.what + ": a shader's \"renderQueue\" is an integer in 0..5000");
        }
        shader->set_renderQueue(static_cast<int>(queue->get<int64_t>()));
    }
    return shader;
}

std::shared_ptr<Object> LoadMaterial(AssetSource& source) {
    const nlohmann::json json = ParseJsonDocument(source.bytes, source.what);
    if (!json.is_object() || !json.contains("shader")) {
        throw AssetFormatError(source.what + ": a material is a JSON object naming its \"shader\"");
    }
    // The key is known to be present, so the empty fallback is never used.
    const std::string shaderName = NameField(json, "shader", "", source.what);
    std::shared_ptr<Shader> shader;
    // A shader not found in the bundle is no error here: the material is made with a null shader
    // and still carries the shader's name.
    if (source.sibling) {
        shader = std::dynamic_pointer_cast<Shader>(source.sibling(shaderName, asset_types::Shader));
    }
    return std::make_shared<Material>(shaderName, std::move(shader),
                                      PropertiesOf(json, source.what));
}

// Throws on every call, so a direct load of a scene ends as a logged error and null.
std::shared_ptr<Object> LoadSceneAssetRefused(AssetSource& source) {
    throw AssetFormatError(source.what + ": a scene is loaded through the scene manager");
}

}  // namespace engine
