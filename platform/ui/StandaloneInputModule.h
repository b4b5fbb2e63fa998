// The input module for touches and the mouse: each frame it raycasts every pointer, sends enter
// and exit as the pointer crosses objects, press, release and click, the drag sequence once a
// pointer has moved past the event system's threshold (initialize potential drag at the press,
// then begin drag, drag, drop and end drag), scroll from the mouse wheel, and the navigation
// events (move from the "Horizontal" and "Vertical" axes, submit on Return, cancel on Escape)
// and update-selected to the selected object. Touches win over the mouse in a frame that has
// any.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/ui/BaseInputModule.h"

namespace engine {

class StandaloneInputModule : public BaseInputModule {
public:
    static constexpr int kMouseLeftId = -1;
    static constexpr int kMouseRightId = -2;
    static constexpr int kMouseMiddleId = -3;

    void Process() override;
    bool IsPointerOverGameObject(int pointerId) const override;
    void ActivateModule() override;
    void DeactivateModule() override;

    // The record the module keeps for a pointer, or null.
    PointerEventData* GetLastPointerEventData(int pointerId) const;

    float inputActionsPerSecond() const { return actions_per_second_; }
    void set_inputActionsPerSecond(float perSecond) { actions_per_second_ = perSecond; }
    float repeatDelay() const { return repeat_delay_; }
    void set_repeatDelay(float seconds) { repeat_delay_ = seconds; }
    const std::string& horizontalAxis() const { return horizontal_axis_; }
    void set_horizontalAxis(std::string name) { horizontal_axis_ = std::move(name); }
    const std::string& verticalAxis() const { return vertical_axis_; }
    void set_verticalAxis(std::string name) { vertical_axis_ = std::move(name); }

private:
    using PressState = PointerEventData::FramePressState;

    PointerEventData& GetPointerData(int id, bool& created);
    bool ProcessTouchEvents();
    void ProcessTouchPress(PointerEventData& data, bool pressed, bool released);
    void ProcessMouseEvent();
    void ProcessMousePress(PointerEventData& data, PressState state);
    void Press(PointerEventData& data, SceneObject* currentOverGo);
    void Release(PointerEventData& data, SceneObject* currentOverGo);
    void ProcessMove(PointerEventData& data);
    void ProcessDrag(PointerEventData& data);
    bool SendUpdateEventToSelectedObject();
    bool SendMoveEventToSelectedObject();
    bool SendSubmitEventToSelectedObject();
    void DeselectIfSelectionChanged(SceneObject* currentOverGo, BaseEventData& data);
    void Raycast(PointerEventData& data);

    std::map<int, std::shared_ptr<PointerEventData>> pointers_;  // shared: see BaseInputModule
    std::string horizontal_axis_ = "Horizontal";
    std::string vertical_axis_ = "Vertical";
    float actions_per_second_ = 10.0f;
    float repeat_delay_ = 0.5f;
    float prev_action_time_ = 0.0f;
    Vector2 last_move_vector_;
    int consecutive_moves_ = 0;
};

}  // namespace engine
