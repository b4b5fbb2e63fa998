// The post-processing volume stand-in: settings added by type with their overrides off, one of
// each kind per profile, and the volume's own profile going with it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/Errors.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Volume.h"

namespace {

using engine::Volume;
using engine::VolumeComponent;
using engine::VolumeParameter;

// Both parameters are handed to Track in the constructor, and that is how parameters() comes to
// list them. A member left out there would be missing from the count of two checked below.
struct Glow : VolumeComponent {
    VolumeParameter on, amount;
    Glow() {
        Track(on);
        Track(amount);
    }
};
// No parameters of its own: it serves as a second kind beside Glow.
struct Grain : VolumeComponent {};

// The runtime is reset on both sides of a test, so objects made in one are not carried into the
// next.
class VolumeTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Runtime::Reset(); }
    void TearDown() override { engine::Runtime::Reset(); }
};

TEST_F(VolumeTest, SettingsAreAddedByTypeWithOverridesOffOncePerKind) {
    auto object = engine::SceneObject::Create("v");
    Volume* volume = object->AddComponent<Volume>();
    EXPECT_FALSE(volume->HasProfile());
    EXPECT_EQ(volume->priority, 0.0f);
    EXPECT_EQ(volume->weight, 1.0f);

    engine::VolumeProfile* profile = volume->profile();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(volume->profile(), profile) << "one own profile";
    Glow* glow = profile->Add<Glow>();
    ASSERT_EQ(glow->parameters().size(), 2u);
    for (VolumeParameter* parameter : glow->parameters()) {
        EXPECT_FALSE(parameter->overrideState());
    }
    EXPECT_TRUE(profile->Add<Grain>(true) != nullptr);
    EXPECT_EQ(profile->Get<Glow>(), glow);
    EXPECT_TRUE(profile->Has<Grain>());
    // A second Glow is refused with an exception instead of handing back the first, and the
    // profile still holds two settings afterwards.
    EXPECT_THROW(profile->Add<Glow>(), engine::InvalidOperationError);
    EXPECT_EQ(profile->components().size(), 2u);

    // Glow was added first, so it is at the front. The handle is copied before the removal so that
    // the destroyed state can still be asked for once the profile has let go.
    auto held = profile->components().front();
    profile->Remove<Glow>();
    EXPECT_TRUE(held->IsDestroyed());
    EXPECT_FALSE(profile->Has<Glow>());
    profile->Remove<Glow>();  // absent: nothing
    EXPECT_EQ(profile->components().size(), 1u);
}

TEST_F(VolumeTest, AnOwnProfileGoesWithItsVolumeAGivenOneStays) {
    auto object = engine::SceneObject::Create("v");
    Volume* own = object->AddComponent<Volume>();
    // Held here so that the profile can still be queried after its volume is destroyed.
    auto ownProfile = own->profileShared();
    ownProfile->Add<Grain>();
    auto settings = ownProfile->components().front();
    auto shared = std::make_shared<engine::VolumeProfile>();
    Volume* sharing = object->AddComponent<Volume>();
    sharing->set_profile(shared);

    // Destroying the object takes both volumes with it: the profile made by the first goes
    // together with its settings, the one set on the second survives.
    engine::Object::DestroyImmediate(object.get());
    EXPECT_TRUE(ownProfile->IsDestroyed());
    EXPECT_TRUE(settings->IsDestroyed());
    EXPECT_FALSE(shared->IsDestroyed());
}

TEST_F(VolumeTest, FieldsLoadCheckedAndSaveBack) {
    auto object = engine::SceneObject::Create("v");
    Volume* volume = object->AddComponent<Volume>();
    volume->LoadFields({{"priority", 3}, {"weight", 0.25}});
    // 0.25 has an exact float form, so the saved fields can be compared for equality.
    EXPECT_EQ(volume->SaveFields(), (nlohmann::json{{"priority", 3.0f}, {"weight", 0.25f}}));
    // In turn: text where a number belongs, a number beyond the float range, and an array in place
    // of an object.
    for (const char* bad : {R"({"priority": "1"})", R"({"weight": 1e300})", R"([1])"}) {
        EXPECT_THROW(volume->LoadFields(nlohmann::json::parse(bad)), engine::ArgumentError) << bad;
    }
    // The refused loads left the value of the earlier good load in place.
    EXPECT_EQ(volume->priority, 3.0f);
}

}  // namespace
