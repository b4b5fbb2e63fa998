// Snapping for a horizontal scroll view: the content's positions at each screen (numbered from
// 1) are read once at start; after a drag the view snaps to the neighbouring screen when the
// content moved farther than `HrzDistaince` from the current one, else back. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "host/callbacks/CallbackTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Vector3.h"
#include "platform/ui/EventHandlers.h"

namespace engine {
class RectTransform;
class ScrollRect;
class Transform;
}  // namespace engine

class HorizontalScrollSnap : public engine::Component,
                             public engine::IDragHandler,
                             public engine::IEndDragHandler {
public:
    static constexpr const char* kTypeName = "HorizontalScrollSnap";

    engine::Handle<engine::Transform> ScreensContainer;
    int32_t Screens = 1;
    int32_t StartingScreen = 1;
    float HrzDistaince = 50.0f;  // local units
    engine::Handle<engine::RectTransform> ScreensContainerRTF;
    callbacks::System_Action DragEndAction;

    int32_t curIndex() const { return cur_; }
    int32_t preIndex() const { return pre_; }
    bool snapping() const { return snapping_; }

    void MoveScreen(int32_t screen);
    void MoveScreenImmediate(int32_t screen);
    void MovePreScreen();
    void MoveNextScreen();
    // The set-up again. Throws IndexOutOfRangeError for a starting screen outside 1..Screens,
    // leaving the state as it was.
    void Reset();
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // {"ScreensContainer": reference, "Screens", "StartingScreen", "HrzDistaince"}
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    void Init();
    engine::Vector3 FindClosestFrom(const engine::Vector3& q);
    void MoveToPosition(const engine::Vector3& q);

    std::vector<engine::Vector3> positions_;  // screen k at entry k - 1
    engine::Handle<engine::ScrollRect> scroll_;
    engine::Vector3 target_;
    bool snapping_ = false;
    int32_t cur_ = 1;
    int32_t pre_ = 1;
};
