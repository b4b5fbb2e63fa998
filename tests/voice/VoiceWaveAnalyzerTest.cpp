// The wave analyser: delivery every n frames after Init, the two channels' buffers, silent
// set-ups, the refused sample count and the release when destroyed.
#include <gtest/gtest.h>

#include "VoiceFixture.h"
#include "host/present/voice/VoiceWaveAnalyzer.h"
#include "platform/core/Errors.h"

namespace voice_test {
namespace {

// Checks how the wave analyser turns a playing source into callbacks with the latest samples of
// each channel. Init looks up the source by its path, attaches a capture analyser and sets
// _inited; from then on, stepped frames fill the left and right buffers and call OnCaptureL and
// OnCaptureR at the chosen frequency. Tests set callbacks, path and sample count before Init, then
// step frames and look at the counts and arrays. Failed set-ups are checked as well, since they
// must leave the component uninitialised and the source's player without an analyser.
class VoiceWaveAnalyzerTest : public VoiceFixture {
protected:
    // Replaces holder, so tests that loop destroy the previous object before they ask for another.
    VoiceWaveAnalyzer* MakeAnalyzer() {
        holder = engine::SceneObject::Create("Wave");
        return holder->AddComponent<VoiceWaveAnalyzer>();
    }
    // The functor refers to count and to the pointer in last, so both must live as long as frames
    // can still deliver. Without last it only counts.
    static callbacks::System_Action_floats Count(int& count,
                                                 std::shared_ptr<std::vector<float>>* last = nullptr) {
        return callbacks::System_Action_floats::FromFunctor(
            [&count, last](std::shared_ptr<std::vector<float>> array) {
                ++count;
                if (last != nullptr) {
                    *last = array;
                }
            },
            &count);
    }
    std::shared_ptr<engine::SceneObject> holder;
};

TEST_F(VoiceWaveAnalyzerTest, DeliversEveryNthFrameAfterInit) {
    struct Case {
        int frequency;
        std::vector<int> deliveredAfter;  // deliveries counted after frames 1..6
    };
    // Frequency 3 delivers on frames 3 and 6. Zero and negative values act like 1 and deliver on
    // every frame.
    const Case cases[] = {
        {3, {0, 0, 1, 1, 1, 2}}, {1, {1, 2, 3, 4, 5, 6}}, {0, {1, 2, 3, 4, 5, 6}}, {-1, {1, 2, 3, 4, 5, 6}}};
    for (const Case& c : cases) {
        auto* wave = MakeAnalyzer();
        int count = 0;
        wave->OnCaptureL = Count(count);
        wave->updateFrequency = c.frequency;
        // This frame does not count towards the interval either: with frequency 3, the first
        // delivery still comes on the third frame after Init.
        Frame();  // before Init: nothing
        EXPECT_EQ(count, 0);
        wave->Init();
        ASSERT_TRUE(wave->_inited);
        for (size_t frame = 0; frame < c.deliveredAfter.size(); ++frame) {
            Frame();
            EXPECT_EQ(count, c.deliveredAfter[frame]) << "frequency " << c.frequency << " frame " << frame;
        }
        engine::Object::DestroyImmediate(holder.get());
    }
}

TEST_F(VoiceWaveAnalyzerTest, CallbacksGetTheSameArraysWithTheLatestSamples) {
    auto* wave = MakeAnalyzer();
    int lefts = 0;
    int rights = 0;
    std::shared_ptr<std::vector<float>> left;
    std::shared_ptr<std::vector<float>> right;
    wave->OnCaptureL = Count(lefts, &left);
    wave->OnCaptureR = Count(rights, &right);
    wave->Init();
    // soundSourceName is left at its default, which leads to the stereo "C_BGM" source.
    EXPECT_EQ(wave->SoundSource(), bgm);
    EXPECT_EQ(bgm->player()->stopCount(), 1);  // stopped at once when attached
    EXPECT_TRUE(bgm->player()->lastStopIgnoredReleaseTime());
    bgm->Play();
    Frame(0.01f);  // 480 frames played
    ASSERT_EQ(lefts, 1);
    ASSERT_EQ(rights, 1);
    // Addresses are kept because the arrays must be refilled in place; a callback may hold on to
    // its array and see it change on the next delivery.
    const auto* firstLeft = left.get();
    const auto* firstRight = right.get();
    Frame(0.01f);  // 960
    EXPECT_EQ(left.get(), firstLeft);
    EXPECT_EQ(right.get(), firstRight);
    EXPECT_EQ(left.get(), wave->_pcmDataL.get());
    ASSERT_EQ(left->size(), 64u);
    ASSERT_EQ(right->size(), 64u);
    for (size_t i = 0; i < 64; ++i) {
        // After 960 frames the latest 64 are frames 896 to 959. The first left value is therefore
        // at index 896 x 2 = 1792 of the interleaved samples, and the first right value at 1793.
        EXPECT_FLOAT_EQ((*left)[i], bgmSamples[(960 - 64 + i) * 2]) << i;
        EXPECT_FLOAT_EQ((*right)[i], bgmSamples[(960 - 64 + i) * 2 + 1]) << i;
    }
}

TEST_F(VoiceWaveAnalyzerTest, OnlyTheRightCallbackLeavesTheLeftBufferUnfilled) {
    auto* wave = MakeAnalyzer();
    int rights = 0;
    wave->OnCaptureR = Count(rights);
    wave->Init();
    bgm->Play();
    Frame();
    Frame();
    EXPECT_EQ(rights, 2);
    ASSERT_TRUE(wave->_pcmDataL);
    // The left buffer is allocated at its full 64 values but stays zero, since filling it depends
    // on OnCaptureL being set.
    EXPECT_EQ(*wave->_pcmDataL, std::vector<float>(64, 0.0f));
    ASSERT_TRUE(wave->_pcmDataR);
    EXPECT_NE(*wave->_pcmDataR, std::vector<float>(64, 0.0f));
}

TEST_F(VoiceWaveAnalyzerTest, InitWithoutASourceStaysSilent) {
    // Three ways to miss: a child that does not exist, an object that exists but carries no sound
    // source, and an unknown root.
    for (const char* path : {"SoundRoot/none", "SoundRoot", "Nowhere/C_BGM"}) {
        auto* wave = MakeAnalyzer();
        int count = 0;
        wave->OnCaptureL = Count(count);
        wave->soundSourceName = path;
        wave->Init();
        Frame();
        Frame();
        EXPECT_FALSE(wave->_inited) << path;
        EXPECT_EQ(count, 0) << path;
        EXPECT_EQ(wave->_analyzer, nullptr) << path;
        engine::Object::DestroyImmediate(holder.get());
    }
}

TEST_F(VoiceWaveAnalyzerTest, ANegativeSampleCountIsRefusedAndAttachesNothing) {
    auto* wave = MakeAnalyzer();
    wave->numCapturedPcmSamples = -1;
    // The count is refused before anything is stored, both through Init and through the setter, so
    // the checks below find no source, no analyser and nothing on the player.
    EXPECT_THROW(wave->Init(), engine::ArgumentError);
    EXPECT_THROW(wave->set_SoundSource(bgm), engine::ArgumentError);
    EXPECT_FALSE(wave->_inited);
    EXPECT_EQ(wave->SoundSource(), nullptr);
    EXPECT_EQ(wave->_analyzer, nullptr);
    EXPECT_TRUE(bgm->player()->analyzers().empty());
    // A count of 0 captures empty blocks.
    wave->numCapturedPcmSamples = 0;
    int count = 0;
    std::shared_ptr<std::vector<float>> last;
    wave->OnCaptureL = Count(count, &last);
    // The same component recovers from the refusal. Nothing is playing, yet the callback still
    // runs and gets an array that is empty rather than null.
    wave->Init();
    Frame();
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(last && last->empty());
}

TEST_F(VoiceWaveAnalyzerTest, AnotherSourceReusesTheAnalyserAndDestroyReleasesIt) {
    auto* wave = MakeAnalyzer();
    wave->Init();
    // A shared copy, so that reuse can be compared by identity and the disposed state read after
    // the component is gone.
    auto analyzer = wave->_analyzer;
    ASSERT_NE(analyzer, nullptr);
    wave->set_SoundSource(cv);
    EXPECT_EQ(wave->_analyzer, analyzer);
    // The analyser moves over: it leaves the old player before it serves the new one, so it is
    // never on both.
    EXPECT_TRUE(bgm->player()->analyzers().empty());
    EXPECT_EQ(cv->player()->analyzers().size(), 1u);
    wave->set_SoundSource(nullptr);  // detaches, keeps the analyser
    EXPECT_EQ(wave->_analyzer, analyzer);
    EXPECT_EQ(analyzer->player(), nullptr);
    auto* silent = AddSource("silent", {}, 1);
    // A source without samples has no player to attach to.
    EXPECT_THROW(wave->set_SoundSource(silent), engine::NullReferenceError);

    // Attaching again after the failed attempt gives the destruction below a live connection to
    // undo: the analyser must be disposed and also removed from the player.
    wave->set_SoundSource(bgm);
    engine::Object::DestroyImmediate(holder.get());
    EXPECT_TRUE(analyzer->disposed());
    EXPECT_TRUE(bgm->player()->analyzers().empty());
}

}  // namespace
}  // namespace voice_test
