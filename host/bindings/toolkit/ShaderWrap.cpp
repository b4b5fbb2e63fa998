#include "host/bindings/toolkit/ToolkitWraps.h"

#include "platform/assets/Shader.h"
#include "platform/lua/LuaBinding.h"
#include "platform/render/GlobalShaderKeywords.h"

using namespace engine::bind;
using engine::GlobalShaderKeywords;
using engine::Material;

// The global keyword set is published on the shader class, where scripts switch keywords on for
// every material at once.
void engine_ShaderWrap::Register(engine::LuaState& state) {
    Class<engine::Shader, engine::Object>(state, "Shader")
        .Function<Fn<&GlobalShaderKeywords::Enable>>("EnableKeyword")
        .Function<Fn<&GlobalShaderKeywords::Disable>>("DisableKeyword")
        .Function<Fn<&GlobalShaderKeywords::IsEnabled>>("IsKeywordEnabled")
        .Eq()
        .ToString()
        .End();
}

// A material is made from a shader (and named after it) or copied from another material.
void engine_MaterialWrap::Register(engine::LuaState& state) {
    Class<Material, engine::Object>(state, "Material")
        .Function<Fn<&Material::SetColor>>("SetColor")
        .Function<Fn<&Material::GetColor>>("GetColor")
        .Function<Fn<&Material::SetFloat>>("SetFloat")
        .Function<Fn<&Material::GetFloat>>("GetFloat")
        .Function<Fn<&Material::SetInt>>("SetInt")
        .Function<Fn<&Material::GetInt>>("GetInt")
        .Function<Fn<&Material::HasProperty>>("HasProperty")
        .New<Ctor<std::shared_ptr<engine::Shader>>, Ctor<const Material&>>()
        .Eq()
        .ToString()
        .Property<&Material::shader>("shader")
        .Property<&Material::shaderName>("shaderName")
        .Property<&Material::renderQueue, &Material::set_renderQueue>("renderQueue")
        .End();
}
