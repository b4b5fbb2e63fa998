// Shaders and materials: a shader is known by its name (for example "Custom/Standard") and
// declares its properties and its render queue; a material names its shader and carries its
// property values and an optional render queue of its own. Nothing is compiled or drawn.
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Object.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector4.h"

namespace engine {

class Shader : public Object {
public:
    static constexpr int kDefaultRenderQueue = 3000;

    explicit Shader(std::string shaderName, nlohmann::json properties = nlohmann::json::object())
        : Object(std::move(shaderName)), properties_(std::move(properties)) {}
    // The declared properties and their defaults, as the shader file lists them.
    const nlohmann::json& properties() const { return properties_; }
    // The queue its materials draw in unless they set their own (3000, the transparent queue,
    // unless the shader file gives one).
    int renderQueue() const { return render_queue_; }
    void set_renderQueue(int queue) { render_queue_ = queue; }

    // The shader registered under this name (by a loaded bundle or a test), or null.
    static std::shared_ptr<Shader> Find(const std::string& name);
    // Registers a shader under its name, replacing one of that name; a null shader is ignored.
    static void Register(std::shared_ptr<Shader> shader);
    static void ClearRegistered();

    // Values every material sees at once (the engine's shader globals), by property name; main
    // thread only. A float or vector never set reads as 0 or (0, 0, 0, 0).
    static void SetGlobalFloat(const std::string& name, float value);
    static float GetGlobalFloat(const std::string& name);
    static bool HasGlobalFloat(const std::string& name);
    static void SetGlobalVector(const std::string& name, const Vector4& value);
    static Vector4 GetGlobalVector(const std::string& name);
    static bool HasGlobalVector(const std::string& name);
    // Every global float and vector unset (tests, shut-down); the global keywords are
    // GlobalShaderKeywords'.
    static void ResetGlobals();

private:
    nlohmann::json properties_;
    int render_queue_ = kDefaultRenderQueue;
};

class Material : public Object {
public:
    Material(std::string shaderName, std::shared_ptr<Shader> shader, nlohmann::json properties)
        : shaderName_(std::move(shaderName)),
          shader_(std::move(shader)),
          properties_(std::move(properties)) {}
    // A material of the shader, named after it, with no property values set yet.
    explicit Material(std::shared_ptr<Shader> shader);
    // A new material with the other's shader, name, values, textures and render queue.
    Material(const Material& other);
    Material& operator=(const Material&) = delete;
    const std::string& shaderName() const { return shaderName_; }
    // The shader asset of the same bundle with that name, or null when the bundle holds none.
    const std::shared_ptr<Shader>& shader() const { return shader_; }
    const nlohmann::json& properties() const { return properties_; }

    // The main texture and its scale and offset, as code sets them at run time (any texture
    // object; none at first).
    Object* mainTexture() const { return mainTexture_.get(); }
    void set_mainTexture(Handle<Object> texture) { mainTexture_ = std::move(texture); }
    const Vector2& mainTextureScale() const { return mainTextureScale_; }
    void set_mainTextureScale(const Vector2& scale) { mainTextureScale_ = scale; }
    const Vector2& mainTextureOffset() const { return mainTextureOffset_; }
    void set_mainTextureOffset(const Vector2& offset) { mainTextureOffset_ = offset; }

    // Property values set at run time, by property name ("_Color", "_GrayScale", ...).
    void SetColor(const std::string& name, const Color& value) { colors_[name] = value; }
    // The value set, or (0, 0, 0, 0) when none was.
    Color GetColor(const std::string& name) const;
    void SetFloat(const std::string& name, float value) { floats_[name] = value; }
    float GetFloat(const std::string& name) const;
    bool HasColor(const std::string& name) const { return colors_.count(name) != 0; }
    bool HasFloat(const std::string& name) const { return floats_.count(name) != 0; }
    // Integer values (stencil references, flags); 0 when none was set.
    void SetInt(const std::string& name, int value) { ints_[name] = value; }
    int GetInt(const std::string& name) const;
    bool HasInt(const std::string& name) const { return ints_.count(name) != 0; }
    // The shader declares the property, or a value of that name was set on this material.
    bool HasProperty(const std::string& name) const;

    // The material's own queue when set, else its shader's, else 3000. Setting -1 goes back to
    // the shader's.
    int renderQueue() const;
    void set_renderQueue(int queue) { render_queue_ = queue < 0 ? -1 : queue; }
    // "_MainTex" is the main texture.
    void SetTexture(const std::string& name, Handle<Object> texture);
    Object* GetTexture(const std::string& name) const;

private:
    std::string shaderName_;
    std::shared_ptr<Shader> shader_;
    nlohmann::json properties_;
    Handle<Object> mainTexture_;
    Vector2 mainTextureScale_{1.0f, 1.0f};
    Vector2 mainTextureOffset_{0.0f, 0.0f};
    std::map<std::string, Color> colors_;
    std::map<std::string, float> floats_;
    std::map<std::string, int> ints_;
    std::map<std::string, Handle<Object>> textures_;
    int render_queue_ = -1;  // -1: the shader's
};

}  // namespace engine
