// The least pager over its own object's scroll rect: the content's children are pages laid side
// by side one viewport width times `PageStep` apart; a drag end snaps to the nearest page (or,
// with `UseFastSwipe`, to the neighbour in the drag's direction once the drag covered
// `FastSwipeThreshold` pixels); pages are counted from 0. Optional next and previous buttons
// step the pages, toggles under `Pagination` mark the current one, and `autoSnap` above 0
// advances a page every that many seconds. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Callback.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/EventHandlers.h"

namespace engine {
class RectTransform;
class SceneObject;
class ScrollRect;
}  // namespace engine

class HScrollSnap : public engine::Component,
                    public engine::IBeginDragHandler,
                    public engine::IDragHandler,
                    public engine::IEndDragHandler {
public:
    static constexpr const char* kTypeName = "HScrollSnap";

    engine::Handle<engine::SceneObject> Pagination;
    engine::Handle<engine::SceneObject> NextButton;
    engine::Handle<engine::SceneObject> PrevButton;
    float transitionSpeed = 7.5f;  // share of the gap per second, clamped to one per frame
    bool UseFastSwipe = false;
    int32_t FastSwipeThreshold = 100;  // screen pixels
    int32_t StartingScreen = 0;
    float PageStep = 1.0f;  // page distance in viewport widths
    float autoSnap = 0.0f;  // seconds between automatic steps; 0 or less: none

    int32_t CurrentPage() const { return CurrentScreen(); }
    int32_t Screens() const;

    // Lays the pages out and shows `StartingScreen` at once.
    void Init();
    // Lays the pages out again and keeps the current page in view.
    void AlignScreen();
    void NextScreen(bool instant);
    void PreviousScreen(bool instant);
    // Page i, clamped to the pages.
    void GoToScreen(int32_t screen, bool instant);
    // The page nearest the content's position.
    int32_t CurrentScreen() const;
    void AddChild(engine::SceneObject* page);
    // Detaches page i and gives it; none for an index that is no page's.
    engine::SceneObject* RemoveChild(int32_t index);

    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // {"Pagination", "NextButton", "PrevButton" (references), "transitionSpeed", "UseFastSwipe",
    //  "FastSwipeThreshold", "StartingScreen", "PageStep", "autoSnap"}
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    engine::RectTransform* content() const;
    float pageDistance() const;
    void Show(float x);
    void MarkPagination();
    void WireButtons(bool attach);

    bool moving_ = false;
    float target_x_ = 0.0f;
    bool dragging_ = false;
    int32_t drag_from_ = 0;  // the page shown when the drag began
    float auto_elapsed_ = 0.0f;
    engine::Callback<void()> next_click_;
    engine::Callback<void()> prev_click_;
};
