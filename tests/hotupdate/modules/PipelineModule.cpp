// The tests' stand-in for the render pipeline's hot-update half, named "Dramsel.RUZE.Runtime":
// when announced it binds the asset hooks (AssetLoaderUtils::Init) and fills the screen-shooter
// and blur hooks; its own type KVRS.Rendering.Runtime.Probe reaches the asset hooks for the
// tests. Every host symbol it uses comes from the program that loads it.
#include <memory>
#include <string>

#include "host/patch/hotupdate/IOnDllLoaded.h"
#include "host/render/AOTInterface.h"
#include "host/render/hotupdate/IBaseUIBlur.h"
#include "host/shell/resources/AssetLoaderUtils.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/modules/ModuleRegistrar.h"
#include "tests/hotupdate/modules/PipelineProbe.h"

namespace {

using KVRS::Rendering::AOTInterface;

// Fills the hooks when the module is announced. The functors capture nothing, so they do not
// depend on this object staying alive.
class Installer : public KVRS::HotUpdate::IOnDllLoaded {
public:
    void OnDllLoaded() override {
        // Comes first because it throws when there is no resource manager. In that case none of
        // the hooks below is filled and "installed" is not logged.
        KVRS::Rendering::HotUpdate::AssetLoaderUtils::Init();
        AOTInterface::ScreenShooter = KVRS::Rendering::ScreenShooterDelegate::FromFunctor(
            [](std::shared_ptr<engine::Camera>, AssetCallback callback) {
                // The callback may be empty, and then no photo object is made. Otherwise it runs
                // before the hook returns.
                if (!callback.empty()) {
                    callback.Invoke(std::make_shared<engine::Object>("ModulePhoto"));
                }
            });
        // The blur settings are read through IBaseUIBlur on the component handed over.
        AOTInterface::DoUIBlur = KVRS::Rendering::UIBlurDelegate::FromFunctor(
            [](std::shared_ptr<engine::Object> o, std::shared_ptr<engine::Camera>) {
                // Null both for a missing object and for one that is not a blur. The log line is
                // written either way, but the iterations and the mask write need a blur.
                auto* blur = dynamic_cast<KVRS::Rendering::IBaseUIBlur*>(o.get());
                engine::Log::Info("pipeline: DoUIBlur " + (o ? o->name() : std::string("none")) +
                                  (blur ? " iterations " + std::to_string(blur->BlurIteration())
                                        : std::string()));
                if (blur) {
                    blur->CullingMask(1 << 5);
                }
            });
        AOTInterface::RemoveUIBlur = KVRS::Rendering::UIBlurDelegate::FromFunctor(
            [](std::shared_ptr<engine::Object> o, std::shared_ptr<engine::Camera>) {
                engine::Log::Info("pipeline: RemoveUIBlur " +
                                  (o ? o->name() : std::string("none")));
            });
        // Logged last, so the line proves that every step above has completed.
        engine::Log::Info("pipeline: installed");
    }
};

// Turns the asynchronous hooks into state a test can poll. Each callback stores through a bare
// this pointer, so the probe must stay alive until its requests have been delivered.
class Probe : public hotupdate_test::PipelineProbe {
public:
    void LoadBundle(const std::string& bundleName) override {
        AOTInterface::loadAssetBundleDel.Invoke(
            bundleName, AssetBundleCallback::FromFunctor(
                            [this](std::shared_ptr<engine::AssetBundle> bundle) {
                                bundle_ = std::move(bundle);
                                // Counted after the result is stored, and counted even if the
                                // result is null. A test that sees the count rise must still check
                                // the pointer.
                                ++deliveries_;
                            },
                            this));
    }
    void LoadObject(const std::string& bundleName, const std::string& assetName,
                    bool clearRef) override {
        // The null third argument stands for any asset type. With clearRef true the load's own
        // bundle reference is given back, so the count returns to what it was before.
        AOTInterface::loadObjectDel.Invoke(bundleName, assetName, nullptr,
                                           AssetCallback::FromFunctor(
                                               [this](std::shared_ptr<engine::Object> object) {
                                                   object_ = std::move(object);
                                                   ++deliveries_;
                                               },
                                               this),
                                           clearRef, false);
    }
    void ReleaseBundle(const std::string& bundleName) override {
        // Only the manager's reference is given back; bundle_ keeps pointing at the bundle it
        // received.
        AOTInterface::releaseAssetBundleDel.Invoke(bundleName, false, false);
    }
    std::shared_ptr<engine::AssetBundle> bundle() const override { return bundle_; }
    std::shared_ptr<engine::Object> object() const override { return object_; }
    int deliveries() const override { return deliveries_; }

private:
    std::shared_ptr<engine::AssetBundle> bundle_;
    std::shared_ptr<engine::Object> object_;
    int deliveries_ = 0;
};

}  // namespace

GAMEHOST_MODULE_ENTRY(registrar) {
    registrar.SetName("Dramsel.RUZE.Runtime");
    registrar.AddType<Installer>("KVRS.Rendering.Runtime.Installer",
                                 {KVRS::HotUpdate::IOnDllLoaded::kTypeFullName});
    // Declares just the probe interface and not IOnDllLoaded: a test creates this type itself by
    // looking up its name.
    registrar.AddType<Probe>("KVRS.Rendering.Runtime.Probe", {"hotupdate_test.PipelineProbe"});
}
