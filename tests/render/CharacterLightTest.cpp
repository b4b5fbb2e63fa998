// The character light: the enable-ordered stack, the static properties with and without a light,
// registration by name and the authored fields.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "host/render/CharacterLight.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace KVRS::Rendering {
namespace {

// Places character lights on scene objects and reads them back through the static properties.
// Enabled lights sit on one static stack whose last entry answers the static calls, so the tests
// change the answer by enabling, disabling and destroying lights. Because that stack outlives a
// test, the runtime is reset before and after, and the teardown checks that the reset emptied it.
// The last test skips the scene, making a light by name and loading its fields from JSON.
class CharacterLightTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Runtime::Reset(); }
    void TearDown() override {
        engine::Runtime::Reset();
        EXPECT_TRUE(CharacterLight::lightStack.empty());
    }

    // Adding the component is enough to put the light on the stack. The returned pointer does not
    // own it and must not be used once the object is destroyed.
    CharacterLight* Light(const char* name) {
        auto object = engine::SceneObject::Create(name);
        return object->AddComponent<CharacterLight>();
    }
};

TEST_F(CharacterLightTest, WithNoLightTheDefaultsHoldAndTheSettersDoNothing) {
    EXPECT_FALSE(CharacterLight::hasCharacterLight());
    // With an empty stack there is nowhere to store these values, so the reads below still return
    // black and 0.
    CharacterLight::set_characterLightColor({0.2f, 0.3f, 0.4f, 0.5f});
    CharacterLight::set_characterLightIntensity(7.0f);
    EXPECT_EQ(CharacterLight::characterLightColor(), engine::Color(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(CharacterLight::characterLightIntensity(), 0.0f);
    EXPECT_EQ(CharacterLight::direction(), glm::vec3(0.0f, 0.0f, -1.0f));
    EXPECT_EQ(CharacterLight::localToWorldMatrix(), glm::mat4(1.0f));
}

TEST_F(CharacterLightTest, TheTopLightProvidesItsValues) {
    CharacterLight* light = Light("Key");
    EXPECT_EQ(light->color, engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(light->intensity, 1.0f);
    engine::Transform* placed = light->transform();
    placed->set_position({1.0f, 2.0f, 3.0f});
    placed->set_rotation(engine::Quaternion::Euler(30.0f, 60.0f, 0.0f));

    ASSERT_TRUE(CharacterLight::hasCharacterLight());
    const engine::Vector3 forward = placed->forward();
    // The direction is the transform's forward negated.
    EXPECT_EQ(CharacterLight::direction(), glm::vec3(-forward.x, -forward.y, -forward.z));
    const engine::Matrix4x4 m = placed->localToWorldMatrix();
    const glm::mat4 read = CharacterLight::localToWorldMatrix();
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            // glm indexes column first and the engine matrix row first, hence the swapped indices.
            EXPECT_EQ(read[c][r], m(r, c)) << r << "," << c;
        }
    }
    CharacterLight::set_characterLightColor({0.2f, 0.3f, 0.4f, 0.5f});
    CharacterLight::set_characterLightIntensity(2.5f);
    // The static setter writes into the component on top of the stack.
    EXPECT_EQ(light->color, engine::Color(0.2f, 0.3f, 0.4f, 0.5f));
    EXPECT_EQ(CharacterLight::characterLightIntensity(), 2.5f);
}

TEST_F(CharacterLightTest, TheStackKeepsEnableOrder) {
    CharacterLight* a = Light("A");
    CharacterLight* b = Light("B");
    a->intensity = 1.0f;
    b->intensity = 2.0f;
    EXPECT_EQ(CharacterLight::characterLightIntensity(), 2.0f);

    // The stack goes from A, B to A alone, so A answers again.
    b->set_enabled(false);
    EXPECT_EQ(CharacterLight::characterLightIntensity(), 1.0f);
    // B rejoins at the end, and disabling A then removes an entry below the top.
    b->set_enabled(true);
    a->set_enabled(false);
    EXPECT_EQ(CharacterLight::characterLightIntensity(), 2.0f);
    ASSERT_EQ(CharacterLight::lightStack.size(), 1u);

    // A returns on top of B instead of to its old place at the bottom.
    a->set_enabled(true);
    a->OnEnable();  // a second enable call lists it once
    ASSERT_EQ(CharacterLight::lightStack.size(), 2u);
    EXPECT_EQ(CharacterLight::lightStack.back().get(), a);

    engine::Object::DestroyImmediate(a->sceneObject());
    ASSERT_EQ(CharacterLight::lightStack.size(), 1u);
    EXPECT_EQ(CharacterLight::lightStack.back().get(), b);
    // Deactivating the object takes its light off the stack, just as disabling the component does.
    b->sceneObject()->SetActive(false);
    EXPECT_FALSE(CharacterLight::hasCharacterLight());
}

TEST_F(CharacterLightTest, IsMadeByNameAndLoadsItsFields) {
    // The name must be registered before the registry can create the component from it.
    CharacterLight::Register();
    auto made = engine::ComponentRegistry::Create("CharacterLight");
    auto* light = dynamic_cast<CharacterLight*>(made.get());
    ASSERT_NE(light, nullptr);

    // Three colour numbers are accepted, and alpha is filled in as 1.
    light->LoadFields({{"color", {0.5, 0.25, 1.0}}, {"intensity", 3.0}});
    EXPECT_EQ(light->color, engine::Color(0.5f, 0.25f, 1.0f, 1.0f));
    EXPECT_EQ(light->intensity, 3.0f);
    EXPECT_EQ(light->SaveFields()["intensity"], 3.0);

    // These cover a negative number, wrong types, a colour that is too short and a document that
    // is not an object.
    for (const char* bad : {R"({"intensity": -1})", R"({"intensity": "high"})",
                            R"({"color": [1, 2]})", R"({"color": [1, 2, "x"]})", "[1]"}) {
        EXPECT_THROW(light->LoadFields(nlohmann::json::parse(bad)), engine::ArgumentError) << bad;
    }
    EXPECT_EQ(light->intensity, 3.0f);  // a refused load changes nothing
}

}  // namespace
}  // namespace KVRS::Rendering
