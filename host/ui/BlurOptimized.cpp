#include "host/ui/BlurOptimized.h"

#include "platform/core/ComponentRegistry.h"

void BlurOptimized::Register() {
    engine::ComponentRegistry::Register<BlurOptimized>(kTypeName);
}
