// The skeletal runtime: the skeleton file reader's checks, bone world transforms, skins, and the
// animation state's tracks, time scale and events.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/middleware/skeleton/AnimationState.h"
#include "platform/middleware/skeleton/Skeleton.h"
#include "platform/middleware/skeleton/SkeletonFile.h"
#include "tests/support/DocExamples.h"

namespace sk = middleware::skeleton;

namespace {

// Checks the skeleton reader, bone transforms, skins and animation playback, mostly against the
// hand-written hero file. In the playback tests SetAnimation puts an entry on a track, Update
// moves its time and raises the events it passes, and Apply writes the pose onto a Skeleton.
// Update is given no skeleton, so a test that reads a bone's rotation calls Apply first. The
// expected numbers rest on the keys in hero.json, and a change to that file moves them too.
std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

std::shared_ptr<sk::SkeletonData> Hero() {
    std::ifstream file(std::string(GAMEHOST_SOURCE_DIR) + "/tests/data/skeleton/hero.json",
                       std::ios::binary);
    // Braces with two iterators pick the vector's range constructor, since an iterator cannot
    // become a byte. An unopened file yields no bytes, so the trouble shows only when the reader
    // gets them.
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    return sk::ReadSkeletonFile(bytes, "hero.json");
}

TEST(SkeletonFileTest, TheHandWrittenFileLoads) {
    auto data = Hero();
    EXPECT_EQ(data->version, "2.1.27");
    ASSERT_EQ(data->bones.size(), 3u);
    // Parents and slot bones are held as indexes into the bone list, not as names. A parent has to
    // stand before its child in the file, so its index is the lower one.
    EXPECT_EQ(data->bones[2].parent, 1);
    EXPECT_EQ(data->slots[1].bone, 2);
    ASSERT_NE(data->FindAnimation("idle"), nullptr);
    EXPECT_EQ(data->FindAnimation("idle")->events.size(), 2u);
    // An unknown name gives null here, while AnimationState::SetAnimation throws for one.
    EXPECT_EQ(data->FindAnimation("nope"), nullptr);
    // Compares pointers: the default skin is the very object found under the name "default", not a
    // copy.
    EXPECT_EQ(data->defaultSkin(), data->FindSkin("default"));
    EXPECT_NE(data->FindSkin("gold"), nullptr);
}

TEST(SkeletonFileTest, TheDocumentedExampleIsTheTestsFile) {
    const auto blocks = test_support::FencedBlocks(
        std::string(GAMEHOST_SOURCE_DIR) + "/docs/skeleton.md", "json", "The skeleton file");
    // Stops the test unless there is exactly one block, because blocks[0] is read next.
    ASSERT_EQ(blocks.size(), 1u);
    // Both texts go through the reader, so spacing and line breaks in the document do not matter.
    // What is compared is the version and the two counts.
    auto documented = sk::ReadSkeletonFile(Bytes(blocks[0]), "docs/skeleton.md");
    auto hero = Hero();
    EXPECT_EQ(documented->version, hero->version);
    EXPECT_EQ(documented->bones.size(), hero->bones.size());
    EXPECT_EQ(documented->animations.size(), hero->animations.size());
}

// Each bad file fails with the field named, and no data comes out of it.
TEST(SkeletonFileTest, BadFilesFailNamingTheField) {
    // Each pair holds a bad text and a part of the message it must cause. The path in the message
    // uses a position for list items and a name for keyed ones, as in bones.r.rotate[1]. The
    // integer case uses 4294967296, which is 2 to the 32nd and one more than 32 bits can hold.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"bones": []})", "version: missing"},
        {R"({"version": 3})", "version: not a text"},
        {R"({"version": "1", "bones": [{"name": "a", "parent": "ghost"}]})",
         "bones[0].parent: no bone named \"ghost\" before it"},
        {R"({"version": "1", "bones": [{"name": "a"}, {"name": "a"}]})", "bones[1].name"},
        {R"({"version": "1", "bones": [{"name": "a", "x": "1"}]})", "bones[0].x: not a number"},
        {R"({"version": "1", "slots": [{"name": "s", "bone": "b"}]})", "slots[0].bone"},
        {R"({"version": "1", "animations": [{"name": "a", "duration": -1}]})",
         "animations[0].duration: negative"},
        {R"({"version": "1", "animations": [{"name": "a"}]})", "animations[0].duration: missing"},
        {R"({"version": "1", "animations": [{"name": "a", "duration": 1,
             "events": [{"time": 2, "name": "e"}]}]})",
         "animations[0].events[0].time: outside the animation's duration"},
        {R"({"version": "1", "animations": [{"name": "a", "duration": 1,
             "events": [{"time": 0.5, "name": "e", "int": 4294967296}]}]})",
         "animations[0].events[0].int: outside the 32-bit range"},
        {R"({"version": "1", "bones": [{"name": "r"}], "animations": [{"name": "a", "duration": 1,
             "bones": {"r": {"rotate": [{"time": 0.5}, {"time": 0.2}]}}}]})",
         "animations[0].bones.r.rotate[1].time: before the key in front of it"},
        {R"({"version": "1", "skins": [{"name": "default", "attachments": {"x": {}}}]})",
         "skins[0].attachments.x: no slot of that name"},
        {"[1, 2", "not a JSON document"},
    };
    for (const auto& [text, expected] : cases) {
        try {
            sk::ReadSkeletonFile(Bytes(text), "bad.json");
            // Reached only when the reader returned normally. An exception of another type is not
            // caught here and fails the test as well.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const sk::SkeletonFileError& error) {
            EXPECT_NE(std::string(error.what()).find(expected), std::string::npos)
                << error.what() << " for " << text;
            // Searching backwards from position 0 can match only at the very start, so this checks
            // that the message begins with the file's name.
            EXPECT_EQ(std::string(error.what()).rfind("bad.json: ", 0), 0u);
        }
    }
}

