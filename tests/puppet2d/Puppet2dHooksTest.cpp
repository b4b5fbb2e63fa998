// The model import step's hooks: texture asset paths and motion user data as animation events.
#include <gtest/gtest.h>

#include <string>

#include "host/present/puppet2d/CustomPuppet2dExtension.h"
#include "host/present/puppet2d/Puppet2dTexts.h"

namespace puppet_test {
namespace {

// Two static import helpers are checked by plain calls: one reduces a texture path to its file
// name under "texture/", the other fills an animation event from a motion's time and text. Tagged
// text selects OnAnimEvent and supplies its integer, while other text goes into the string
// parameter and leaves the function name alone. A tag without a usable number raises
// NumberFormatError.
TEST(Puppet2dImportHooksTest, TextureAssetPathKeepsOnlyTheFileName) {
    EXPECT_EQ(CustomPuppet2dExtension::GetTextureAssetPath("chars/a/eye.png"), "texture/eye.png");
    EXPECT_EQ(CustomPuppet2dExtension::GetTextureAssetPath("eye.png"), "texture/eye.png");
    EXPECT_EQ(CustomPuppet2dExtension::GetTextureAssetPath("chars\\a\\eye.png"), "texture/eye.png");
    EXPECT_EQ(CustomPuppet2dExtension::GetTextureAssetPath("chars/"), "texture/");
}

TEST(Puppet2dImportHooksTest, UserDataBecomesAnAnimationEvent) {
    engine::AnimationEvent event;
    event.functionName = "Kept";
    CustomPuppet2dExtension::SetAnimationEventByUserData(event, {1.25f, "tag12"});
    EXPECT_EQ(event.functionName, "OnAnimEvent");
    EXPECT_EQ(event.intParameter, 12);
    EXPECT_FLOAT_EQ(event.time, 1.25f);

    engine::AnimationEvent digitsInside;
    CustomPuppet2dExtension::SetAnimationEventByUserData(digitsInside, {0, "tag_a34b5"});
    EXPECT_EQ(digitsInside.intParameter, 34);  // the first run of digits

    engine::AnimationEvent plain;
    plain.functionName = "PlayVoice";
    // This text has digits too, but without the tag they are not parsed and the integer stays 0.
    CustomPuppet2dExtension::SetAnimationEventByUserData(plain, {2.5f, "voice_01"});
    EXPECT_EQ(plain.functionName, "PlayVoice");
    EXPECT_EQ(plain.stringParameter, "voice_01");
    EXPECT_FLOAT_EQ(plain.time, 2.5f);
    EXPECT_EQ(plain.intParameter, 0);

    engine::AnimationEvent bad;
    try {
        CustomPuppet2dExtension::SetAnimationEventByUserData(bad, {3, "tag"});
        ADD_FAILURE() << "no digits were taken";
    } catch (const NumberFormatError& e) {
        EXPECT_EQ(std::string(e.what()), puppet2d_texts::kBadNumberFormat);
    }
    // 99999999999 is beyond the 32-bit maximum of 2147483647 and must raise the error, not wrap.
    EXPECT_THROW(CustomPuppet2dExtension::SetAnimationEventByUserData(bad, {3, "tag99999999999"}),
                 NumberFormatError);
    // Both failed calls used this event; its name is still empty, so the number is parsed before
    // the name is written.
    EXPECT_TRUE(bad.functionName.empty());
}

}  // namespace
}  // namespace puppet_test
