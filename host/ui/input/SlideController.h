// A transparent drag surface: reports the frame's last drag movement to updateFunc once per
// frame (zero while the finger rests), relays begin, drag and end of a drag to script callbacks
// (failures logged at error level through the script runtime's logger), and lets a click that
// is not part of a drag pass through to the first click handler beneath it. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "host/ui/input/InputCallbacks.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Vector2.h"
#include "platform/lua/LuaRef.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/EventSystem.h"

class SlideController : public engine::Component,
                        public engine::IPointerClickHandler,
                        public engine::IBeginDragHandler,
                        public engine::IDragHandler,
                        public engine::IEndDragHandler {
public:
    static constexpr const char* kTypeName = "SlideController";

    static void Register();

    engine::Handle<engine::EventSystem> eventSystem;
    SlideController_DeltaCall updateFunc;
    engine::Vector2 delta;
    std::vector<engine::RaycastResult> m_cacheRaycastResults;
    bool isDrag = false;
    SlideController_PointerCall onBeginDrag;
    SlideController_PointerCall onDrag;
    SlideController_PointerCall onEndDrag;

    // updateFunc calls the script function with the delta (a vector value); nil clears it.
    void SetStickFunc(std::shared_ptr<engine::LuaFunction> updateFunc);
    void ClearStickFunc();
    void AddBeginDragFunc(SlideController_PointerCall callback);
    void AddDragFunc(SlideController_PointerCall callback);
    void AddDragEndFunc(SlideController_PointerCall callback);
    void ClearEvents();

    // The click pass-through; without the event system, the missing-object error.
    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Relay(const SlideController_PointerCall& callback, const char* prefix,
               engine::PointerEventData& eventData);
    // Passes the click to the first handler below the own object; true when one handled it.
    bool PassClick(engine::EventSystem& system, engine::PointerEventData& eventData);
};
