/*
 * Feeds two callbacks from one virtual stick, with the game pad taking precedence over touch.
 * Update polls the pad when joyStickFunc is set, and follows a finger only if the pad's stick is
 * centred and updateFunc is set. PressFinger is shared by both paths and decides whether
 * TrackTouch looks for a new finger, follows the holder or reports a release. Awake has to find
 * the camera and event system first.
 */
#include "host/ui/input/StickController.h"

#include <algorithm>

#include "host/ui/input/InputDetail.h"
#include "host/ui/input/InputTexts.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/device/KeyCode.h"
#include "platform/device/Screen.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"

using engine::Input;
using engine::KeyCode;

void StickController::Register() {
    engine::ComponentRegistry::Register<StickController>(kTypeName);
}

void StickController::SetStickFunc(std::shared_ptr<engine::LuaFunction> function) {
    if (!function) {
        updateFunc = {};
        return;
    }
    updateFunc = StickController_StickCall::FromFunctor(
        [function](engine::Vector3 position, int fingerId) { function->Call(position, fingerId); },
        function.get(), function);
}

void StickController::SetStickModule(StickController_StickCall callback) {
    // Fills the same slot as SetStickFunc, so the later of the two calls wins.
    updateFunc = std::move(callback);
}

void StickController::SetJoyStickModule(StickController_PadCall callback) {
    joyStickFunc = std::move(callback);
}

void StickController::ClearStickFunc() {
    updateFunc = {};
    joyStickFunc = {};
}

bool StickController::IsPointerOverUIObjectByTouch(engine::Touch touch) {
    // The own test counts just objects that lead to a click handler; the other branch leaves the
    // answer to the event system, by finger id.
    if (UseOwnFuncDetectOverUI) {
        return IsPointerOverUIObject(touch.position);
    }
    return input_detail::Require(eventSystem).IsPointerOverGameObject(touch.fingerId);
}

bool StickController::IsPointerOverUIObject(engine::Vector2 screenPosition) {
    engine::EventSystem& system = input_detail::Require(eventSystem);
    // A temporary event carries the position into the raycast, so no real pointer's state is
    // touched.
    engine::PointerEventData pointer(&system);
    pointer.position = screenPosition;
    std::vector<engine::RaycastResult> results;
    system.RaycastAll(pointer, results);
    return std::any_of(results.begin(), results.end(), [](const engine::RaycastResult& hit) {
        return engine::ExecuteEvents::GetEventHandler<engine::IPointerClickHandler>(
                   hit.gameObject.get()) != nullptr;
    });
}

engine::Vector3 StickController::TransformPos(engine::Vector2 screenPosition) const {
    const auto* rect = dynamic_cast<const engine::RectTransform*>(transform());
    if (rect == nullptr) {
        throw engine::NullReferenceError();
    }
    engine::Vector2 local;
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, screenPosition,
                                                                     uicamera.get(), local);
    return {local.x, local.y, 0.0f};
}

void StickController::SetInfo(engine::Vector3 position, int32_t fingerId) {
    // Has to be computed before PressFinger is overwritten. Going from -1 to finger 3 gives true,
    // the next frame's 3 to 3 gives false, and so does the release from 3 to -1.
    FirstPress = PressFinger < 0 && fingerId >= 0;
    PressFinger = fingerId;
    updateFunc.Invoke(position, fingerId);
}

bool StickController::ValidPosFunc(bool overUI, engine::Vector2 position) const {
    // On a screen 1000 wide with a rate of 0.5, x 499 is accepted and x 500 is not.
    return !overUI && position.x < StickBorderRate * static_cast<float>(engine::Screen::width());
}

void StickController::Awake() {
    uicamera = input_detail::FindOn<engine::Camera>(input_texts::kUICamera);
    eventSystem = input_detail::FindOn<engine::EventSystem>(input_texts::kEventSystem);
}

bool StickController::ReadPad() {
    std::vector<float>& axes = *axises;
    // Refilled in place, because callbacks receive these same shared arrays; assign also restores
    // the length if a callback changed it.
    axes.assign(2, 0.0f);
    axes[0] = Input::GetAxis(input_texts::kHorizontal);
    axes[1] = Input::GetAxis(input_texts::kVertical);
    constexpr KeyCode kPadButtons[] = {KeyCode::JoystickButton0, KeyCode::JoystickButton1,
                                       KeyCode::JoystickButton2};
    std::vector<bool>& edges = *buttons;
    edges.assign(7, false);
    for (int i = 0; i < 3; ++i) {
        edges[2 * i] = Input::GetKeyDown(kPadButtons[i]);
        edges[2 * i + 1] = Input::GetKeyUp(kPadButtons[i]);
    }
    edges[6] = Input::GetKeyDown(KeyCode::JoystickButton7);
    if (axes[0] != 0.0f || axes[1] != 0.0f) {
        // Marks the stick as held by the pad. Once the pad is centred, TrackTouch finds no touch
        // with this id and reports the release.
        PressFinger = kPadFinger;
        joyStickFunc.Invoke(axises, buttons);
        return true;
    }
    // With the stick centred, the callback runs just for frames in which a button went down or up,
    // and touch tracking may still follow in the same frame.
    if (std::find(edges.begin(), edges.end(), true) != edges.end()) {
        joyStickFunc.Invoke(axises, buttons);
    }
    return false;
}

void StickController::TrackTouch() {
    const std::vector<engine::Touch> touches = Input::touches();
    if (PressFinger < 0) {
        for (const engine::Touch& touch : touches) {
            // The first touch that passes takes the stick. Its phase isn't checked, so a finger
            // sliding into the area counts as well.
            if (ValidPosFunc(IsPointerOverUIObjectByTouch(touch), touch.position)) {
                SetInfo(TransformPos(touch.position), touch.fingerId);
                return;
            }
        }
        return;
    }
    for (const engine::Touch& touch : touches) {
        // The holder is matched by id alone, so it keeps the stick even beyond the border or over
        // an interface object.
        if (touch.fingerId == PressFinger) {
            SetInfo(TransformPos(touch.position), PressFinger);
            return;
        }
    }
    // The holder is gone: one call with a zero position and id -1 tells the callback, and the next
    // frame looks for a new finger.
    SetInfo(engine::Vector3::zero, -1);
}

void StickController::Update() {
    if (!joyStickFunc.empty() && ReadPad()) {
        return;
    }
    if (!updateFunc.empty()) {
        TrackTouch();
    }
}

void StickController::OnDestroy() {
    ClearStickFunc();
}

void StickController::LoadFields(const nlohmann::json& fields) {
    input_detail::CheckObject(fields, kTypeName);
    input_detail::ReadFloat(fields, "StickBorderRate", StickBorderRate);
    input_detail::ReadBool(fields, "UseOwnFuncDetectOverUI", UseOwnFuncDetectOverUI);
}

nlohmann::json StickController::SaveFields() const {
    return {{"StickBorderRate", StickBorderRate},
            {"UseOwnFuncDetectOverUI", UseOwnFuncDetectOverUI}};
}
