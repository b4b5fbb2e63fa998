// Registers the effect components by type name: LOutLine, Gradient, UIMaterialAdjuster,
// UIGrayScale, RenderQueueSetter, MaskExtend.
#pragma once

namespace effect_components {

void Register();

}  // namespace effect_components
