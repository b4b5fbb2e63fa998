// The sound middleware: clips read from WAV files, players on the frame loop's clock, sound
// sources, output analysers (level, capture, the queued capture callback) and the lip-sync
// analyser.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "WavFixture.h"
#include "tests/support/DocExamples.h"
#include "platform/core/Errors.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/jobs/NativeArray.h"
#include "platform/middleware/media/LipSyncAnalyzer.h"
#include "platform/middleware/media/OutputAnalyzer.h"
#include "platform/middleware/media/SoundComponents.h"
#include "platform/middleware/media/SoundMixer.h"
#include "platform/middleware/media/SoundSource.h"

namespace sound_test {
namespace {

using namespace middleware::media;

// Plays generated WAV clips through sound sources and compares what the analysers report with the
// samples written. The usual path is to make a source, attach an analyser to its player, call
// Play, step the frame loop and then read the analyser, since it is the step that moves sound
// along. The runtime and the mixer are process-wide, so both are reset before and after each test.
// Source pointers are plain pointers into the scene objects kept in `objects`, which must outlast
// their use.
class SoundMiddlewareTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Reset();
        SoundMixer::Reset();
        // Comes after the resets. One test adds its source by type name rather than by C++ type.
        RegisterSoundComponents();
    }
    void TearDown() override {
        engine::Runtime::Reset();
        SoundMixer::Reset();
    }

    // A source on a live object playing `samples`.
    SoundSource* Source(const std::vector<float>& samples, int channels, int rate = 48000) {
        // The running number keeps a second source in the same test from overwriting the first
        // one's file.
        const std::string path = folder.File("clip" + std::to_string(++files) + ".wav");
        WriteWav(path, samples, channels, rate);
        objects.push_back(engine::SceneObject::Create("source"));
        auto* source = objects.back()->AddComponent<SoundSource>();
        // Loading a clip path is what gives the source its player; without a clip player() is
        // null.
        source->LoadFields(nlohmann::json{{"clip", path}});
        return source;
    }

    // Declared before `objects`, so it is destroyed after them and the clip files outlast the
    // fixture's own hold on the sources.
    TempFolder folder;
    int files = 0;
    std::vector<std::shared_ptr<engine::SceneObject>> objects;
};

TEST_F(SoundMiddlewareTest, ClipsReadFromWavFiles) {
    const std::string stereo = folder.File("stereo.wav");
    WriteWav(stereo, Sine({0.5f, 0.25f}, 440, 44100, 0.1f), 2, 44100);
    auto clip = SoundClip::Load(stereo);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->samplingRate(), 44100);
    // Frames count once per moment, not per channel: 0.1 s at 44100 Hz is 4410 frames, or 8820
    // interleaved samples.
    EXPECT_EQ(clip->frames(), 4410);
    // The mono sine has the left channel's amplitude, so its index 25 holds the value that sits at
    // index 50 in the interleaved stereo data.
    EXPECT_FLOAT_EQ(clip->Sample(25, 0), Sine({0.5f}, 440, 44100, 0.1f)[25]);

    EXPECT_THROW(SoundClip::Load(folder.File("missing.wav")), engine::IoError);
    const std::string text = folder.File("text.wav");
    // The temporary stream closes at the end of this statement, so the text is on disk before Load
    // reads it.
    std::ofstream(text) << "not a sound file";
    EXPECT_THROW(SoundClip::Load(text), engine::IoError);
}

TEST_F(SoundMiddlewareTest, SourceHasAPlayerWhileAClipIsAssigned) {
    objects.push_back(engine::SceneObject::Create("bare"));
    auto* bare = objects.back()->AddComponent<SoundSource>();
    EXPECT_EQ(bare->player(), nullptr);
    OutputAnalyzer analyzer(std::vector{OutputAnalyzer::AnalysisKind::LevelMeter});
    EXPECT_THROW(bare->AttachToAnalyzer(analyzer), engine::InvalidOperationError);
    // A clip of the wrong JSON type is an argument error, while a well-formed path to a missing
    // file is an I/O error.
    EXPECT_THROW(bare->LoadFields(nlohmann::json{{"clip", 3}}), engine::ArgumentError);
    EXPECT_THROW(bare->LoadFields(nlohmann::json{{"clip", folder.File("none.wav")}}), engine::IoError);

    auto* source = Source(Sine({0.5f}, 440, 48000, 0.1f), 1);
    ASSERT_NE(source->player(), nullptr);
    EXPECT_EQ(source->player()->status(), SoundPlayer::Status::Stop);
    source->Play();
    EXPECT_EQ(source->player()->status(), SoundPlayer::Status::Playing);
    // The flag passed here is what lastStopIgnoredReleaseTime reports below.
    source->Stop(true);
    EXPECT_EQ(source->player()->stopCount(), 1);
    EXPECT_TRUE(source->player()->lastStopIgnoredReleaseTime());
    // Taking the clip away takes the player with it, so player() has to be asked again after a
    // clip change.
    source->SetClip(nullptr);
    EXPECT_EQ(source->player(), nullptr);
}