TEST(SkeletonTest, AChildBoneFollowsItsTurnedParent) {
    sk::Skeleton skeleton(Hero());
    // World values are worked out by this call, so it comes before they are read.
    skeleton.UpdateWorldTransform();
    const sk::Bone* hand = skeleton.FindBone("hand");
    ASSERT_NE(hand, nullptr);
    // A quarter turn carries an offset of (1, 0) to (0, 1). The cosine of 90 degrees is not
    // exactly zero in floating point, hence the small tolerance.
    EXPECT_NEAR(hand->worldX(), 0.0f, 1e-6f);
    EXPECT_NEAR(hand->worldY(), 1.0f, 1e-6f);
    EXPECT_NEAR(hand->worldRotationX(), 90.0f, 1e-4f);
    EXPECT_EQ(skeleton.FindBone("nope"), nullptr);
}

TEST(SkeletonTest, SkinsChooseTheAttachmentsAndFallBackOnTheDefault) {
    sk::Skeleton skeleton(Hero());
    // Having no skin set is a valid state: the slots already show the default skin's attachments.
    EXPECT_EQ(skeleton.skin(), nullptr);
    EXPECT_EQ(skeleton.slots()[1].attachment->material, "hero_body");
    skeleton.SetSkin("gold");
    EXPECT_EQ(skeleton.slots()[1].attachment->material, "hero_gold");
    EXPECT_EQ(skeleton.slots()[0].attachment->material, "hero_body");  // from the default skin
    // The typed empty pointer picks the overload that takes a skin; a bare nullptr could also be
    // read as a name. Clearing the skin also puts the slots back on the default attachments.
    skeleton.SetSkin(std::shared_ptr<sk::Skin>());
    EXPECT_EQ(skeleton.skin(), nullptr);
    EXPECT_EQ(skeleton.slots()[1].attachment->material, "hero_body");
    EXPECT_THROW(skeleton.SetSkin("nope"), engine::ArgumentError);
}

TEST(AnimationStateTest, EventKeysArriveInOrderOncePerLoopAcrossTheWrap) {
    auto data = Hero();
    sk::AnimationState state(data);
    std::vector<std::pair<std::string, int>> heard;
    // Declared outside the loop and captured by reference, so the handler can note which frame
    // each event came in.
    int frame = 0;
    state.Event = sk::AnimationState::EventSignal::FromFunctor(
        [&](std::shared_ptr<sk::TrackEntry> entry, std::shared_ptr<sk::SkeletonEvent> event) {
            EXPECT_EQ(entry->trackIndex, 0);
            heard.emplace_back(event->name(), frame);
        });
    state.SetAnimation(0, "idle", true);
    // The 25 steps cover 2.5 s, two and a half loops. The keys lie halfway between frame ends,
    // 0.25 between 0.2 and 0.3, so the rounding in repeated 0.1f steps cannot push an event into a
    // neighbouring frame.
    for (frame = 1; frame <= 25; ++frame) {
        state.Update(0.1f);
    }
    // 0.25 passes in frame 3, 0.75 in frame 8; one loop later in frames 13 and 18, then 23.
    const std::vector<std::pair<std::string, int>> expected = {
        {"step", 3}, {"land", 8}, {"step", 13}, {"land", 18}, {"step", 23}};
    EXPECT_EQ(heard, expected);
}

