/*
 * Snaps a scroll view to screens numbered from 1, using container positions measured in advance.
 * Init scrolls the view through every screen and records where the container stands, so
 * positions_[n - 1] belongs to screen n. A drag end or a move request goes through MoveToPosition,
 * where FindClosestFrom picks the target and updates the current screen, and Update then glides
 * the container there. Init must have filled the positions before any move has an effect.
 */
#include "host/ui/HorizontalScrollSnap.h"

#include "host/ui/WidgetFields.h"
#include "platform/core/Errors.h"
#include "platform/core/Mathf.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

using engine::Vector3;

void HorizontalScrollSnap::Start() {
    scroll_ = engine::HandleOf(sceneObject()->GetComponent<engine::ScrollRect>());
    ScreensContainerRTF =
        engine::HandleOf(dynamic_cast<engine::RectTransform*>(ScreensContainer.get()));
    if (engine::ScrollRect* scroll = scroll_.get()) {
        // Inertia would keep moving the container while Update glides it to its target.
        scroll->set_inertia(false);
    }
    positions_.clear();
    Init();
}

void HorizontalScrollSnap::Reset() {
    Init();
}

void HorizontalScrollSnap::Init() {
    // Checked before Init changes anything, so a bad value given to Reset leaves the recorded
    // positions and the current screen as they were. It also rules out a screen count below 1.
    if (StartingScreen < 1 || StartingScreen > Screens) {
        throw engine::IndexOutOfRangeError("StartingScreen is outside the screens");
    }
    cur_ = pre_ = StartingScreen;
    snapping_ = false;
    positions_.clear();
    engine::RectTransform& container = widget_fields::Require(ScreensContainerRTF);
    const Vector3 placed = container.anchoredPosition3D();
    container.set_anchoredPosition3D({0.0f, placed.y, 0.0f});
    // Brings the layout up to date first, because the positions measured below depend on the
    // content's real size.
    engine::Canvas::ForceUpdateCanvases();
    engine::ScrollRect& scroll = widget_fields::Require(scroll_);
    if (Screens == 1) {
        // 0 / 0 is no position: the view stays where it is and that is the one screen.
        positions_.push_back(container.localPosition());
        return;
    }
    const float last = static_cast<float>(Screens - 1);
    for (int32_t i = 0; i < Screens; ++i) {
        // Five screens are measured at 0, 0.25, 0.5, 0.75 and 1. The view really moves during the
        // loop, so the line after it returns to the starting screen.
        scroll.set_horizontalNormalizedPosition(static_cast<float>(i) / last);
        positions_.push_back(container.localPosition());
    }
    scroll.set_horizontalNormalizedPosition(static_cast<float>(StartingScreen - 1) / last);
}

Vector3 HorizontalScrollSnap::FindClosestFrom(const Vector3& q) {
    const int32_t count = static_cast<int32_t>(positions_.size());
    const int32_t c = cur_;
    // With no recorded position for the current screen, q comes back unchanged and a finished drag
    // stays where it ended.
    if (c < 1 || c > count) {
        return q;
    }
    const Vector3& here = positions_[static_cast<size_t>(c - 1)];
    const bool hasPrev = c >= 2;
    const bool hasNext = c <= count - 1;
    const float dPrev = hasPrev ? (positions_[static_cast<size_t>(c - 2)] - q).magnitude() : 0.0f;
    const float dNext = hasNext ? (positions_[static_cast<size_t>(c)] - q).magnitude() : 0.0f;
    const float dCur = (q - here).magnitude();
    int32_t candidate = -1;  // entry index
    if (hasPrev && hasNext) {
        // Only the direct neighbours are considered, so one call changes the screen by at most
        // one. On a tie the next screen wins.
        candidate = dPrev < dNext ? c - 2 : c;
    } else if (hasPrev) {
        // On the last screen only a container moved to the right, towards the previous screen,
        // counts; the first screen mirrors this below.
        candidate = q.x > here.x ? c - 2 : -1;
    } else if (hasNext) {
        candidate = q.x < here.x ? c : -1;
    }
    // The container must have moved more than HrzDistaince to leave its screen. With positions 0,
    // -800 and -1600, screen 2 current, q at -1000 and a limit of 100, the next screen is nearer
    // (600 against 1000) and 200 exceeds 100, so screen 3 is chosen.
    if (candidate >= 0 && dCur > HrzDistaince) {
        pre_ = c;
        cur_ = candidate + 1;
        return positions_[static_cast<size_t>(candidate)];
    }
    return here;
}

