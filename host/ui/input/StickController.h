// A virtual joystick: tracks one finger in the left part of the screen (StickBorderRate of its
// width) that is not over an interface object, reports its position in the component's rect to
// updateFunc every frame while it holds the stick, and reads the game pad for joyStickFunc.
// PressFinger is -1 while the stick is free, the holding finger's id, or 10 while the pad's stick
// is off centre. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/ui/input/InputCallbacks.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/device/Input.h"
#include "platform/lua/LuaRef.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"

class StickController : public engine::Component {
public:
    static constexpr const char* kTypeName = "StickController";
    // The finger id that stands for the game pad's stick.
    static constexpr int32_t kPadFinger = 10;

    static void Register();

    engine::Handle<engine::Camera> uicamera;
    engine::Handle<engine::EventSystem> eventSystem;
    int32_t PressFinger = -1;
    bool FirstPress = false;
    float StickBorderRate = 1.0f;
    bool UseOwnFuncDetectOverUI = true;
    StickController_StickCall updateFunc;
    StickController_PadCall joyStickFunc;
    // [0] "Horizontal", [1] "Vertical"; the same arrays are handed to every pad call.
    std::shared_ptr<std::vector<float>> axises = std::make_shared<std::vector<float>>(2, 0.0f);
    // Button 0 down, 0 up, 1 down, 1 up, 2 down, 2 up, 7 down (this frame).
    std::shared_ptr<std::vector<bool>> buttons = std::make_shared<std::vector<bool>>(7, false);

    // updateFunc calls the script function with the position (a vector value) and the id; nil
    // clears it.
    void SetStickFunc(std::shared_ptr<engine::LuaFunction> updateFunc);
    void SetStickModule(StickController_StickCall updateFunc);
    void SetJoyStickModule(StickController_PadCall joyStickFunc);
    void ClearStickFunc();

    bool IsPointerOverUIObjectByTouch(engine::Touch touch);
    // Whether any object the event system finds under the position, or an ancestor of one,
    // handles clicks. Without the event system: the missing-object error.
    bool IsPointerOverUIObject(engine::Vector2 screenPosition);
    // The position in the component's own rect through uicamera (none: the overlay case), z 0.
    engine::Vector3 TransformPos(engine::Vector2 screenPosition) const;
    void SetInfo(engine::Vector3 position, int32_t fingerId);
    bool ValidPosFunc(bool overUI, engine::Vector2 position) const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // {"StickBorderRate": number, "UseOwnFuncDetectOverUI": bool}, each optional.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    // True when the pad's stick is off centre (the update ends there).
    bool ReadPad();
    void TrackTouch();
};
