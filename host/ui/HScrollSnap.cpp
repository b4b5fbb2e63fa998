/*
 * Pages a scroll rect by moving its content along x: page i is shown when the content stands at -i
 * times the page distance. The current page is not stored but worked out from that position, so
 * drags, glides and jumps all agree on it. GoToScreen sets the target, Update glides towards it,
 * and a drag cancels the glide until its end picks a new target. Start must run first, as it turns
 * off inertia, connects the buttons and lays out the pages.
 */
#include "host/ui/HScrollSnap.h"

#include <algorithm>
#include <cmath>

#include "host/ui/WidgetFields.h"
#include "platform/core/Mathf.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Toggle.h"

using engine::Mathf;
using engine::RectTransform;
using engine::Vector2;

namespace {

engine::ScrollRect* ScrollOf(const engine::Component& component) {
    return component.sceneObject()->GetComponent<engine::ScrollRect>();
}

}  // namespace

RectTransform* HScrollSnap::content() const {
    engine::ScrollRect* scroll = ScrollOf(*this);
    return scroll != nullptr ? scroll->content() : nullptr;
}

int32_t HScrollSnap::Screens() const {
    RectTransform* pages = content();
    return pages != nullptr ? pages->childCount() : 0;
}

float HScrollSnap::pageDistance() const {
    engine::ScrollRect* scroll = ScrollOf(*this);
    RectTransform* view = scroll != nullptr ? scroll->viewRect() : nullptr;
    // Without a viewport the distance is 0; code that divides by it checks for that first.
    return view != nullptr ? view->rect().width * PageStep : 0.0f;
}

void HScrollSnap::Show(float x) {
    if (RectTransform* pages = content()) {
        pages->set_anchoredPosition({x, pages->anchoredPosition().y});
    }
}

int32_t HScrollSnap::CurrentScreen() const {
    RectTransform* pages = content();
    const int32_t count = Screens();
    const float distance = pageDistance();
    // Written as a negated comparison so that a NaN distance is turned away too.
    if (pages == nullptr || count == 0 || !(distance > 0.0f)) {
        return 0;
    }
    // With a distance of 800 and the content at x = -1240, the quotient is 1.55, which gives page
    // 2. The clamp covers content pulled past either end.
    const int32_t nearest = Mathf::RoundToInt(-pages->anchoredPosition().x / distance);
    return std::clamp(nearest, 0, count - 1);
}

void HScrollSnap::AlignScreen() {
    RectTransform* pages = content();
    engine::ScrollRect* scroll = ScrollOf(*this);
    if (pages == nullptr || scroll == nullptr || scroll->viewRect() == nullptr) {
        return;
    }
    // Taken before the anchors, pivot and size change, so the page is judged by the layout the
    // user was looking at.
    const int32_t shown = CurrentScreen();
    const Vector2 view = scroll->viewRect()->rect().size();
    const float distance = pageDistance();
    const int32_t count = Screens();
    pages->set_anchorMin({0.0f, 0.5f});
    pages->set_anchorMax({0.0f, 0.5f});
    pages->set_pivot({0.0f, 0.5f});
    // Wide enough for the last page to fill the view at the far end: three pages, a view of 800
    // and a PageStep of 0.5 give 400 * 2 + 800 = 1600.
    pages->set_sizeDelta({distance * static_cast<float>(std::max(count - 1, 0)) + view.x, view.y});
    for (int32_t i = 0; i < count; ++i) {
        if (auto* page = dynamic_cast<RectTransform*>(pages->GetChild(i))) {
            page->set_anchorMin({0.0f, 0.5f});
            page->set_anchorMax({0.0f, 0.5f});
            page->set_pivot({0.0f, 0.5f});
            page->set_sizeDelta(view);
            // Slots follow the child index, so a child without a RectTransform leaves its slot
            // empty.
            page->set_anchoredPosition({static_cast<float>(i) * distance, 0.0f});
        }
    }
    // A running glide aims at a position from the old layout, so it is dropped and the content
    // placed directly.
    moving_ = false;
    Show(-static_cast<float>(std::min(shown, std::max(count - 1, 0))) * distance);
    MarkPagination();
}

