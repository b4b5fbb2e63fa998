/*
 * Registers the sound source and the lip-sync analyser with the engine's component registry, each
 * under its own kTypeName.
 */
#include "platform/middleware/media/SoundComponents.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/middleware/media/LipSyncAnalyzer.h"
#include "platform/middleware/media/SoundSource.h"

namespace middleware::media {

void RegisterSoundComponents() {
    engine::ComponentRegistry::Register<SoundSource>(SoundSource::kTypeName);
    engine::ComponentRegistry::Register<LipSyncAnalyzer>(LipSyncAnalyzer::kTypeName);
}

}  // namespace middleware::media
