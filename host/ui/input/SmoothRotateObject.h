// Drag-to-turn: SetUp installs press, release and drag handlers in the pointer relay of its own
// object; a horizontal drag asks for a turn of the target about its local vertical axis
// (-rotationSpeed degrees per pixel per second; dragging right turns left), and every frame the
// target turns toward that rotation. Destroying the component empties the relay's three
// callbacks. Main thread only.
#pragma once

#include <memory>

#include "host/ui/EventTriggerListener.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector2.h"
#include "platform/ui/EventData.h"

class SmoothRotateObject : public engine::Component {
public:
    static constexpr const char* kTypeName = "SmoothRotateObject";

    static void Register();

    engine::Handle<engine::Transform> target;
    engine::Vector2 dragOrigin;
    bool isDragging = false;
    engine::Quaternion targetRotation = engine::Quaternion::identity;
    float rotationSpeed = 200.0f;
    engine::Handle<EventTriggerListener> triggerListener;

    // Without a pointer relay on its own object: the missing-object error (the target is kept).
    void SetUp(engine::Transform& target);

    void OnPointDwon(std::shared_ptr<engine::SceneObject> go,
                     std::shared_ptr<engine::PointerEventData> eventData);
    void OnPointUp(std::shared_ptr<engine::SceneObject> go,
                   std::shared_ptr<engine::PointerEventData> eventData);
    void OnMove(std::shared_ptr<engine::SceneObject> go,
                std::shared_ptr<engine::PointerEventData> eventData);

    void Update() override;
    void OnDestroy() override;

    // {"rotationSpeed": number}, optional.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;
};
