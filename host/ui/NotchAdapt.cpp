/*
 * Fits a panel to a widest allowed ratio and enlarges background pictures to cover the area around
 * it. AdaptUI does all the work; OnEnable and Update decide when it runs. The shared UpdateAllowed
 * carries a refit request through one frame: it stays above 0 while the instances run Update, and
 * LateUpdate clears it.
 */
#include "host/ui/NotchAdapt.h"

#include <nlohmann/json.hpp>

#include "host/ui/PanelFit.h"
#include "host/ui/WidgetFields.h"
#include "platform/assets/Sprite.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/GetOrAddComponent.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Screen.h"
#include "platform/ui/AspectRatioFitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {

using engine::AspectRatioFitter;
using engine::RectTransform;
using engine::Vector2;

constexpr float kPictureRatio = 16.0f / 9.0f;

// The picture's width over its height; 16:9 without an image, a sprite or a sprite's area.
float PictureRatio(const RectTransform& rect) {
    const engine::SceneObject* object = rect.sceneObject();
    const auto* image = object ? object->GetComponent<engine::Image>() : nullptr;
    const engine::Sprite* sprite = image ? image->sprite() : nullptr;
    // The negated comparisons also reject a NaN size, which would otherwise reach the division.
    if (sprite == nullptr || !(sprite->rect().width > 0.0f) || !(sprite->rect().height > 0.0f)) {
        return kPictureRatio;
    }
    return sprite->rect().width / sprite->rect().height;
}

}  // namespace

void NotchAdapt::Register() {
    engine::ComponentRegistry::Register<NotchAdapt>(kTypeName);
}

void NotchAdapt::AdaptUI() {
    // Set to 2 rather than 0, so that instances whose Update comes later in the frame still see
    // the request.
    UpdateAllowed = 2;
    engine::SceneObject* object = sceneObject();
    if (object == nullptr) {
        return;
    }
    auto* fitter = engine::GetOrAddComponent<AspectRatioFitter>(*object);
    auto* panel = dynamic_cast<RectTransform*>(transform());
    // The screen size stands in for the parent's size when the panel has no RectTransform parent.
    Vector2 available(static_cast<float>(engine::Screen::width()),
                      static_cast<float>(engine::Screen::height()));
    if (panel != nullptr && dynamic_cast<const RectTransform*>(panel->parent()) != nullptr) {
        available = panel->parentRect().size();
    }
    // A collapsed parent has no ratio; the panel keeps what it has rather than infinite sizes.
    if (!(available.y > 0.0f) || panel == nullptr) {
        return;
    }
    const float a = available.x / available.y;
    const bool wider = a > CheckNotchRatio;
    if (wider) {
        fitter->set_enabled(true);
        fitter->set_aspectMode(AspectRatioFitter::AspectMode::FitInParent);
        fitter->set_aspectRatio(CheckNotchRatio);
    } else {
        // The fitter goes off before the panel is stretched, since an enabled one would keep
        // driving the anchors and size.
        fitter->set_enabled(false);
        panel->set_anchorMin(Vector2::zero);
        panel->set_anchorMax(Vector2::one);
        panel->set_sizeDelta(Vector2::zero);
    }
    if (equalRatioImgs.empty()) {
        return;
    }
    float w = panel->rect().width;
    const float h = panel->rect().height;
    if (wider) {
        // Turns the fitted width back into the parent's: a 2400x1000 parent with limit 2 gives a
        // 2000 wide panel, and 2.4 * 2000 / 2 = 2400.
        w = a * w / CheckNotchRatio;
    }
    for (const auto& listed : equalRatioImgs) {
        RectTransform* picture = listed.get();
        if (picture == nullptr) {
            continue;
        }
        const float d = PictureRatio(*picture);
        picture->set_pivot({0.5f, 0.5f});
        // With both anchors on one point, sizeDelta is the picture's actual size rather than an
        // addition to its parent's.
        picture->set_anchorMin({0.5f, 0.5f});
        picture->set_anchorMax({0.5f, 0.5f});
        // The side that would fall short is matched and the other overhangs. For a 16:9 picture, a
        // 2400x1000 area gives 2400x1350 and a 1600x1000 area gives about 1778x1000.
        picture->set_sizeDelta(a > d ? Vector2(w, w / d) : Vector2(h * d, h));
    }
}

void NotchAdapt::OnEnable() {
    AdaptUI();
}

void NotchAdapt::Update() {
    if (UpdateAllowed > 0 || _preNotchRatio != CheckNotchRatio) {
        // Recorded before the refit, so a ratio that makes AdaptUI throw does not by itself cause
        // another try on the next frame.
        _preNotchRatio = CheckNotchRatio;
        AdaptUI();
    }
}

void NotchAdapt::LateUpdate() {
    // Only 2 is cleared: a request of 1 raised after the Update steps survives into the next
    // frame.
    if (UpdateAllowed == 2) {
        UpdateAllowed = 0;
    }
}

void NotchAdapt::OnDisable() {
    panel_fit::FillParent(*this);
}

void NotchAdapt::LoadFields(const nlohmann::json& fields) {
    if (!widget_fields::CheckObject(fields, kTypeName)) {
        return;
    }
    const auto* list = widget_fields::Find(fields, "equalRatioImgs");
    if (list == nullptr) {
        return;
    }
    if (!list->is_array()) {
        widget_fields::Bad("equalRatioImgs", "must be an array of references");
    }
    std::vector<engine::Handle<RectTransform>> loaded;
    for (const auto& entry : *list) {
        engine::Handle<RectTransform> rect;
        widget_fields::Read(nlohmann::json{{"equalRatioImgs", entry}}, "equalRatioImgs", rect);
        loaded.push_back(rect);
    }
    // The old list is replaced only after every entry has been read.
    equalRatioImgs = std::move(loaded);
}

nlohmann::json NotchAdapt::SaveFields() const {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& rect : equalRatioImgs) {
        list.push_back(widget_fields::Json(rect.get()));
    }
    return {{"equalRatioImgs", list}};
}
