/*
 * Keeps a panel fitted inside its parent at a shared ratio, which Update compares each frame with
 * the one last applied.
 */
#include "host/ui/NotchCanvasAdapt.h"

#include "host/ui/PanelFit.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/GetOrAddComponent.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/AspectRatioFitter.h"

void NotchCanvasAdapt::Register() {
    engine::ComponentRegistry::Register<NotchCanvasAdapt>(kTypeName);
}

void NotchCanvasAdapt::Fit() {
    engine::SceneObject* object = sceneObject();
    if (object == nullptr) {
        return;
    }
    auto* fitter = engine::GetOrAddComponent<engine::AspectRatioFitter>(*object);
    fitter->set_enabled(true);
    fitter->set_aspectMode(engine::AspectRatioFitter::AspectMode::FitInParent);
    // Uses the instance's own copy, so Update must store the new ratio before calling Fit. After
    // enabling, a ratio changed in the meantime is picked up by the next Update.
    fitter->set_aspectRatio(_preRatio);
}

void NotchCanvasAdapt::OnEnable() {
    Fit();
}

void NotchCanvasAdapt::Update() {
    if (CheckNotchRatio != _preRatio) {
        _preRatio = CheckNotchRatio;
        Fit();
    }
}

void NotchCanvasAdapt::OnDisable() {
    panel_fit::FillParent(*this);
}
