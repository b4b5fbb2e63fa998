// Light: defaults, registration by name, field loading with its checks, and the save round trip.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Light.h"
#include "tests/support/DocExamples.h"

namespace engine {
namespace {

// Each test puts a Light on a fresh SceneObject, feeds it JSON through LoadFields and checks the
// result with the getters or SaveFields. The fixture resets the Runtime before and after each
// test, so no test builds on what another left there.
class LightTest : public ::testing::Test {
protected:
    void SetUp() override { Runtime::Reset(); }
    void TearDown() override { Runtime::Reset(); }
};

TEST_F(LightTest, DefaultsAndRegistration) {
    Light::Register();
    auto object = SceneObject::Create("lamp");
    // Adding by name relies on the Register call above; the typed AddComponent in the other tests
    // is used without it.
    auto* light = dynamic_cast<Light*>(object->AddComponent("Light"));
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->type(), LightType::Point);
    EXPECT_EQ(light->color(), Color::white);
    EXPECT_FLOAT_EQ(light->intensity(), 1.0f);
    EXPECT_FLOAT_EQ(light->range(), 10.0f);
}

TEST_F(LightTest, FieldsLoadAndSaveBack) {
    auto object = SceneObject::Create("lamp");
    auto* light = object->AddComponent<Light>();
    light->LoadFields(nlohmann::json::parse(
        R"({"type": 1, "color": [0.5, 0.25, 1, 0.75], "intensity": 2.5, "range": 4})"));
    EXPECT_EQ(light->type(), LightType::Directional);
    EXPECT_EQ(light->color(), Color(0.5f, 0.25f, 1.0f, 0.75f));
    EXPECT_FLOAT_EQ(light->intensity(), 2.5f);
    EXPECT_FLOAT_EQ(light->range(), 4.0f);

    auto copy = SceneObject::Create("copy");
    auto* other = copy->AddComponent<Light>();
    other->LoadFields(light->SaveFields());
    // The copy started from the defaults and all four loaded values differ from them, so a saved
    // field that failed to load back would show up here.
    EXPECT_EQ(other->SaveFields(), light->SaveFields());
}

TEST_F(LightTest, BadFieldsAreRefusedAndChangeNothing) {
    auto object = SceneObject::Create("lamp");
    auto* light = object->AddComponent<Light>();
    // The inputs cover an enum number outside the range on either side, wrong JSON types, a colour
    // without its fourth component, a number past the float range (about 3.4e38) and a root that
    // is not an object.
    for (const char* text : {R"({"type": 5})", R"({"type": "Point"})", R"({"type": -1})",
                             R"({"color": [1, 1, 1]})", R"({"color": [1, 1, 1, "a"]})",
                             R"({"intensity": "high"})", R"({"range": 1e300})", R"([1])"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(light->LoadFields(nlohmann::json::parse(text)), ArgumentError);
    }
    // One light takes all the bad inputs in turn, so a value that any of them left behind in these
    // two fields would still be visible.
    EXPECT_EQ(light->type(), LightType::Point);
    EXPECT_FLOAT_EQ(light->range(), 10.0f);
}

TEST_F(LightTest, DocsExampleLoads) {
    auto blocks = test_support::FencedBlocks(GAMEHOST_SOURCE_DIR "/docs/model2d.md",
                                             "json example=light");
    ASSERT_EQ(blocks.size(), 1u);
    auto object = SceneObject::Create("lamp");
    auto* light = object->AddComponent<Light>();
    light->LoadFields(nlohmann::json::parse(blocks[0]));
    EXPECT_EQ(light->type(), LightType::Point);
    // 12 differs from the default of 10, so this proves the example was read; Point alone would
    // not, being the default.
    EXPECT_FLOAT_EQ(light->range(), 12.0f);
}

}  // namespace
}  // namespace engine
