// A scene object's part in 2D predictions: records its 2D body and transform, puts them back,
// and relays the body's collision and trigger notices to script-visible events. The body and
// the transform are looked up when the component starts; the records are made on the first
// recording and kept for the component's lifetime.
#pragma once

#include <memory>

#include "host/shell/physics2d/Physics2DEvents.h"
#include "host/shell/physics2d/VirtualRigidbody2D.h"
#include "host/shell/physics2d/VirtualTransform.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/physics/CollisionHandler2D.h"
#include "platform/physics/Rigidbody2D.h"

class Physics2DItem : public engine::Component, public engine::ICollision2DHandler {
public:
    // Made when the component wakes; a missing event skips its relay.
    std::shared_ptr<Collision2DEvent> CollisionEnter;
    std::shared_ptr<Collision2DEvent> CollisionStay;
    std::shared_ptr<Collision2DEvent> CollisionExit;
    std::shared_ptr<Trigger2DEvent> TriggerEnter;
    std::shared_ptr<Trigger2DEvent> TriggerStay;
    std::shared_ptr<Trigger2DEvent> TriggerExit;

    void Awake() override;
    void Start() override;
    // The matching-name copy between the engine object and its record (reverse: record to
    // object). Throws NullReferenceError for a missing object.
    virtual void CopyProperties(engine::Rigidbody2D* source, VirtualRigidbody2D& vir, bool reverse);
    virtual void CopyProperties(engine::Transform* source, VirtualTransform& vir, bool reverse);
    void OnDestroy() override;

    // Body, then transform, into the records. Throws NullReferenceError when the item has not
    // started or its object has no 2D body.
    void RecordState();
    // The records back into the body, then the transform. Throws NullReferenceError when
    // nothing was recorded or the body is gone.
    void ResumeState();

    engine::Rigidbody2D* rig() const { return _rig.get(); }
    const VirtualRigidbody2D* recordRig() const { return _recordRig.get(); }
    const VirtualTransform* recordTransform() const { return _recordTransform.get(); }

    void OnCollisionEnter2D(std::shared_ptr<engine::Collision2D> collision) override;
    void OnCollisionStay2D(std::shared_ptr<engine::Collision2D> collision) override;
    void OnCollisionExit2D(std::shared_ptr<engine::Collision2D> collision) override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnTriggerStay2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;

private:
    engine::Handle<engine::Rigidbody2D> _rig;
    engine::Handle<engine::Transform> _transform;
    std::unique_ptr<VirtualRigidbody2D> _recordRig;
    std::unique_ptr<VirtualTransform> _recordTransform;
};
