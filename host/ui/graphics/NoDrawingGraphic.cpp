/*
 * Empties the vertex helper and adds nothing, so whatever it held before is dropped too.
 */
#include "host/ui/graphics/NoDrawingGraphic.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/ui/VertexHelper.h"

void NoDrawingGraphic::Register() {
    engine::ComponentRegistry::Register<NoDrawingGraphic>(kTypeName);
}

void NoDrawingGraphic::OnPopulateMesh(engine::VertexHelper& vh) {
    vh.Clear();
}