TEST_F(SoundMiddlewareTest, LevelOfASineIsItsRootMeanSquare) {
    auto* source = Source(Sine({0.5f, 0.2f}, 480, 48000, 1.0f), 2);
    OutputAnalyzer analyzer(std::vector{OutputAnalyzer::AnalysisKind::LevelMeter});
    source->AttachToAnalyzer(analyzer);
    source->Play();
    engine::FrameLoop::Step(0.1f);  // 4800 frames: whole periods of 480 Hz
    // The level of a sine is its amplitude over the square root of two only across whole periods.
    // At 480 Hz a period is 100 frames, so 4800 frames hold 48 of them, giving about 0.354 for 0.5
    // and 0.141 for 0.2.
    EXPECT_NEAR(analyzer.GetRms(0), 0.5f / std::sqrt(2.0f), 1e-3f);
    EXPECT_NEAR(analyzer.GetRms(1), 0.2f / std::sqrt(2.0f), 1e-3f);
    EXPECT_THROW(analyzer.GetRms(2), engine::ArgumentError);
    EXPECT_THROW(analyzer.GetRms(-1), engine::ArgumentError);

    source->Stop(true);  // a stopped player's output is silence
    // The level is taken during a step, so the silence shows only after another one.
    engine::FrameLoop::Step(0.1f);
    EXPECT_FLOAT_EQ(analyzer.GetRms(0), 0.0f);

    // Without the level meter the level reads 0; a detached analyser hears nothing more.
    OutputAnalyzer quiet(OutputAnalyzer::Config{});
    // The player now has two analysers at once, as attaching a second does not push out the first.
    source->AttachToAnalyzer(quiet);
    source->Play();
    engine::FrameLoop::Step(0.1f);
    EXPECT_FLOAT_EQ(quiet.GetRms(0), 0.0f);
    analyzer.DetachFromPlayer();
    EXPECT_EQ(analyzer.player(), nullptr);
    // The list holds the analysers' addresses, and after the detach only this one is left.
    EXPECT_EQ(source->player()->analyzers(), std::vector<OutputAnalyzer*>{&quiet});
}

TEST_F(SoundMiddlewareTest, CaptureHoldsTheLatestSamplesOldestFirst) {
    const std::vector<float> samples = Sine({0.5f, 0.25f}, 300, 48000, 0.5f);
    auto* source = Source(samples, 2);
    OutputAnalyzer::Config config;
    config.enablePcmCapture = true;
    // The count is per channel: each channel's buffer gets 64 samples.
    config.numCapturedPcmSamples = 64;
    OutputAnalyzer analyzer(config);
    source->AttachToAnalyzer(analyzer);

    std::shared_ptr<std::vector<float>> left;
    // The pointer goes in empty, and the call fills it with a buffer of the configured size.
    analyzer.GetPcmData(left, 0);  // created, zeros before anything was captured
    ASSERT_EQ(left->size(), 64u);
    EXPECT_EQ(*left, std::vector<float>(64, 0.0f));

    source->Play();
    engine::FrameLoop::Step(0.01f);  // 480 frames
    engine::FrameLoop::Step(0.01f);  // 960
    // Keeps the buffer's address to show that the next call writes into the same vector instead of
    // making another.
    const auto* kept = left.get();
    analyzer.GetPcmData(left, 0);
    EXPECT_EQ(left.get(), kept);  // long enough: reused
    auto right = std::make_shared<std::vector<float>>(3, 9.0f);  // short: replaced
    analyzer.GetPcmData(right, 1);
    ASSERT_EQ(right->size(), 64u);
    for (int i = 0; i < 64; ++i) {
        // After 960 frames the 64 kept ones are 896 to 959. Left samples sit at even positions and
        // right ones at odd, so the first pair is samples[1792] and samples[1793].
        EXPECT_FLOAT_EQ((*left)[i], samples[static_cast<size_t>((960 - 64 + i) * 2)]) << i;
        EXPECT_FLOAT_EQ((*right)[i], samples[static_cast<size_t>((960 - 64 + i) * 2 + 1)]) << i;
    }
    auto longer = std::make_shared<std::vector<float>>(70, 9.0f);
    analyzer.GetPcmData(longer, 0);
    EXPECT_FLOAT_EQ((*longer)[69], 9.0f);  // past the captured count: left alone
    EXPECT_THROW(analyzer.GetPcmData(left, 2), engine::ArgumentError);
}

