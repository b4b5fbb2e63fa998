// The lip-sync source: attaching on enable, blocks handed on only in its after-update step, the
// block buffer re-made for another size, and nothing native left after destroy.
#include <gtest/gtest.h>

#include "VoiceFixture.h"
#include "host/present/voice/LipSyncVoiceSource.h"
#include "platform/jobs/NativeMemory.h"
#include "platform/middleware/media/LipSyncAnalyzer.h"

namespace voice_test {
namespace {

using middleware::media::LipSyncAnalyzer;
using middleware::media::SoundMixer;

// Follows voice samples from the playing "cv" source through the component's capture analyser to
// the LipSyncAnalyzer on the same scene object. Playing fills blocks of 1024 samples, which wait
// in the capture analyser's queue until the component's after-update step copies them into a
// native buffer and passes them on. MakeSource must run after the base set-up, because enabling
// the component attaches it to a source that already exists. One test skips the queue and calls
// OnCapturePCMData directly to control the block sizes.
class LipSyncVoiceSourceTest : public VoiceFixture {
protected:
    // The LipSyncAnalyzer is added first, so that the source finds it on its own object when it is
    // enabled.
    LipSyncVoiceSource* MakeSource() {
        holder = engine::SceneObject::Create("Lips");
        lips = holder->AddComponent<LipSyncAnalyzer>();
        return holder->AddComponent<LipSyncVoiceSource>();
    }
    std::shared_ptr<engine::SceneObject> holder;
    LipSyncAnalyzer* lips = nullptr;
};

TEST_F(LipSyncVoiceSourceTest, AttachesWhenEnabledAtTheMixersRate) {
    // Set before the component exists, since the rate is taken on enabling. 44100 differs from the
    // clips' 48000, so a rate taken from the clip would fail the check.
    SoundMixer::SetDefaultOutputSamplingRate(44100);
    auto* source = MakeSource();
    EXPECT_EQ(source->LipSync.get(), lips);
    EXPECT_EQ(source->SoundSource(), cv);
    ASSERT_NE(source->Analyzer, nullptr);
    EXPECT_EQ(source->Analyzer->player(), cv->player());
    EXPECT_EQ(source->Analyzer->config().numCapturedPcmSamples, 1024);
    EXPECT_EQ(lips->samplingRate, 44100);
}

TEST_F(LipSyncVoiceSourceTest, ASourceWithoutPlayerIsNotAttached) {
    // The replacement has the same name but no samples, hence no clip and no player. The component
    // then keeps no reference to it and makes no analyser.
    engine::Object::DestroyImmediate(cv->sceneObject());
    AddSource("cv", {}, 1);
    auto* source = MakeSource();
    EXPECT_EQ(source->SoundSource(), nullptr);
    EXPECT_EQ(source->Analyzer, nullptr);
}

TEST_F(LipSyncVoiceSourceTest, BlocksReachTheAnalyserOnlyInTheAfterUpdateStep) {
    auto* source = MakeSource();
    cv->Play();
    Frame(0.01f);  // 480 of 1024 samples
    EXPECT_EQ(lips->blocksReceived(), 0);
    source->set_enabled(false);  // no after-update step: the block waits in the queue
    Frame(0.02f);                // 1440: one block
    EXPECT_EQ(source->Analyzer->queuedBlocks(), 1u);
    EXPECT_EQ(lips->blocksReceived(), 0);
    source->set_enabled(true);
    // In total 0.05 s x 48000 = 2400 samples have played: two full blocks, with 352 samples left
    // over for a third.
    Frame(0.02f);  // 2400: a second block, both run in this frame's step
    EXPECT_EQ(source->Analyzer->queuedBlocks(), 0u);
    EXPECT_EQ(lips->blocksReceived(), 2);
    EXPECT_EQ(lips->lastChannels(), 1);
    ASSERT_EQ(lips->lastData().size(), 1024u);
    // The second block covers samples 1024 to 2047, so finding it last shows that the queue is run
    // in order.
    EXPECT_FLOAT_EQ(lips->lastData()[0], cvSamples[1024]);
    EXPECT_FLOAT_EQ(lips->lastData()[1023], cvSamples[2047]);
}

TEST_F(LipSyncVoiceSourceTest, ABlockOfAnotherSizeRemakesTheBuffer) {
    // A baseline, so that the later checks measure only what this component allocates.
    const int64_t before = engine::NativeMemory::LiveBlocks(engine::Allocator::Persistent);
    auto* source = MakeSource();
    auto block = std::make_shared<std::vector<float>>(std::vector<float>{1, 2, 3, 4, 5, 6});
    // The last argument is the number of values to take: 4 of the 6 here, with 2 channels.
    source->OnCapturePCMData(block, block, 2, 4);
    const float* first = lips->lastBlockAddress();
    EXPECT_EQ(lips->lastData(), (std::vector<float>{1, 2, 3, 4}));
    source->OnCapturePCMData(block, block, 2, 4);
    EXPECT_EQ(lips->lastBlockAddress(), first);  // same size: same buffer
    source->OnCapturePCMData(block, block, 2, 6);
    EXPECT_EQ(source->Buffer.Length(), 6);
    EXPECT_EQ(lips->lastData(), (std::vector<float>{1, 2, 3, 4, 5, 6}));
    // One block above the baseline after the change from 4 to 6 values: the old buffer was
    // released when the new one was made.
    EXPECT_EQ(engine::NativeMemory::LiveBlocks(engine::Allocator::Persistent), before + 1);
    // Seven values are more than the six the block holds.
    EXPECT_THROW(source->OnCapturePCMData(block, block, 2, 7), engine::ArgumentError);

    // Without a source or an analyser the block is ignored.
    source->set_SoundSource(nullptr);
    source->OnCapturePCMData(block, block, 2, 2);
    // The three are the accepted calls with 4, 4 and 6 values; neither the refused call nor the
    // ignored one arrived.
    EXPECT_EQ(lips->blocksReceived(), 3);

    // This copy keeps the analyser alive past the component, so its disposed state can still be
    // read.
    auto analyzer = source->Analyzer;
    engine::Object::DestroyImmediate(holder.get());
    EXPECT_EQ(engine::NativeMemory::LiveBlocks(engine::Allocator::Persistent), before);
    EXPECT_TRUE(analyzer->disposed());
}

}  // namespace
}  // namespace voice_test