void HScrollSnap::Init() {
    AlignScreen();
    GoToScreen(StartingScreen, true);
}

void HScrollSnap::GoToScreen(int32_t screen, bool instant) {
    const int32_t count = Screens();
    if (count == 0) {
        return;
    }
    // Stepping past either end aims at the end page again; there is no wrap-around, for the
    // automatic steps either.
    const int32_t page = std::clamp(screen, 0, count - 1);
    target_x_ = -static_cast<float>(page) * pageDistance();
    if (instant) {
        moving_ = false;
        Show(target_x_);
    } else {
        moving_ = true;
    }
    MarkPagination();
}

void HScrollSnap::NextScreen(bool instant) {
    // Counts from the page nearest now, not from the target of a running glide.
    GoToScreen(CurrentScreen() + 1, instant);
}

void HScrollSnap::PreviousScreen(bool instant) {
    GoToScreen(CurrentScreen() - 1, instant);
}

void HScrollSnap::AddChild(engine::SceneObject* page) {
    RectTransform* pages = content();
    if (page == nullptr || pages == nullptr) {
        return;
    }
    page->transform()->SetParent(pages, false);
    // The new child changes the page count and the content width, so everything is laid out again.
    AlignScreen();
}

engine::SceneObject* HScrollSnap::RemoveChild(int32_t index) {
    RectTransform* pages = content();
    if (pages == nullptr || index < 0 || index >= pages->childCount()) {
        return nullptr;
    }
    engine::SceneObject* page = pages->GetChild(index)->sceneObject();
    page->transform()->SetParent(nullptr, false);
    // The content keeps its position index: removing page 0 while page 1 shows brings the former
    // page 2 into view. If the last page was showing and is removed, the new last one shows.
    AlignScreen();
    return page;
}

void HScrollSnap::MarkPagination() {
    engine::SceneObject* marks = Pagination.get();
    if (marks == nullptr) {
        return;
    }
    // During a glide the marks show the destination, since the content is still near the page it
    // leaves. A target of -1600 at a distance of 800 marks toggle 2.
    const int32_t current = moving_ && pageDistance() > 0.0f
                                ? Mathf::RoundToInt(-target_x_ / pageDistance())
                                : CurrentScreen();
    engine::Transform* root = marks->transform();
    for (int32_t i = 0; i < root->childCount(); ++i) {
        if (auto* toggle = root->GetChild(i)->sceneObject()->GetComponent<engine::Toggle>()) {
            // Set without notifying, so marking a page does not set off the toggles' own
            // listeners.
            toggle->SetIsOnWithoutNotify(i == current);
        }
    }
}

void HScrollSnap::OnBeginDrag(engine::PointerEventData& eventData) {
    (void)eventData;
    dragging_ = true;
    // Remembered because the drag itself may carry the content nearer to another page before it
    // ends.
    drag_from_ = CurrentScreen();
    // Otherwise Update would keep pulling the content against the finger.
    moving_ = false;
    auto_elapsed_ = 0.0f;
}

void HScrollSnap::OnDrag(engine::PointerEventData& eventData) {
    (void)eventData;
}

void HScrollSnap::OnEndDrag(engine::PointerEventData& eventData) {
    dragging_ = false;
    // Negative for a swipe to the left, which leads to the next page. With a threshold of 100, a
    // press at 500 released at 380 gives -120 and counts as fast; 450 gives -50 and falls back to
    // the nearest page.
    const float swipe = eventData.position.x - eventData.pressPosition.x;
    const float distance = pageDistance();
    if (UseFastSwipe && std::fabs(swipe) >= static_cast<float>(FastSwipeThreshold) &&
        distance > 0.0f) {
        // The neighbour of the page the drag left, in the drag's direction.
        GoToScreen(swipe < 0.0f ? drag_from_ + 1 : drag_from_ - 1, false);
        return;
    }
    GoToScreen(CurrentScreen(), false);
}

