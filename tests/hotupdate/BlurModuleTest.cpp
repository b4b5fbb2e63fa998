// The interface blurs across the module boundary: a module loaded from bytes fills the blur
// hooks and reads a partial blur's settings through the pipeline's interface inside the module,
// and the mask it writes is on the component afterwards.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/patch/hotupdate/IOnDllLoaded.h"
#include "host/render/AOTInterface.h"
#include "host/ui/BaseUIBlur.h"
#include "platform/assets/Shader.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/modules/CodeModule.h"
#include "platform/modules/ModuleRuntime.h"
#include "platform/modules/ModuleType.h"
#include "platform/render/Camera.h"

namespace {

using KVRS::Rendering::AOTInterface;

// Throws when the file can't be opened, so a module that was not built fails the test with its
// path and not later as a bad load.
std::vector<uint8_t> ModuleBytes(const std::string& target) {
    const std::string file = std::string(HOTUPDATE_MODULE_DIR) + "/" + target + ".so";
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error("test module missing: " + file);
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class BlurModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Reset();
        // The writer captures this fixture, so TearDown has to replace it before the fixture is
        // destroyed. It cuts through the first "] ", so "[x] do" is stored as "do"; a line without
        // that mark is kept whole.
        engine::Log::SetWriter([this](engine::LogType, std::string_view line) {
            const size_t text = line.find("] ");
            lines.emplace_back(text == std::string_view::npos ? line : line.substr(text + 2));
        });
    }
    void TearDown() override {
        // The hooks are static and outlive the test, so the module's handlers would otherwise
        // still be set for whatever test runs next.
        AOTInterface::DoUIBlur = {};
        AOTInterface::RemoveUIBlur = {};
        engine::Runtime::Reset();
        engine::Log::SetWriter({});
    }
    std::vector<std::string> lines;
};

engine::Camera* MakeCamera(const char* name, float depth) {
    auto object = engine::SceneObject::Create(name);
    auto* camera = object->AddComponent<engine::Camera>();
    camera->set_depth(depth);
    return camera;
}

TEST_F(BlurModuleTest, TheModuleReadsTheSettingsAndWritesTheMask) {
    const auto module = engine::ModuleRuntime::LoadFromBytes(ModuleBytes("blur_reader"));
    const engine::ModuleType* type = module->FindType("Sample.BlurReader.Installer");
    ASSERT_NE(type, nullptr);
    // The cast goes from a type made inside the module to the host's interface; it gives null if
    // the two sides don't agree on IOnDllLoaded.
    auto installer =
        std::dynamic_pointer_cast<KVRS::HotUpdate::IOnDllLoaded>(type->CreateInstance());
    ASSERT_NE(installer, nullptr);
    installer->OnDllLoaded();
    ASSERT_FALSE(AOTInterface::DoUIBlur.empty());
    ASSERT_FALSE(AOTInterface::RemoveUIBlur.empty());

    engine::Camera* blurCamera = MakeCamera("BlurCam", 0);
    engine::Camera* maskCamera = MakeCamera("MaskCam", 1);
    auto object = engine::SceneObject::Create("Blur");
    auto* blur = object->AddComponent<UIPartialBlur>();
    // Disabled while its fields are filled, so the hook sees the complete settings when the blur
    // is enabled. Clearing the lines afterwards drops anything logged by the setup, which leaves
    // the two toggles below to account for exactly two lines.
    blur->set_enabled(false);
    blur->blurIteration = 3;
    blur->downsample = 2;
    blur->blurSize = 1.5f;
    blur->blurShader = std::make_shared<engine::Shader>("Hidden/FastBlur");
    blur->blurCam = engine::HandleOf(blurCamera);
    blur->maskCam = engine::HandleOf(maskCamera);
    lines.clear();
    blur->set_enabled(true);
    blur->set_enabled(false);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "do iteration 3 downsample 2 size 1.500000 shader Hidden/FastBlur global 0 camera "
              "handed type 0 static 0 initialized 0 mask 0");
    // The remove line shows what the module wrote after logging the do line: initialized went from
    // 0 to 1 and the mask from 0 to 32, which is 1 << 5.
    EXPECT_EQ(lines[1],
              "remove iteration 3 downsample 2 size 1.500000 shader Hidden/FastBlur global 0 "
              "camera handed type 0 static 0 initialized 1 mask 32");
    // Read from the host's side, the field holds the same 32, so module and host work on one
    // component and not on a copy.
    EXPECT_EQ(blur->m_CullingMask, 1 << 5);
}

}  // namespace
