// Asset bundles from untrusted bytes: the zip directory, bundle.json, and every asset the
// listing names (text, settings, pictures, sprites, shaders, materials, templates, scenes).
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "platform/assets/AssetBundle.h"
#include "platform/assets/AssetType.h"
#include "platform/assets/LoadedAssets.h"
#include "platform/assets/ObjectTreeReader.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"

namespace {

// A component that reads a few fields the way real ones do, references included.
class Probe : public engine::Component {
public:
    void LoadFields(const nlohmann::json& fields) override {
        if (!fields.is_object()) {
            throw engine::ArgumentError("fields must be an object");
        }
        if (auto it = fields.find("target"); it != fields.end()) {
            target_ = engine::ReferencedObject<engine::SceneObject>(*it);
        }
    }

private:
    engine::SceneObject* target_ = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetMainThread(std::this_thread::get_id());
    engine::Log::SetWriter([](engine::LogType, std::string_view) {});
    engine::ComponentRegistry::Register<Probe>("Probe");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto bundle = engine::AssetBundle::LoadFromMemory(std::vector<uint8_t>(data, data + size));
    if (bundle) {
        bundle->LoadAllAssets();
        for (const auto& scene : bundle->GetAllScenePaths()) {
            try {
                if (auto bytes = bundle->ReadEntry(scene, engine::asset_types::Scene)) {
                    engine::ReadSceneFile(*bytes, scene);
                }
            } catch (const std::exception&) {
                // damaged entries and malformed scenes fail with an error; that is the contract
            }
        }
        bundle->Unload(true);
    }
    engine::LoadedAssets::Sweep();
    return 0;
}