void HScrollSnap::Update() {
    const float dt = engine::Time::deltaTime();
    if (moving_) {
        if (RectTransform* pages = content()) {
            const float x = pages->anchoredPosition().x;
            // Covers a share of the remaining gap each frame, so the glide slows as it nears the
            // target. At 0.02 s and a speed of 7.5 the share is 0.15: a gap of 800 shrinks by 120,
            // then by 102.
            float next = Mathf::Lerp(x, target_x_, Mathf::Clamp01(dt * transitionSpeed));
            // Such a glide only creeps closer, so the last bit is closed in one step to end it.
            if (std::fabs(next - target_x_) < 0.001f) {
                next = target_x_;
                moving_ = false;
            }
            Show(next);
        }
    }
    // Time does not count during a drag, and OnBeginDrag has set it back to zero, so a full
    // interval follows each drag.
    if (autoSnap > 0.0f && !dragging_) {
        auto_elapsed_ += dt;
        if (auto_elapsed_ >= autoSnap) {
            auto_elapsed_ = 0.0f;
            NextScreen(false);
        }
    }
}

void HScrollSnap::WireButtons(bool attach) {
    // Made once and kept, so OnDestroy can remove the same callbacks that Start added. They
    // capture this and must not stay on buttons that outlive the component.
    if (!next_click_) {
        next_click_ = engine::Callback<void()>::FromFunctor([this] { NextScreen(false); }, this);
        prev_click_ = engine::Callback<void()>::FromFunctor([this] { PreviousScreen(false); },
                                                            &transitionSpeed);
    }
    auto wire = [attach](engine::SceneObject* object, const engine::Callback<void()>& call) {
        engine::Button* button =
            object != nullptr ? object->GetComponent<engine::Button>() : nullptr;
        if (button == nullptr) {
            return;
        }
        if (attach) {
            button->onClick()->AddListener(call);
        } else {
            button->onClick()->RemoveListener(call);
        }
    };
    wire(NextButton.get(), next_click_);
    wire(PrevButton.get(), prev_click_);
}

void HScrollSnap::Start() {
    if (engine::ScrollRect* scroll = ScrollOf(*this)) {
        scroll->set_inertia(false);  // the pager, not the scroll view, moves on after a drag
    }
    WireButtons(true);
    Init();
}

void HScrollSnap::OnDestroy() {
    WireButtons(false);
}

void HScrollSnap::LoadFields(const nlohmann::json& fields) {
    using widget_fields::Read;
    // The keys read here are the ones SaveFields writes; a new field belongs in both lists.
    widget_fields::CheckObject(fields, kTypeName);
    Read(fields, "Pagination", Pagination);
    Read(fields, "NextButton", NextButton);
    Read(fields, "PrevButton", PrevButton);
    Read(fields, "transitionSpeed", transitionSpeed);
    Read(fields, "UseFastSwipe", UseFastSwipe);
    Read(fields, "FastSwipeThreshold", FastSwipeThreshold);
    Read(fields, "StartingScreen", StartingScreen);
    Read(fields, "PageStep", PageStep);
    Read(fields, "autoSnap", autoSnap);
}

nlohmann::json HScrollSnap::SaveFields() const {
    using widget_fields::Json;
    return {{"Pagination", Json(Pagination.get())},
            {"NextButton", Json(NextButton.get())},
            {"PrevButton", Json(PrevButton.get())},
            {"transitionSpeed", transitionSpeed},
            {"UseFastSwipe", UseFastSwipe},
            {"FastSwipeThreshold", FastSwipeThreshold},
            {"StartingScreen", StartingScreen},
            {"PageStep", PageStep},
            {"autoSnap", autoSnap}};
}
