/*
 * Builds a floor-tile texture set from a JSON bundle asset and supplies its default formats, hash,
 * layer access and validity check. RegisterAssetType hands LoadConfig to the asset registry;
 * LoadConfig then starts from a default-constructed set and overwrites what the JSON names, using
 * Reader for the type checks and error messages. The shader and default textures are fetched by
 * name through the source's sibling lookup. A set can load without them, so IsValid is the
 * separate check for whether it has what it needs.
 */
#include "host/render/floortile/FloorTileTextureConfig.h"

#include <limits>
#include <utility>
#include <nlohmann/json.hpp>

#include "platform/assets/AssetTypeRegistry.h"
#include "platform/assets/JsonDocument.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/jobs/ContainerErrors.h"

namespace KVRS::Rendering {
namespace {

using Format = FloorTileTextureConfig::StreamTextureFormat;

constexpr auto kASTC4x4 = engine::TextureFormat::ASTC_4x4;  // 48
constexpr auto kBilinear = engine::FilterMode::Bilinear;

Format MakeFormat(int32_t size, engine::TextureWrapMode wrap, int32_t mips, bool liner) {
    return {size, size, kASTC4x4, wrap, kBilinear, mips, liner};
}

// Being noreturn, it lets the default case of the layer index operator end without a return value.
[[noreturn]] void ThrowIndex() {
    throw engine::ArgumentOutOfRangeError(
        "index", "Specified argument was out of the range of valid values. (Parameter 'index')");
}

// ---- The bundle asset --------------------------------------------------------------------

struct Reader {
    // Held by reference, so a Reader must not outlive its source; the source's what text opens
    // each error message.
    const engine::AssetSource& source;

