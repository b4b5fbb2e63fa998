// Registers the sound middleware's component types by name; start-up code calls it.
#pragma once

namespace middleware::media {

void RegisterSoundComponents();

}  // namespace middleware::media
