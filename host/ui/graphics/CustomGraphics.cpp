#include "host/ui/graphics/CustomGraphics.h"

#include "host/ui/graphics/AlphaCheck.h"
#include "host/ui/graphics/AlphaCheckImage.h"
#include "host/ui/graphics/Collider2DFilter.h"
#include "host/ui/graphics/DrawPolygon.h"
#include "host/ui/graphics/MeshImage.h"
#include "host/ui/graphics/NoDrawingGraphic.h"

namespace custom_graphics {

void RegisterComponents() {
    MeshImage::Register();
    NoDrawingGraphic::Register();
    AlphaCheckImage::Register();
    DrawPolygon::Register();
    Collider2DFilter::Register();
    AlphaCheck::Register();
}

}  // namespace custom_graphics