    // Callers rely on this not returning: the code after each check uses the value as already
    // valid.
    [[noreturn]] void Bad(const std::string& field, const char* expected) const {
        throw engine::AssetFormatError(source.what + ": \"" + field + "\" must be " + expected);
    }
    // Only a missing key yields the fallback. An explicit null is refused here, whereas Text and
    // List treat null like a missing key.
    int32_t Int(const nlohmann::json& json, const char* name, int32_t fallback) const {
        auto it = json.find(name);
        if (it == json.end()) {
            return fallback;
        }
        if (!it->is_number_integer() || it->get<int64_t>() < std::numeric_limits<int32_t>::min() ||
            it->get<int64_t>() > std::numeric_limits<int32_t>::max()) {
            Bad(name, "a 32-bit integer");
        }
        return static_cast<int32_t>(it->get<int64_t>());
    }
    std::string Text(const nlohmann::json& json, const char* name) const {
        auto it = json.find(name);
        if (it == json.end() || it->is_null()) {
            return {};
        }
        if (!it->is_string()) {
            Bad(name, "a string");
        }
        return it->get<std::string>();
    }
    const nlohmann::json& List(const nlohmann::json& json, const char* name) const {
        // The result is returned by reference, so the empty list must outlive the call; a local
        // one would dangle. A list that is found points into the caller's JSON, which has to stay
        // alive while it is walked.
        static const nlohmann::json kEmpty = nlohmann::json::array();
        auto it = json.find(name);
        if (it == json.end() || it->is_null()) {
            return kEmpty;
        }
        if (!it->is_array()) {
            Bad(name, "an array");
        }
        return *it;
    }
    // Each fallback is the value already in format, so a partial object changes only the keys it
    // names: {"width": 256} on a 512 x 512 default gives 256 x 512.
    void ReadFormat(const nlohmann::json& json, const char* name, Format& format) const {
        auto it = json.find(name);
        if (it == json.end()) {
            return;
        }
        if (!it->is_object()) {
            Bad(name, "an object");
        }
        format.width = Int(*it, "width", format.width);
        format.height = Int(*it, "height", format.height);
        format.format = static_cast<engine::TextureFormat>(
            Int(*it, "format", static_cast<int32_t>(format.format)));
        // Read as an integer and range-checked before the cast, so wrapMode never takes a value
        // outside the four the message lists; filterMode below is handled the same way.
        const int32_t wrap = Int(*it, "wrapMode", static_cast<int32_t>(format.wrapMode));
        if (wrap < 0 || wrap > 3) {
            Bad(std::string(name) + ".wrapMode", "0 (repeat), 1 (clamp), 2 (mirror) or 3 (mirror once)");
        }
        format.wrapMode = static_cast<engine::TextureWrapMode>(wrap);
        const int32_t filter = Int(*it, "filterMode", static_cast<int32_t>(format.filterMode));
        if (filter < 0 || filter > 2) {
            Bad(std::string(name) + ".filterMode", "0 (point), 1 (bilinear) or 2 (trilinear)");
        }
        format.filterMode = static_cast<engine::FilterMode>(filter);
        format.mipmapCount = Int(*it, "mipmapCount", format.mipmapCount);
        if (auto liner = it->find("liner"); liner != it->end()) {
            if (!liner->is_boolean()) {
                Bad(std::string(name) + ".liner", "true or false");
            }
            format.liner = liner->get<bool>();
        }
    }
};

std::shared_ptr<engine::Object> LoadConfig(engine::AssetSource& source) {
    const nlohmann::json json = engine::ParseJsonDocument(source.bytes, source.what);
    if (!json.is_object()) {
        throw engine::AssetFormatError(source.what + ": a floor-tile texture set is a JSON object");
    }
    const Reader read{source};
    // Constructed before any key is read, because the constructor's defaults serve as the
    // fallbacks for the counts and the four formats.
    auto config = std::make_shared<FloorTileTextureConfig>();
    config->maxLayerCount = read.Int(json, "maxLayerCount", config->maxLayerCount);
    config->maxMaskCount = read.Int(json, "maxMaskCount", config->maxMaskCount);
    read.ReadFormat(json, "baseMapFormat", config->baseMapFormat);
    read.ReadFormat(json, "bumpMapFormat", config->bumpMapFormat);
    read.ReadFormat(json, "ilmMapFormat", config->ilmMapFormat);
    read.ReadFormat(json, "maskFormat", config->maskFormat);
    config->bundleName = read.Text(json, "bundleName");
    for (const auto& item : read.List(json, "layers")) {
        if (!item.is_object()) {
            read.Bad("layers", "an array of objects");
        }
        // A layer may leave out names: each missing or null one becomes an empty string, and the
        // entry keeps its place in the list.
        config->layers.push_back(
            {read.Text(item, "baseMapName"), read.Text(item, "bumpMapName"), read.Text(item, "ilmMapName")});
    }
    for (const auto& item : read.List(json, "masks")) {
        if (!item.is_string()) {
            read.Bad("masks", "an array of strings");
        }
        config->masks.push_back(item.get<std::string>());
    }
    // Named assets of the same bundle, as a material names its shader: a name the bundle does
    // not hold leaves the entry empty, which IsValid reports.
    const std::string shaderName = read.Text(json, "shader");
    // The lookup is optional, so a source without one leaves the shader empty instead of failing
    // the load. The dynamic cast does the same for an asset of another type.
    if (!shaderName.empty() && source.sibling) {
        config->shader = engine::Handle<engine::Shader>(std::dynamic_pointer_cast<engine::Shader>(
            source.sibling(shaderName, engine::asset_types::Shader)));
    }
    for (const auto& item : read.List(json, "defaultTextures")) {
        if (!item.is_string()) {
            read.Bad("defaultTextures", "an array of texture asset names");
        }
        std::shared_ptr<engine::Texture2D> texture;
        if (source.sibling) {
            texture = std::dynamic_pointer_cast<engine::Texture2D>(
                source.sibling(item.get<std::string>(), engine::asset_types::Texture2D));
        }
        // Added even when the lookup found nothing, so the entries keep the positions they have in
        // the JSON list.
        config->defaultTextures.emplace_back(std::move(texture));
    }
    return config;
}

}  // namespace

int32_t FloorTileTextureConfig::StreamTextureFormat::GetHashCode() const {
    // Unsigned arithmetic makes overflow wrap, where signed overflow would be undefined. Each step
    // multiplies by 23 and adds the next field, so order matters: for 512 x 512 the hash goes from
    // 17 to 17 * 23 + 512 = 903, then to 903 * 23 + 512 = 21281.
    uint32_t h = 17;
    for (const int32_t v : {width, height, static_cast<int32_t>(format),
                            static_cast<int32_t>(wrapMode), static_cast<int32_t>(filterMode),
                            mipmapCount, liner ? 0 : 1}) {
        // A negative field value converts modulo 2^32, so it too adds in without undefined
        // behaviour.
        h = h * 23u + static_cast<uint32_t>(v);
    }
    return static_cast<int32_t>(h);
}

FloorTileTextureConfig::StreamTextureFormat
FloorTileTextureConfig::StreamTextureFormat::GetFormatFromTexture2D(const engine::Texture2D* texture,
                                                                    bool liner) {
    // Stops before the texture's properties are read when it is null or no longer alive. The liner
    // flag comes from the caller and is copied as given.
    if (!engine::Object::IsAlive(texture)) {
        throw engine::NullReferenceError();
    }
    return {texture->width(),      texture->height(),      texture->format(),
            texture->wrapMode(),   texture->filterMode(),  texture->mipmapCount(),
            liner};
}

const std::string& FloorTileTextureConfig::Layer::operator[](int32_t index) const {
    switch (index) {
        case 0:
            return baseMapName;
        case 1:
            return bumpMapName;
        case 2:
            return ilmMapName;
        default:
            ThrowIndex();
    }
}

std::string& FloorTileTextureConfig::Layer::operator[](int32_t index) {
    // as_const picks the const overload; without it this operator would call itself without end.
    // Casting const away is allowed because the layer is not const in this overload.
    return const_cast<std::string&>(std::as_const(*this)[index]);
}

// The mip counts are full chains: 512 halves down to 1 in 10 levels and 128 in 8. A changed
// default size needs its count changed with it to stay complete.
FloorTileTextureConfig::FloorTileTextureConfig()
    : baseMapFormat(MakeFormat(512, engine::TextureWrapMode::Repeat, 10, false)),
      bumpMapFormat(MakeFormat(512, engine::TextureWrapMode::Repeat, 10, true)),
      ilmMapFormat(MakeFormat(512, engine::TextureWrapMode::Repeat, 10, true)),
      maskFormat(MakeFormat(128, engine::TextureWrapMode::Clamp, 8, true)) {}

// Stops at the first failure, so a set that lacks both the shader and the textures logs only the
// shader.
bool FloorTileTextureConfig::IsValid() const {
    if (!shader) {
        engine::Log::Error("shader is null");
        return false;
    }
    if (defaultTextures.size() < 2) {
        engine::Log::Error("defaultTextures is miss");
        return false;
    }
    return true;
}

// LoadConfig is local to this source, so this registration is the one way it is reached from
// elsewhere.
void FloorTileTextureConfig::RegisterAssetType() {
    engine::AssetTypeRegistry::Register(
        {"floorTileTextureConfig", &kFloorTileTextureConfigAsset, LoadConfig});
}

}  // namespace KVRS::Rendering
