// Fixed texts of the timeline tools.
#pragma once

namespace Tamber::Gameplay::Tools::texts {

// Logged every frame by a shake clip whose behaviour knows no director.
inline constexpr const char* kShakeDirectorMissing = "DoShakeAsset: the timeline director is missing";
// The temporary volume object of the volume clips.
inline constexpr const char* kTempVolumeObject = "[Temp]";
// The shader global that follows the time-scale clip.
inline constexpr const char* kBattleTimeScale = "_BATTLE_TIME_SCALE";

}  // namespace Tamber::Gameplay::Tools::texts
