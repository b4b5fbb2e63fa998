// Registration of the small interface components by type name (templates can carry them).
#pragma once

namespace gadgets {

// ChargeArea, ClickEffectBehaviour, LockTag, Physics2dCollisionListener, PicHolder, ItemList.
void RegisterComponents();

}  // namespace gadgets
