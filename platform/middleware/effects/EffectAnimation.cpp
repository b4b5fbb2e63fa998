/*
 * Enters the effect animation in the component registry under its type name, nothing more.
 */
#include "platform/middleware/effects/EffectAnimation.h"

#include "platform/core/ComponentRegistry.h"

namespace middleware::effects {

void EffectAnimation::Register() {
    engine::ComponentRegistry::Register<EffectAnimation>(kTypeName);
}

}  // namespace middleware::effects
