// The voice-driven mouth: level times gain, the smoothing, the level of a known sine, leaving a
// source, a second source, a source without player and a missing mouth controller.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "VoiceFixture.h"
#include "host/present/voice/Puppet2dVoiceMouthInput.h"
#include "platform/core/Errors.h"
#include "platform/core/Mathf.h"
#include "platform/middleware/model2d/MouthController.h"

namespace voice_test {
namespace {

using middleware::model2d::MouthController;
using middleware::model2d::MouthMovement::Puppet2dVoiceMouthInput;

// Follows a voice's level to the mouth: the input's analyser measures the root mean square of the
// playing source, and the input's late step scales it by Gain, limits it to one, smooths it and
// writes it to the MouthController on the same object. A level exists only after the source plays
// and a frame is stepped, so tests call Play and then Frame before they read the mouth. Sources
// come from the base fixture or from Voice, which builds one with a chosen level. Two results
// persist between frames, LastRms and VelocityBuffer, and several tests check that they change
// only when they should.
class Puppet2dVoiceMouthInputTest : public VoiceFixture {
protected:
    // The controller goes on before the input, so that the input can pick it up as its Target.
    // Without it, mouth stays null.
    Puppet2dVoiceMouthInput* MakeMouth(bool withController = true) {
        holder = engine::SceneObject::Create("Hero");
        if (withController) {
            mouth = holder->AddComponent<MouthController>();
        }
        return holder->AddComponent<Puppet2dVoiceMouthInput>();
    }
    // A voice whose level is `rms`: a sine of amplitude rms x sqrt 2 at 480 Hz.
    middleware::media::SoundSource* Voice(const std::string& name, float rms) {
        // A sine's root mean square is its amplitude divided by sqrt 2, hence the factor. The
        // largest level used, 0.7, needs an amplitude of about 0.99, which still fits below full
        // scale.
        auto* source = AddSource(name, sound_test::Sine({rms * std::sqrt(2.0f)}, 480, 48000, 2.0f), 1);
        return source;
    }
    std::shared_ptr<engine::SceneObject> holder;
    MouthController* mouth = nullptr;
};

TEST_F(Puppet2dVoiceMouthInputTest, ASineOfAmplitudeHalfMeasuresItsRootMeanSquare) {
    auto* input = MakeMouth();
    EXPECT_EQ(input->Target.get(), mouth);
    ASSERT_EQ(input->SoundSource(), cv);  // found at "SoundRoot/cv" when enabled
    cv->Play();
    Frame(0.1f);  // whole periods of 480 Hz
    // 0.1 s holds 48 full periods, so no partial wave shifts the mean; the expected level is about
    // 0.354.
    EXPECT_NEAR(input->Analyzer->GetRms(0), 0.5f / std::sqrt(2.0f), 1e-3f);
    EXPECT_TRUE(input->Analyzer->config().enableLevelMeter);
    EXPECT_FALSE(input->Analyzer->config().enablePcmCapture);
}

TEST_F(Puppet2dVoiceMouthInputTest, GainScalesTheLevelAndTheTargetIsClampedToOne) {
    struct Case {
        float rms;
        float expected;  // the target, reached within a frame with Smoothing 0
    };
    // With Gain 2, 0.7 becomes 1.4 and is cut to 1, while 0.3 becomes 0.6 and passes unchanged.
    for (const Case& c : {Case{0.7f, 1.0f}, Case{0.3f, 0.6f}}) {
        auto* input = MakeMouth();
        input->Gain = 2;
        auto* voice = Voice("voice", c.rms);
        input->set_SoundSource(voice);
        voice->Play();
        Frame(0.1f);
        EXPECT_NEAR(mouth->mouthOpening, c.expected, 2e-3f) << c.rms;
        EXPECT_EQ(mouth->lateMouthOpening, mouth->mouthOpening);
        // LastRms holds the value after gain and clamping, not the raw level of the analyser.
        EXPECT_EQ(input->LastRms, mouth->mouthOpening);
        // Both objects go before the next round, which creates new ones with the same names.
        engine::Object::DestroyImmediate(holder.get());
        engine::Object::DestroyImmediate(voice->sceneObject());
    }
}

TEST_F(Puppet2dVoiceMouthInputTest, SmoothingFiveFollowsHalfASecond) {
    auto* input = MakeMouth();
    // Smoothing is in tenths of a second here: 5 matches a SmoothDamp time of 0.5 s.
    input->Smoothing = 5;
    cv->Play();
    float value = 0.0f;
    float velocity = 0.0f;
    for (int frame = 0; frame < 10; ++frame) {
        Frame(0.02f);
        // Gain is left at its default, so the aim is the plain level; the comparison below holds
        // only if that default does not scale it.
        const float aim = std::clamp(input->Analyzer->GetRms(0), 0.0f, 1.0f);
        // SmoothDamp updates velocity in place, and it must carry over from frame to frame just as
        // VelocityBuffer does, or the two curves drift apart.
        value = engine::Mathf::SmoothDamp(value, aim, velocity, 0.5f,
                                          std::numeric_limits<float>::infinity(), 0.02f);
        EXPECT_FLOAT_EQ(mouth->mouthOpening, value) << frame;
        EXPECT_FLOAT_EQ(input->VelocityBuffer, velocity) << frame;
    }
    // Ten frames of 0.02 s make 0.2 s, well short of the 0.5 s smoothing time.
    EXPECT_LT(mouth->mouthOpening, 0.3f);  // still on its way to 0.354
}

TEST_F(Puppet2dVoiceMouthInputTest, WithoutSourceTheLateOpeningGoesToZeroAndTheOpeningStays) {
    auto* input = MakeMouth();
    cv->Play();
    Frame(0.1f);
    const float opened = mouth->mouthOpening;
    ASSERT_GT(opened, 0.3f);
    input->set_SoundSource(nullptr);
    // The analyser itself survives; it only loses its player.
    EXPECT_EQ(input->Analyzer->player(), nullptr);
    Frame();
    EXPECT_EQ(mouth->lateMouthOpening, 0.0f);
    EXPECT_EQ(mouth->mouthOpening, opened);
    // A second frame shows that the opening is held, not slowly decaying.
    Frame();
    EXPECT_EQ(mouth->mouthOpening, opened);
    EXPECT_EQ(input->LastRms, opened);
}

TEST_F(Puppet2dVoiceMouthInputTest, ASecondSourceReusesTheAnalyser) {
    auto* input = MakeMouth();
    auto analyzer = input->Analyzer;
    auto* other = Voice("other", 0.2f);
    input->set_SoundSource(other);
    EXPECT_EQ(input->Analyzer, analyzer);
    EXPECT_TRUE(cv->player()->analyzers().empty());
    EXPECT_EQ(other->player()->analyzers().size(), 1u);
    // Attaching stops the new player once, even though it was never started.
    EXPECT_EQ(other->player()->stopCount(), 1);

    auto* silent = AddSource("silent", {}, 1);
    // This source has no clip and therefore no player, so attaching breaks off midway and leaves
    // the analyser on neither player.
    EXPECT_THROW(input->set_SoundSource(silent), engine::NullReferenceError);
    EXPECT_EQ(input->SoundSource(), silent);  // stored,
    EXPECT_EQ(analyzer->player(), nullptr);   // after the analyser was detached
    EXPECT_TRUE(other->player()->analyzers().empty());
}

TEST_F(Puppet2dVoiceMouthInputTest, WithoutMouthControllerTheStepFailsAndChangesNothing) {
    auto* input = MakeMouth(false);
    EXPECT_EQ(input->Target.get(), nullptr);
    // Non-zero markers: a failing step that wrote a level or reset the velocity would show up.
    input->LastRms = 0.25f;
    input->VelocityBuffer = 0.5f;
    cv->Play();
    Frame();  // the failure is logged by the engine
    // Called directly, the step lets its exception out, whereas the frame loop above caught it.
    EXPECT_THROW(input->LateUpdate(), engine::NullReferenceError);
    EXPECT_EQ(input->LastRms, 0.25f);
    EXPECT_EQ(input->VelocityBuffer, 0.5f);
    // The path without a source also needs the controller, to zero its late opening, so it fails
    // the same way.
    input->set_SoundSource(nullptr);
    EXPECT_THROW(input->LateUpdate(), engine::NullReferenceError);
    engine::Object::DestroyImmediate(holder.get());
}

}  // namespace
}  // namespace voice_test