TEST(AnimationStateTest, OneLongStepRaisesEveryKeyItPassesInOrder) {
    sk::AnimationState state(Hero());
    std::vector<std::string> heard;
    state.Event = sk::AnimationState::EventSignal::FromFunctor(
        [&](std::shared_ptr<sk::TrackEntry>, std::shared_ptr<sk::SkeletonEvent> event) {
            heard.push_back(event->name());
        });
    state.SetAnimation(0, "idle", true);
    // Passes only the key at 0.25, which gives the first "step" and leaves the time between the
    // two keys.
    state.Update(0.5f);
    // This step is longer than the animation, so it has to walk through the wraps: the keys fall
    // at 0.75, 1.25, 1.75 and 2.25. Looking only at the start and end positions within the loop
    // would miss some.
    state.Update(2.0f);  // 0.5 -> 2.5: land, step, land, step
    EXPECT_EQ(heard, (std::vector<std::string>{"step", "land", "step", "land", "step"}));
}

TEST(AnimationStateTest, ANonLoopingEntryHoldsAtItsEndAndRaisesItsKeysOnce) {
    auto data = Hero();
    sk::AnimationState state(data);
    sk::Skeleton skeleton(data);
    int events = 0;
    state.Event = sk::AnimationState::EventSignal::FromFunctor(
        [&](std::shared_ptr<sk::TrackEntry>, std::shared_ptr<sk::SkeletonEvent> event) {
            ++events;
            // Checks the integer of "step" events only; for another name it compares 1 with 1 and
            // passes.
            EXPECT_EQ(event->name() == "step" ? event->intValue : 1, 1);
        });
    state.SetAnimation(0, "idle", false);
    // Runs 3 s over a one-second animation, so a wrap or a repeated key would raise the count
    // above two.
    for (int i = 0; i < 30; ++i) {
        state.Update(0.1f);
    }
    EXPECT_EQ(events, 2);
    state.Apply(skeleton);
    EXPECT_FLOAT_EQ(skeleton.FindBone("arm")->rotation, 180.0f);  // setup 90 + the last key
}

TEST(AnimationStateTest, TimeScaleZeroHoldsThePose) {
    auto data = Hero();
    sk::AnimationState state(data);
    sk::Skeleton skeleton(data);
    state.SetAnimation(0, "idle", true);
    state.Update(0.5f);
    state.Apply(skeleton);
    const float rotation = skeleton.FindBone("arm")->rotation;
    // Half way to the last key adds half of its 90 degrees to the setup rotation: 90 + 45 = 135.
    EXPECT_FLOAT_EQ(rotation, 135.0f);
    state.timeScale = 0.0f;
    // With a scale of zero these updates add no time, and none is saved up for later.
    for (int i = 0; i < 5; ++i) {
        state.Update(0.1f);
    }
    state.Apply(skeleton);
    EXPECT_FLOAT_EQ(skeleton.FindBone("arm")->rotation, rotation);
    state.timeScale = 2.0f;
    state.Update(0.1f);
    state.Apply(skeleton);
    // Time goes on from the held 0.5: 0.1 at double speed gives 0.7, then 0.7 * 90 = 63 and 90 +
    // 63 = 153.
    EXPECT_FLOAT_EQ(skeleton.FindBone("arm")->rotation, 153.0f);
}

TEST(AnimationStateTest, SetAnimationReplacesTheTrackEntry) {
    auto data = Hero();
    sk::AnimationState state(data);
    // Uses track 1 while track 0 stays empty, which shows that tracks need not be filled in order.
    auto first = state.SetAnimation(1, "idle", true);
    auto second = state.SetAnimation(1, "walk", false);
    EXPECT_NE(first, second);
    EXPECT_EQ(state.GetCurrent(1), second);
    EXPECT_EQ(state.GetCurrent(1)->animation()->name, "walk");
    EXPECT_EQ(state.GetCurrent(0), nullptr);
    // Both an unknown animation name and a negative track index are refused with the same error
    // type.
    EXPECT_THROW(state.SetAnimation(0, "nope", true), engine::ArgumentError);
    EXPECT_THROW(state.SetAnimation(-1, "idle", true), engine::ArgumentError);
}

}  // namespace