TEST_F(SoundMiddlewareTest, CaptureCallbackRunsOnlyWhenAsked) {
    const std::vector<float> samples = Sine({0.5f}, 300, 48000, 0.5f);
    auto* source = Source(samples, 1);
    OutputAnalyzer::Config config;
    config.enablePcmCapture = true;
    config.enablePcmCaptureCallback = true;
    config.numCapturedPcmSamples = 100;
    OutputAnalyzer analyzer(config);
    struct Got {
        std::vector<float> left;
        int channels, count;
    };
    std::vector<Got> got;
    analyzer.SetPcmCaptureCallback(OutputAnalyzer::PcmCallback::FromFunctor(
        [&](std::shared_ptr<std::vector<float>> l, std::shared_ptr<std::vector<float>> r, int channels,
            int count) {
            EXPECT_EQ(*l, *r);  // a mono clip plays on both channels
            // Copies the block's samples, so the checks below do not depend on what becomes of the
            // buffer after the callback.
            got.push_back({*l, channels, count});
        }));
    source->AttachToAnalyzer(analyzer);
    source->Play();
    engine::FrameLoop::Step(0.01f);  // 480 frames: four blocks of 100, 80 gathering
    // Stepping only queues blocks. The callback runs inside ExecutePcmCaptureCallback, at a moment
    // the owner chooses.
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(analyzer.queuedBlocks(), 4u);
    analyzer.ExecutePcmCaptureCallback();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[3].channels, 2);
    EXPECT_EQ(got[3].count, 100);
    // Blocks follow each other without gaps, so the fourth starts at frame 300.
    EXPECT_FLOAT_EQ(got[3].left[0], samples[300]);
    engine::FrameLoop::Step(0.01f);  // 80 + 480 = five more
    analyzer.ExecutePcmCaptureCallback();
    ASSERT_EQ(got.size(), 9u);
    // The fifth block starts at frame 400: it joins the 80 frames left from the first step to 20
    // of the second. After 560 frames give five blocks, 60 are left gathering.
    EXPECT_FLOAT_EQ(got[4].left[0], samples[400]);

    // An owner that never runs the queue keeps at most the newest 64 blocks.
    for (int i = 0; i < 20; ++i) {
        // A step of 0.1 s makes 4800 frames, or 48 blocks, so the second step already passes the
        // limit of 64.
        engine::FrameLoop::Step(0.1f);
    }
    EXPECT_EQ(analyzer.queuedBlocks(), OutputAnalyzer::kMaxQueuedBlocks);
    // Disposing empties the queue, and the analyser can no longer be attached to a player.
    analyzer.Dispose();
    EXPECT_EQ(analyzer.queuedBlocks(), 0u);
    EXPECT_THROW(source->AttachToAnalyzer(analyzer), engine::InvalidOperationError);
}

TEST_F(SoundMiddlewareTest, CountsAreCheckedAndZeroGivesEmptyBlocks) {
    OutputAnalyzer::Config config;
    config.numCapturedPcmSamples = -1;
    // Braces are needed: with round brackets the statement would declare a new variable called
    // config instead of building an analyser from it.
    EXPECT_THROW(OutputAnalyzer{config}, engine::ArgumentError);
    // Puts the first count back in range, so the next failure can come only from the band count.
    config.numCapturedPcmSamples = 0;
    config.numSpectrumBands = -2;
    EXPECT_THROW(OutputAnalyzer{config}, engine::ArgumentError);
    // The cast makes a kind with no matching enumerator, and the constructor refuses it.
    EXPECT_THROW(OutputAnalyzer(std::vector{static_cast<OutputAnalyzer::AnalysisKind>(9)}),
                 engine::ArgumentError);

    config.numSpectrumBands = 0;
    config.enablePcmCapture = true;
    config.enablePcmCaptureCallback = true;
    OutputAnalyzer empty(config);
    int counts = 0;
    empty.SetPcmCaptureCallback(OutputAnalyzer::PcmCallback::FromFunctor(
        [&](std::shared_ptr<std::vector<float>> l, std::shared_ptr<std::vector<float>>, int, int count) {
            EXPECT_TRUE(l->empty());
            EXPECT_EQ(count, 0);
            ++counts;
        }));
    auto* source = Source(Sine({0.5f}, 300, 48000, 0.1f), 1);
    source->AttachToAnalyzer(empty);
    // The source is attached but not played. One step still queues a block, and with a size of
    // zero that is one empty block per step rather than an endless run of them.
    engine::FrameLoop::Step(0.01f);
    empty.ExecutePcmCaptureCallback();
    EXPECT_EQ(counts, 1);
    std::shared_ptr<std::vector<float>> none;
    empty.GetPcmData(none, 0);
    // A count of zero still gives a real buffer, empty but not null.
    EXPECT_TRUE(none && none->empty());
}

