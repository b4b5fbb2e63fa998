// The sound middleware's root "SoundRoot" with the sources "C_BGM" (a stereo sine, left 0.5 and
// right 0.25 at 300 Hz, two seconds) and "cv" (a mono sine of amplitude 0.5 at 480 Hz), both
// at 48 kHz and written with libsndfile for the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/FrameLoop.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/middleware/media/SoundComponents.h"
#include "platform/middleware/media/SoundMixer.h"
#include "platform/middleware/media/SoundSource.h"
#include "tests/sound/WavFixture.h"
#include "tests/support/LogRecorder.h"

namespace voice_test {

// Builds a small sound scene for the voice tests: a root object, with a stereo and a mono source
// beneath it that play generated sines. SetUp resets the runtime and the mixer, registers the
// sound components and creates the root before any source, because AddSource parents each one to
// it. Tests then call Play on a source and move time on with Frame. The generated samples are kept
// so that captured audio can be compared with what was written.
class VoiceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Reset();
        middleware::media::SoundMixer::Reset();
        middleware::media::RegisterSoundComponents();
        log.Start();
        root = engine::SceneObject::Create(middleware::media::SoundMixer::kRootObjectName);
        bgmSamples = sound_test::Sine({0.5f, 0.25f}, 300, 48000, 2.0f);
        bgm = AddSource("C_BGM", bgmSamples, 2);
        cvSamples = sound_test::Sine({0.5f}, 480, 48000, 2.0f);
        cv = AddSource("cv", cvSamples, 1);
    }
    void TearDown() override {
        engine::Runtime::Reset();
        middleware::media::SoundMixer::Reset();
    }

    // The samples are interleaved, one value per channel for each frame. The name is also the file
    // name, so two sources of one name with samples would write to the same file.
    middleware::media::SoundSource* AddSource(const std::string& name,
                                              const std::vector<float>& samples, int channels) {
        auto object = engine::SceneObject::Create(name);
        object->transform()->SetParent(root->transform());
        auto* source = object->AddComponent<middleware::media::SoundSource>();
        // Empty samples mean that no clip is loaded; tests use this to get a source without a
        // player.
        if (!samples.empty()) {
            const std::string path = folder.File(name + ".wav");
            sound_test::WriteWav(path, samples, channels, 48000);
            source->LoadFields(nlohmann::json{{"clip", path}});
        }
        return source;
    }
    // The default step plays 960 frames at 48 kHz.
    static void Frame(float dt = 0.02f) { engine::FrameLoop::Step(dt); }

    sound_test::TempFolder folder;
    test_support::LogRecorder log;
    std::shared_ptr<engine::SceneObject> root;
    // Interleaved: frame i has its left value at 2i and its right value at 2i + 1.
    std::vector<float> bgmSamples;
    std::vector<float> cvSamples;
    // Plain pointers to components owned by their scene objects; they dangle once a test destroys
    // such an object.
    middleware::media::SoundSource* bgm = nullptr;
    middleware::media::SoundSource* cv = nullptr;
};

}  // namespace voice_test
