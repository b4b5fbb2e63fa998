// The world-map pointers: colour-mask pointers of 3D map surfaces and interface rects, the
// mask-limited physics raycaster and the sprite group fade.
#pragma once

namespace map_pointers {

// Registers PointerInfo, PointerInfoUI, MaskRaycast and FMultiSpriteRenderCtrl by type name.
void RegisterComponents();

}  // namespace map_pointers
