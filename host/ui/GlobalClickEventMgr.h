// The application-wide touch watcher: every frame it reports each new touch anywhere on the
// screen and follows two-finger pinches (begin, update, end), one replaceable script callback
// per event. The entry component adds it to its own object; the first instance to wake is Inst,
// a later one stays unregistered but still runs its own step. Callback failures are not caught:
// they end that frame's step.
#pragma once

#include <memory>
#include <vector>

#include "host/ui/TouchCallbacks.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Vector2.h"
#include "platform/device/Input.h"

class GlobalClickEventMgr : public engine::Component {
public:
    static constexpr const char* kTypeName = "GlobalClickEventMgr";

    // Registers the component type for scenes and templates.
    static void Register();
    // The registered instance; none before the first one wakes or once it is destroyed.
    static GlobalClickEventMgr* Inst();

    GlobalClickEventMgr_PointCall onPointerDown;
    GlobalClickEventMgr_PinchCall onBeginPinch;
    GlobalClickEventMgr_PinchCall onPinch;
    GlobalClickEventMgr_EndCall onEndPinch;
    // A pinch is in progress; scripts may write it.
    bool IsPinch = false;

    void AddPointerDownFunc(GlobalClickEventMgr_PointCall callback);
    void AddBeginPinchFunc(GlobalClickEventMgr_PinchCall callback);
    void AddPinchFunc(GlobalClickEventMgr_PinchCall callback);
    void AddEndPinchFunc(GlobalClickEventMgr_EndCall callback);
    void RemovePointerDownFunc();
    void RemoveBeginPinchFunc();
    void RemovePinchFunc();
    void RemoveEndPinchFunc();
    // Empties the four callbacks; also runs when the component is destroyed.
    void ClearAllFuncs();

    // Run the callback of each event when it is set.
    void OnPointerDown(engine::Vector2 position);
    void OnBeginPinch(engine::Vector2 inputA, engine::Vector2 inputB);
    void OnPinch(engine::Vector2 inputA, engine::Vector2 inputB);
    void OnEndPinch();

    // The pinch step over the frame's touches, in the platform's order: exactly two touches of
    // which neither ended begin a pinch when one of them is new and continue a pinch in
    // progress; anything else ends a pinch in progress.
    void HandlePinchOnTouch(const std::vector<engine::Touch>& touches);

    void Awake() override;
    // The frame's new touches, then the pinch step.
    void Update() override;
    void OnDestroy() override;

private:
    // Weak: the instance's object owns it; a destroyed or freed instance reads as none.
    static inline std::weak_ptr<GlobalClickEventMgr> _inst;
};
