/*
 * Keeps a shared table of shaders by name and the values set on each material. Run-time values
 * live in one map per kind, and a getter reads only its own map: an unset name gives zero or null,
 * with no fallback to the defaults in the shader's or the material's JSON. HasProperty looks wider
 * than the getters, so it can be true for a name whose getter still returns zero.
 */
#include "platform/render/Material.h"

#include <unordered_map>

namespace engine {
namespace {

std::unordered_map<std::string, std::shared_ptr<Shader>>& Registered() {
    static std::unordered_map<std::string, std::shared_ptr<Shader>> shaders;
    return shaders;
}

}  // namespace

std::shared_ptr<Shader> Shader::Find(const std::string& name) {
    auto found = Registered().find(name);
    return found == Registered().end() ? nullptr : found->second;
}

void Shader::Register(std::shared_ptr<Shader> shader) {
    if (shader != nullptr) {
        // The key is read while shader still holds the object: std::move is only a cast, and the
        // assignment empties the pointer after the lookup.
        Registered()[shader->name()] = std::move(shader);
    }
}

void Shader::ClearRegistered() { Registered().clear(); }

Material::Material(std::shared_ptr<Shader> shader)
    : Object(shader != nullptr ? shader->name() : std::string()),
      shaderName_(shader != nullptr ? shader->name() : std::string()),
      shader_(std::move(shader)),
      properties_(nlohmann::json::object()) {}

// The value maps are copied, so later sets on one material do not show in the other, while the
// shader itself stays shared.
Material::Material(const Material& other)
    : Object(other.name()),
      shaderName_(other.shaderName_),
      shader_(other.shader_),
      properties_(other.properties_),
      mainTexture_(other.mainTexture_),
      mainTextureScale_(other.mainTextureScale_),
      mainTextureOffset_(other.mainTextureOffset_),
      colors_(other.colors_),
      floats_(other.floats_),
      vectors_(other.vectors_),
      ints_(other.ints_),
      textures_(other.textures_),
      render_queue_(other.render_queue_) {}

int Material::GetInt(const std::string& name) const {
    auto found = ints_.find(name);
    return found == ints_.end() ? 0 : found->second;
}

bool Material::HasProperty(const std::string& name) const {
    // A stored name counts even when its texture is null. The main texture has no map entry, so
    // "_MainTex" counts here only while its handle yields an object.
    if (colors_.count(name) || floats_.count(name) || vectors_.count(name) || ints_.count(name) ||
        textures_.count(name) ||
        (name == "_MainTex" && mainTexture_.get() != nullptr)) {
        return true;
    }
    if (shader_ != nullptr && shader_->properties().is_object() &&
        shader_->properties().contains(name)) {
        return true;
    }
    return properties_.is_object() && properties_.contains(name);
}

int Material::renderQueue() const {
    // Zero is a queue of the material's own; only a negative value defers to the shader.
    if (render_queue_ >= 0) {
        return render_queue_;
    }
    return shader_ != nullptr ? shader_->renderQueue() : Shader::kDefaultRenderQueue;
}

Color Material::GetColor(const std::string& name) const {
    auto found = colors_.find(name);
    return found == colors_.end() ? Color{0.0f, 0.0f, 0.0f, 0.0f} : found->second;
}

Vector4 Material::GetVector(const std::string& name) const {
    auto found = vectors_.find(name);
    return found == vectors_.end() ? Vector4{} : found->second;
}

float Material::GetFloat(const std::string& name) const {
    auto found = floats_.find(name);
    return found == floats_.end() ? 0.0f : found->second;
}

void Material::SetTexture(const std::string& name, Handle<Object> texture) {
    if (name == "_MainTex") {
        mainTexture_ = std::move(texture);
        return;
    }
    textures_[name] = std::move(texture);
}

Object* Material::GetTexture(const std::string& name) const {
    if (name == "_MainTex") {
        return mainTexture_.get();
    }
    auto found = textures_.find(name);
    return found == textures_.end() ? nullptr : found->second.get();
}

}  // namespace engine
