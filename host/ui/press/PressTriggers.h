// Press triggers: components that turn the toolkit's pointer and drag events (and the frame's
// touch state) into toolkit events. UIEventTrigger relays template wiring; UILongPressTrigger
// raises press, release, click, long press and its progress; LongPressTrigger is the simpler
// click and long press; UIPullToRefreshTrigger reports pulls beyond a vertical scroll view's
// ends. Times are scaled game time in seconds, positions screen pixels. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Callback.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Vector2.h"
#include "platform/ui/EventHandlers.h"

namespace engine {
class ScrollRect;
}

using PressEvent = engine::Event<void()>;

class UIEventTrigger : public engine::Component {
public:
    static constexpr const char* kTypeName = "UIEventTrigger";
    class UICustomEvent : public engine::Event<void(const std::string&)> {};

    std::shared_ptr<PressEvent> didEnter = std::make_shared<PressEvent>();
    std::shared_ptr<PressEvent> didExit = std::make_shared<PressEvent>();
    std::shared_ptr<UICustomEvent> uiEvent = std::make_shared<UICustomEvent>();

    void DidEnter() { didEnter->Invoke(); }
    void DidExit() { didExit->Invoke(); }
    void OnCustom(const std::string& info) { uiEvent->Invoke(info); }
};

class UILongPressTrigger : public engine::Component,
                           public engine::IPointerDownHandler,
                           public engine::IPointerUpHandler,
                           public engine::IPointerExitHandler {
public:
    static constexpr const char* kTypeName = "UILongPressTrigger";
    class LongPressProgressEvent : public engine::Event<void(float)> {};

    std::shared_ptr<PressEvent> onPressed = std::make_shared<PressEvent>();
    std::shared_ptr<PressEvent> onReleased = std::make_shared<PressEvent>();
    std::shared_ptr<PressEvent> onLongPressed = std::make_shared<PressEvent>();
    std::shared_ptr<PressEvent> onClicked = std::make_shared<PressEvent>();
    std::shared_ptr<LongPressProgressEvent> onLongPressProgress =
        std::make_shared<LongPressProgressEvent>();
    float longPressThreshold = 0.8f;
    bool strict = false;

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;
    void Update() override;

    // {"longPressThreshold": number, "strict": bool}, each optional.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    bool isPointerDown_ = false;
    float touchBeginTime_ = 0.0f;
    engine::Vector2 touchBeginPos_;
};

class LongPressTrigger : public engine::Component,
                         public engine::IPointerDownHandler,
                         public engine::IPointerUpHandler,
                         public engine::IPointerExitHandler {
public:
    static constexpr const char* kTypeName = "LongPressTrigger";

    std::shared_ptr<PressEvent> onReleased = std::make_shared<PressEvent>();
    std::shared_ptr<PressEvent> onLongPressed = std::make_shared<PressEvent>();
    std::shared_ptr<PressEvent> onClick = std::make_shared<PressEvent>();
    float longPressThreshold = 0.8f;

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;
    void Clear();
    void Update() override;

    // {"longPressThreshold": number}, optional.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    bool isPointerDown_ = false;
    float touchBeginTime_ = 0.0f;
    engine::Vector2 touchBeginPos_;
    bool isTrigger_ = false;
};

class UIPullToRefreshTrigger : public engine::Component,
                               public engine::IDragHandler,
                               public engine::IEndDragHandler {
public:
    static constexpr const char* kTypeName = "UIPullToRefreshTrigger";
    class PullEvent : public engine::Event<void(float)> {};

    // Pixels of pull that count as a full pull. At 0 or below a drag reports no pull value
    // (the fraction would not be a number); the end of a drag still reports.
    float dist = 0.0f;
    std::shared_ptr<PressEvent> onRefreshTop = std::make_shared<PressEvent>();
    std::shared_ptr<PressEvent> onRefreshBottom = std::make_shared<PressEvent>();
    std::shared_ptr<PressEvent> onDragEnd = std::make_shared<PressEvent>();
    std::shared_ptr<PullEvent> onValueChanged = std::make_shared<PullEvent>();

    void Awake() override;
    // Throw the platform's missing-object error when the object has no scroll view.
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

    // {"dist": number}, optional.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    engine::ScrollRect& View() const;
    engine::Handle<engine::ScrollRect> scroll_;
};

namespace press_triggers {
void RegisterComponents();
}
