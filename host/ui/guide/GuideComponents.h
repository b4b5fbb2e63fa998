// Registers the guide overlay's component types by name, for scenes and templates.
#pragma once

namespace guide_overlay {

// GuideFollowTarget and GuideManager.
void RegisterComponents();

}  // namespace guide_overlay
