/*
 * Saves and restores an object's 2D body and transform around a prediction, and relays physics
 * notices to events. Awake makes the events and Start finds the body and transform, so both must
 * run before the item is used. RecordState copies the live objects into the two records and
 * ResumeState copies them back, both through the CopyProperties overloads, whose flag sets the
 * direction.
 */
#include "host/shell/physics2d/Physics2DItem.h"

#include "host/shell/physics2d/Physics2DPropertyCopy.h"
#include "host/shell/physics2d/Physics2DTexts.h"
#include "platform/core/Errors.h"

void Physics2DItem::Awake() {
    // Each item gets its own events here, so listeners can be added only after the component has
    // woken.
    CollisionEnter = std::make_shared<Collision2DEvent>();
    CollisionStay = std::make_shared<Collision2DEvent>();
    CollisionExit = std::make_shared<Collision2DEvent>();
    TriggerEnter = std::make_shared<Trigger2DEvent>();
    TriggerStay = std::make_shared<Trigger2DEvent>();
    TriggerExit = std::make_shared<Trigger2DEvent>();
}

void Physics2DItem::Start() {
    _rig = engine::HandleOf(GetComponent<engine::Rigidbody2D>());
    _transform = engine::HandleOf(transform());
}

void Physics2DItem::CopyProperties(engine::Rigidbody2D* source, VirtualRigidbody2D& vir,
                                   bool reverse) {
    // The body may have been destroyed since Start looked it up, so it is checked on every copy,
    // in both directions.
    if (!engine::Object::IsAlive(source)) {
        throw engine::NullReferenceError(physics2d_texts::kBodyGone);
    }
    physics2d_copy::CopyProperties(*source, vir, reverse);
}

void Physics2DItem::CopyProperties(engine::Transform* source, VirtualTransform& vir, bool reverse) {
    if (!engine::Object::IsAlive(source)) {
        throw engine::NullReferenceError(physics2d_texts::kTransformGone);
    }
    physics2d_copy::CopyProperties(*source, vir, reverse);
}

void Physics2DItem::OnDestroy() {
    // The events are shared, so a holder elsewhere can outlive this item; emptying them stops its
    // listeners from being called through that reference. An item that never woke has null events,
    // which are skipped.
    for (const auto& event : {CollisionEnter, CollisionStay, CollisionExit}) {
        if (event) {
            event->RemoveAllListeners();
        }
    }
    for (const auto& event : {TriggerEnter, TriggerStay, TriggerExit}) {
        if (event) {
            event->RemoveAllListeners();
        }
    }
}

void Physics2DItem::RecordState() {
    // This catches an item with no body to record before any record is made; a body lost later is
    // reported by CopyProperties with a different text.
    if (_rig.raw() == nullptr) {
        throw engine::NullReferenceError(physics2d_texts::kNoBody);
    }
    // The records are reused, so each recording overwrites the last and only one state can be
    // restored.
    if (!_recordRig) {
        _recordRig = std::make_unique<VirtualRigidbody2D>();
    }
    if (!_recordTransform) {
        _recordTransform = std::make_unique<VirtualTransform>();
    }
    CopyProperties(_rig.get(), *_recordRig, false);
    CopyProperties(_transform.get(), *_recordTransform, false);
}

void Physics2DItem::ResumeState() {
    // Both records must exist before anything is written back. They are not cleared afterwards, so
    // the same state can be restored again, as DoPrediction may do after a failure.
    if (!_recordRig || !_recordTransform) {
        throw engine::NullReferenceError(physics2d_texts::kNoRecord);
    }
    // A body that is gone throws here, and the transform is then left as it is.
    CopyProperties(_rig.get(), *_recordRig, true);
    CopyProperties(_transform.get(), *_recordTransform, true);
}

void Physics2DItem::OnCollisionEnter2D(std::shared_ptr<engine::Collision2D> collision) {
    if (CollisionEnter) {
        CollisionEnter->Invoke(std::move(collision));
    }
}

void Physics2DItem::OnCollisionStay2D(std::shared_ptr<engine::Collision2D> collision) {
    if (CollisionStay) {
        CollisionStay->Invoke(std::move(collision));
    }
}

void Physics2DItem::OnCollisionExit2D(std::shared_ptr<engine::Collision2D> collision) {
    if (CollisionExit) {
        CollisionExit->Invoke(std::move(collision));
    }
}

void Physics2DItem::OnTriggerEnter2D(engine::Collider2D* other) {
    if (TriggerEnter) {
        TriggerEnter->Invoke(other);
    }
}

void Physics2DItem::OnTriggerStay2D(engine::Collider2D* other) {
    if (TriggerStay) {
        TriggerStay->Invoke(other);
    }
}

void Physics2DItem::OnTriggerExit2D(engine::Collider2D* other) {
    if (TriggerExit) {
        TriggerExit->Invoke(other);
    }
}
