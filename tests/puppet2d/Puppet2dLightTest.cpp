// The light publisher: position or direction by the light's kind with its keyword, colour,
// intensity and range, once per frame; keywords are only ever enabled.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "host/present/puppet2d/Puppet2dLightPosSetter.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/GlobalShaderKeywords.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"

namespace puppet_test {
namespace {

using engine::GlobalShaderKeywords;
using engine::Shader;
using engine::Vector3;
using engine::Vector4;

// Each test steps the frame loop, or calls the setter directly, and reads back what it published
// to the global shader values and keywords. Those globals are static and would leak from one test
// into the next, so they are reset together with the runtime both before and after each test. The
// lamp and the setter sit on separate objects and are linked only when a test assigns the Light
// handle.
class Puppet2dLightTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Reset();
        Shader::ResetGlobals();
        GlobalShaderKeywords::Reset();
        lamp = engine::SceneObject::Create("Lamp");
        lamp->transform()->set_position(Vector3(1, 2, 3));
        light = lamp->AddComponent<engine::Light>();
        // No kind is given; the first step with this light expects it to publish as a point light.
        light->LoadFields({{"color", {0.5, 0.25, 1, 0.75}}, {"intensity", 2}, {"range", 6}});
        holder = engine::SceneObject::Create("Hero");
        setter = holder->AddComponent<Puppet2dLightPosSetter>();
    }
    void TearDown() override {
        engine::Runtime::Reset();
        Shader::ResetGlobals();
        GlobalShaderKeywords::Reset();
    }

    std::shared_ptr<engine::SceneObject> lamp;
    std::shared_ptr<engine::SceneObject> holder;
    engine::Light* light = nullptr;
    Puppet2dLightPosSetter* setter = nullptr;
};

TEST_F(Puppet2dLightTest, NothingWithoutALight) {
    // The handle is still empty, and the globals must stay unset, which is different from being
    // set to zero.
    engine::FrameLoop::Step(0.02f);
    EXPECT_FALSE(Shader::HasGlobalVector("_LightPosition"));
    EXPECT_FALSE(Shader::HasGlobalFloat("_LightRange"));
    EXPECT_TRUE(GlobalShaderKeywords::enabled().empty());
}

TEST_F(Puppet2dLightTest, PointThenDirectionalLeavesBothKeywordsOn) {
    setter->Light = engine::HandleOf(light);
    engine::FrameLoop::Step(0.02f);
    // The fourth component tells the cases apart: 1 for a position, 0 for a direction.
    EXPECT_EQ(Shader::GetGlobalVector("_LightPosition"), Vector4(1, 2, 3, 1));
    EXPECT_TRUE(GlobalShaderKeywords::IsEnabled("Point"));
    EXPECT_EQ(Shader::GetGlobalVector("_LightColor"), Vector4(0.5f, 0.25f, 1, 0.75f));
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_LightIntensity"), 2);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_LightRange"), 6);

    light->set_type(engine::LightType::Directional);
    lamp->transform()->set_rotation(engine::Quaternion::Euler(0, 90, 0));  // forward becomes +x
    light->set_range(9);
    engine::FrameLoop::Step(0.02f);
    // The rotated axis carries rounding error, so x and z get a tolerance, while w is compared
    // exactly.
    const Vector4 direction = Shader::GetGlobalVector("_LightPosition");
    EXPECT_NEAR(direction.x, 1, 1e-5f);
    EXPECT_NEAR(direction.z, 0, 1e-5f);
    EXPECT_EQ(direction.w, 0);
    EXPECT_TRUE(GlobalShaderKeywords::IsEnabled("DIRECTIONAL"));
    EXPECT_TRUE(GlobalShaderKeywords::IsEnabled("Point"));
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_LightRange"), 9);

    light->set_type(engine::LightType::Spot);
    // No frame is stepped here: OnValidate has to publish by itself. A spot light uses its
    // position again, so w returns to 1.
    setter->OnValidate();
    EXPECT_EQ(Shader::GetGlobalVector("_LightPosition"), Vector4(1, 2, 3, 1));
}

TEST_F(Puppet2dLightTest, AnotherKindGivesZerosAndChangesNoKeyword) {
    setter->Light = engine::HandleOf(light);
    light->set_type(engine::LightType::Area);
    // The sevens make sure that the zeros read later were really written and are not just an unset
    // default.
    Shader::SetGlobalVector("_LightPosition", Vector4(7, 7, 7, 7));
    engine::FrameLoop::Step(0.02f);
    EXPECT_EQ(Shader::GetGlobalVector("_LightPosition"), Vector4(0, 0, 0, 0));
    EXPECT_TRUE(GlobalShaderKeywords::enabled().empty());
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_LightIntensity"), 2);
    // Colour and intensity are read again on each step, even for a kind that has neither position
    // nor direction to publish.
    light->set_intensity(0.5f);
    light->set_color(engine::Color(1, 0, 0, 1));
    engine::FrameLoop::Step(0.02f);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_LightIntensity"), 0.5f);
    EXPECT_EQ(Shader::GetGlobalVector("_LightColor"), Vector4(1, 0, 0, 1));
}

}  // namespace
}  // namespace puppet_test
