// A stand-in for the pipeline's blur half, named "Sample.BlurReader": when announced it fills
// both blur hooks; each hook reads the eleven blur settings of the component it is handed
// through IBaseUIBlur, logs them on one line, and the registration writes the culling mask.
#include <memory>
#include <string>

#include "host/patch/hotupdate/IOnDllLoaded.h"
#include "host/render/AOTInterface.h"
#include "host/render/hotupdate/IBaseUIBlur.h"
#include "platform/assets/Shader.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/modules/ModuleRegistrar.h"

namespace {

using KVRS::Rendering::AOTInterface;
using KVRS::Rendering::IBaseUIBlur;

// Builds the log line for both hooks, with the hook's name as prefix. A null object takes the "not
// a blur" path as well, since dynamic_cast of a null pointer gives null. The camera handed to the
// hook is used only to tell whether the component's own camera is the same one.
std::string Settings(const char* hook, const std::shared_ptr<engine::Object>& o,
                     const std::shared_ptr<engine::Camera>& camera) {
    const auto* blur = dynamic_cast<const IBaseUIBlur*>(o.get());
    if (blur == nullptr) {
        return std::string(hook) + " not a blur";
    }
    const auto shader = blur->BlurShader();
    const auto cam = blur->BaseBlurCam();
    // std::to_string prints a float with six decimals, so a size of 1 reads "1.000000", and the
    // bool settings read 0 or 1.
    return std::string(hook) + " iteration " + std::to_string(blur->BlurIteration()) +
           " downsample " + std::to_string(blur->Downsample()) + " size " +
           std::to_string(blur->BlurSize()) + " shader " +
           (shader ? shader->name() : std::string("none")) + " global " +
           std::to_string(blur->IsGlobal()) + " camera " +
           (cam ? std::string(cam == camera ? "handed" : "other") : std::string("none")) +
           " type " + std::to_string(blur->BaseBlurType()) + " static " +
           std::to_string(blur->BaseStaticBlur()) + " initialized " +
           std::to_string(blur->Initialized()) + " mask " + std::to_string(blur->CullingMask());
}

class Installer : public KVRS::HotUpdate::IOnDllLoaded {
public:
    void OnDllLoaded() override {
        AOTInterface::DoUIBlur = KVRS::Rendering::UIBlurDelegate::FromFunctor(
            [](std::shared_ptr<engine::Object> o, std::shared_ptr<engine::Camera> camera) {
                // The line is logged before the mask is written, so it shows the component's old
                // mask. A later "remove" line for the same component shows 32 if nothing else
                // changed it.
                engine::Log::Info(Settings("do", o, camera));
                if (auto* blur = dynamic_cast<IBaseUIBlur*>(o.get())) {
                    blur->CullingMask(1 << 5);
                }
            });
        // Reads and logs only; the mask set by the other hook is left as it is.
        AOTInterface::RemoveUIBlur = KVRS::Rendering::UIBlurDelegate::FromFunctor(
            [](std::shared_ptr<engine::Object> o, std::shared_ptr<engine::Camera> camera) {
                engine::Log::Info(Settings("remove", o, camera));
            });
    }
};

}  // namespace

GAMEHOST_MODULE_ENTRY(registrar) {
    registrar.SetName("Sample.BlurReader");
    // The interface is declared by its full name next to the C++ type, in addition to the
    // inheritance above.
    registrar.AddType<Installer>("Sample.BlurReader.Installer",
                                 {KVRS::HotUpdate::IOnDllLoaded::kTypeFullName});
}
