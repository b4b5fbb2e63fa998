/*
 * Makes the effect classes known to the component registry under their type names, in one call.
 */
#include "host/ui/effects/EffectComponents.h"

#include "host/ui/effects/Gradient.h"
#include "host/ui/effects/LOutLine.h"
#include "host/ui/effects/MaskExtend.h"
#include "host/ui/effects/RenderQueueSetter.h"
#include "host/ui/effects/UIMaterialAdjuster.h"
#include "platform/core/ComponentRegistry.h"

namespace effect_components {

// UIGrayScale comes in through one of the headers above, none of which bears its name. Each key is
// the class's own kTypeName, so changing that constant changes the registered name.
void Register() {
    engine::ComponentRegistry::Register<LOutLine>(LOutLine::kTypeName);
    engine::ComponentRegistry::Register<Gradient>(Gradient::kTypeName);
    engine::ComponentRegistry::Register<UIMaterialAdjuster>(UIMaterialAdjuster::kTypeName);
    engine::ComponentRegistry::Register<UIGrayScale>(UIGrayScale::kTypeName);
    engine::ComponentRegistry::Register<RenderQueueSetter>(RenderQueueSetter::kTypeName);
    engine::ComponentRegistry::Register<MaskExtend>(MaskExtend::kTypeName);
}

}  // namespace effect_components
