/*
 * Registers the alpha-test settings and the collider hit filter by type name.
 */
#include "host/ui/graphics/CustomGraphics.h"

#include "host/ui/graphics/AlphaCheck.h"
#include "host/ui/graphics/Collider2DFilter.h"

namespace custom_graphics {

void RegisterComponents() {
    AlphaCheck::Register();
    Collider2DFilter::Register();
}

}  // namespace custom_graphics
