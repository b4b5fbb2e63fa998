/*
 * Makes the six small interface components known to the component registry, each under its own
 * type name, so that templates naming them can be built.
 */
#include "host/ui/gadgets/Gadgets.h"

#include "host/ui/gadgets/ChargeArea.h"
#include "host/ui/gadgets/ClickEffectBehaviour.h"
#include "host/ui/gadgets/ItemList.h"
#include "host/ui/gadgets/LockTag.h"
#include "host/ui/gadgets/Physics2dCollisionListener.h"
#include "host/ui/gadgets/PicHolder.h"

namespace gadgets {

void RegisterComponents() {
    ChargeArea::Register();
    ClickEffectBehaviour::Register();
    LockTag::Register();
    Physics2dCollisionListener::Register();
    PicHolder::Register();
    ItemList::Register();
}

}  // namespace gadgets