TEST_F(SoundMiddlewareTest, PlayerFollowsTheMixersRateAndTheClipsOwn) {
    SoundMixer::SetDefaultOutputSamplingRate(24000);
    EXPECT_THROW(SoundMixer::SetDefaultOutputSamplingRate(0), engine::ArgumentError);
    // The refused rate of 0 leaves the earlier 24000 in place.
    EXPECT_EQ(SoundMixer::defaultOutputSamplingRate(), 24000);
    // A 48 kHz ramp played at 24 kHz: every second sample.
    std::vector<float> ramp(4800);
    for (size_t i = 0; i < ramp.size(); ++i) {
        // Dividing by a power of two keeps each value exact as a float, which is what lets the
        // vectors be compared with plain equality below.
        ramp[i] = static_cast<float>(i) / 8192.0f;
    }
    auto* source = Source(ramp, 1);
    OutputAnalyzer::Config config;
    config.enablePcmCapture = true;
    config.numCapturedPcmSamples = 4;
    OutputAnalyzer analyzer(config);
    source->AttachToAnalyzer(analyzer);
    source->Play();
    engine::FrameLoop::Step(0.01f);  // 240 output frames
    std::shared_ptr<std::vector<float>> left;
    analyzer.GetPcmData(left, 0);
    // Output frame n reads clip frame 2n. The last four of the 240 output frames are 236 to 239,
    // which read 472, 474, 476 and 478.
    EXPECT_EQ(*left, (std::vector<float>{ramp[472], ramp[474], ramp[476], ramp[478]}));
    // Past the clip's end the player ends and plays silence.
    engine::FrameLoop::Step(1.0f);
    // The clip lasts 4800 / 48000 = 0.1 s, so the full second runs far past its end. Reaching the
    // end by itself gives PlayEnd, a different status from Stop.
    EXPECT_EQ(source->player()->status(), SoundPlayer::Status::PlayEnd);
    EXPECT_FLOAT_EQ(analyzer.GetRms(0), 0.0f);
}

TEST_F(SoundMiddlewareTest, LipSyncAnalyzerRecordsItsBlocks) {
    objects.push_back(engine::SceneObject::Create("lips"));
    auto* lips = objects.back()->AddComponent<LipSyncAnalyzer>();
    engine::NativeArray<float> block(3, engine::Allocator::Persistent);
    block[0] = 0.5f;
    block[2] = -1.0f;
    lips->OnDataReceived(block, 1);
    // The middle element was not written, so the expected 0.0 relies on the array starting out
    // cleared.
    EXPECT_EQ(lips->lastData(), (std::vector<float>{0.5f, 0.0f, -1.0f}));
    EXPECT_EQ(lips->lastChannels(), 1);
    EXPECT_EQ(lips->blocksReceived(), 1);
    // The recorded address is that of the caller's own memory, which shows the block was handed
    // over without a copy, while lastData keeps values of its own.
    EXPECT_EQ(lips->lastBlockAddress(), block.GetUnsafePtr());
    // Persistent memory has to be given back by hand, here after the last use of its address.
    block.Dispose();
}

}  // namespace
}  // namespace sound_test

namespace sound_test {
namespace {

// The sound-source entry of docs/model2d.md loads, its clip path pointed at a fixture.
TEST_F(SoundMiddlewareTest, DocsSourceExampleLoads) {
    auto blocks = test_support::FencedBlocks(GAMEHOST_SOURCE_DIR "/docs/model2d.md",
                                             "json example=sound-source");
    ASSERT_EQ(blocks.size(), 1u);
    auto entry = nlohmann::json::parse(blocks[0]);
    ASSERT_EQ(entry["type"], "SoundSource");
    const std::string path = folder.File("hello.wav");
    WriteWav(path, Sine({0.5f}, 440, 48000, 0.1f), 1, 48000);
    // Replaced before loading, because LoadFields opens the file and throws when it is missing.
    entry["fields"]["clip"] = path;
    objects.push_back(engine::SceneObject::Create("voice"));
    // Adding by name returns the general component type, so the cast is needed, and it gives null
    // if the name led to another type.
    auto* source = dynamic_cast<SoundSource*>(objects.back()->AddComponent("SoundSource"));
    ASSERT_NE(source, nullptr);
    source->LoadFields(entry["fields"]);
    ASSERT_NE(source->player(), nullptr);
    EXPECT_EQ(source->clip()->frames(), 4800);
    // Saving returns the path that was loaded, so the fields survive a round trip.
    EXPECT_EQ(source->SaveFields()["clip"], path);
}

}  // namespace
}  // namespace sound_test
