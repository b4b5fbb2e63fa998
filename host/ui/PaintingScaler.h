// Frames large character paintings inside a display area. Each child of its object is a
// painting whose named frames are rects under "frameContain/"; the scaler scales and re-pivots
// each active painting so that the chosen frame fills the area's width and sits on the
// painting's anchor, and sets the area's ratio through the aspect-ratio fitter on its object.
// A snapshot of the present view lets `Tween` blend from it (0) to the named frame (1). Runs as
// a layout controller of the toolkit's layout pass. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/core/Object.h"
#include "platform/core/Rect.h"
#include "platform/ui/LayoutInterfaces.h"
#include "platform/ui/UIBehaviour.h"

namespace engine {
class AspectRatioFitter;
}

class PaintingScaler : public engine::UIBehaviour, public engine::ILayoutController {
public:
    static constexpr const char* kTypeName = "PaintingScaler";
    // Registers the component type for scenes and templates.
    static void Register();

    const std::string& FrameName() const { return m_targetFrameName; }
    // Stores the name and marks the layout dirty.
    void set_FrameName(std::string name);
    float Tween() const { return m_tween; }
    // Stores the blend (clamped to 0..1 where used) and marks the layout dirty.
    void set_Tween(float tween);

    // Records, for every painting, the region the display area shows of it now.
    void Snapshoot();
    // Forgets the snapshot and marks the layout dirty.
    void CleanSnapShoot();
    // Frames every active painting; without an aspect-ratio fitter on this object it throws the
    // missing-object error before it changes any painting.
    void UpdatePaintings();

    void SetLayoutHorizontal() override { UpdatePaintings(); }
    void SetLayoutVertical() override {}

    void OnEnable() override;
    void OnRectTransformDimensionsChange() override;

    // {"m_targetFrameName": string, "m_tween": float}
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    void SetDirty();
    engine::RectTransform* area();
    engine::AspectRatioFitter* fitter();

    std::string m_targetFrameName;
    float m_tween = 1.0f;
    engine::Handle<engine::RectTransform> m_Rect;
    engine::Handle<engine::AspectRatioFitter> m_Fitter;
    // The snapshot: each painting's visible region (by the painting rect's instance id), in the
    // painting's local units from its lower-left corner.
    std::map<int32_t, engine::Rect> frameRects;
};
