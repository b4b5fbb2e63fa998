/*
 * Enters the four map pointer component types in the component registry with one call, through
 * each type's own Register.
 */
#include "host/ui/mappointer/MapPointers.h"

#include "host/ui/mappointer/FMultiSpriteRenderCtrl.h"
#include "host/ui/mappointer/MaskRaycast.h"
#include "host/ui/mappointer/PointerInfo.h"
#include "host/ui/mappointer/PointerInfoUI.h"

namespace map_pointers {

void RegisterComponents() {
    PointerInfo::Register();
    PointerInfoUI::Register();
    MaskRaycast::Register();
    FMultiSpriteRenderCtrl::Register();
}

}  // namespace map_pointers