void HorizontalScrollSnap::MoveToPosition(const Vector3& q) {
    engine::ScrollRect* scroll = scroll_.get();
    if (scroll == nullptr || !scroll->horizontal()) {
        return;
    }
    snapping_ = true;
    target_ = FindClosestFrom(q);
    // Runs once the target and the current screen are set but before the glide starts, and for
    // requested moves as well as drags.
    if (!DragEndAction.empty()) {
        DragEndAction.Invoke();
    }
}

void HorizontalScrollSnap::OnDrag(engine::PointerEventData& eventData) {
    (void)eventData;
    // The finger takes over from a running glide.
    snapping_ = false;
}

void HorizontalScrollSnap::OnEndDrag(engine::PointerEventData& eventData) {
    (void)eventData;
    if (engine::Transform* container = ScreensContainer.get()) {
        MoveToPosition(container->localPosition());
    }
}

void HorizontalScrollSnap::Update() {
    engine::Transform* container = ScreensContainer.get();
    if (!snapping_ || container == nullptr) {
        return;
    }
    // A tenth of a second's worth of time or more covers the whole gap at once; at 0.02 s the step
    // is a fifth of what remains.
    const float t = engine::Mathf::Clamp01(engine::Time::deltaTime() * 10.0f);
    container->set_localPosition(Vector3::Lerp(container->localPosition(), target_, t));
    if ((container->localPosition() - target_).magnitude() < 0.001f) {
        snapping_ = false;
    }
}

void HorizontalScrollSnap::MoveScreen(int32_t screen) {
    // Also drops the 0 or count + 1 that MovePreScreen and MoveNextScreen ask for at the ends.
    if (screen >= 1 && screen <= static_cast<int32_t>(positions_.size())) {
        MoveToPosition(positions_[static_cast<size_t>(screen - 1)]);
    }
}

void HorizontalScrollSnap::MovePreScreen() {
    MoveScreen(cur_ - 1);
}

void HorizontalScrollSnap::MoveNextScreen() {
    MoveScreen(cur_ + 1);
}

void HorizontalScrollSnap::MoveScreenImmediate(int32_t screen) {
    engine::Transform* container = ScreensContainer.get();
    if (screen < 1 || screen > static_cast<int32_t>(positions_.size()) || container == nullptr) {
        return;
    }
    // Recorded here because this path does not go through FindClosestFrom; DragEndAction does not
    // run either.
    cur_ = screen;
    container->set_localPosition(positions_[static_cast<size_t>(screen - 1)]);
}

void HorizontalScrollSnap::OnDestroy() {
    DragEndAction = {};
}

void HorizontalScrollSnap::LoadFields(const nlohmann::json& fields) {
    using widget_fields::Read;
    widget_fields::CheckObject(fields, kTypeName);
    Read(fields, "ScreensContainer", ScreensContainer);
    Read(fields, "Screens", Screens);
    Read(fields, "StartingScreen", StartingScreen);
    Read(fields, "HrzDistaince", HrzDistaince);
}

nlohmann::json HorizontalScrollSnap::SaveFields() const {
    return {{"ScreensContainer", widget_fields::Json(ScreensContainer.get())},
            {"Screens", Screens},
            {"StartingScreen", StartingScreen},
            {"HrzDistaince", HrzDistaince}};
}
