/*
 * Scans the loaded modules in order for the pipeline's one and asks it for a type by full name; a
 * miss is logged and returned as null, so callers must test the result.
 */
#include "host/render/hotupdate/TypeUtils.h"

#include "host/render/hotupdate/RenderHotUpdateTexts.h"
#include "platform/core/Log.h"
#include "platform/modules/ModuleRuntime.h"

namespace KVRS::Rendering {

const engine::ModuleType* TypeUtils::Get(const std::string& typeFullName) {
    for (const auto& module : engine::ModuleRuntime::LoadedModules()) {
        if (module->name() == texts::kPipelineAssembly) {
            if (const engine::ModuleType* type = module->FindType(typeFullName)) {
                return type;
            }
            break;  // the assembly-qualified name resolves in the first module of that name only
        }
    }
    // Reached both when no module matched and after the break.
    engine::Log::Error(std::string(texts::kCannotFindTypePrefix) + typeFullName +
                       texts::kCannotFindTypeSuffix);
    return nullptr;
}

}  // namespace KVRS::Rendering
