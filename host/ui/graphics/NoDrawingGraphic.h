// A graphic that draws nothing, as an invisible touch area: its rebuild requests do nothing and
// its mesh has no vertex, while it stays a raycast target.
#pragma once

#include "platform/ui/Graphic.h"

class NoDrawingGraphic : public engine::Graphic {
public:
    static constexpr const char* kTypeName = "NoDrawingGraphic";
    static void Register();

    void SetVerticesDirty() override {}
    void SetMaterialDirty() override {}

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;
};
