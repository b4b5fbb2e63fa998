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

void engine_MaterialWrap::Register(engine::LuaState& state) {
    Class<Material, engine::Object>(state, "Material")
        .Eq()
        .ToString()
        .Property<&Material::shader>("shader")
        .Property<&Material::shaderName>("shaderName")
        .End();
}
