/*
 * Awake finds the finger and the overlay that setTarget relies on, so it has to run first.
 * setTarget clones the target onto the overlay and lets one Wire method, chosen by the kind,
 * attach listeners; the finger moves onto the copy only when that method reports a control. The
 * listeners keep handles to the guide and to their own copy, look up the real control at the
 * moment of use and finish through RemoveCopy. The search is a separate routine that only raises
 * events; it sets no target itself.
 */
#include "host/ui/guide/GuideFollowTarget.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "host/ui/EventTriggerListener.h"
#include "host/ui/WidgetFields.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventData.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"

namespace {

using engine::Handle;
using engine::RectTransform;
using engine::SceneObject;
using engine::Vector3;

// A null transform gives null, so the result of a failed Find can be passed straight in.
RectTransform* RectOf(engine::Transform* transform) {
    return dynamic_cast<RectTransform*>(transform);
}

// Cancels a parent's scale on a child: under a parent scaled 2 the child gets 0.5, and the product
// is 1. Each component must be nonzero.
Vector3 Reciprocal(const Vector3& scale) {
    return {1.0f / scale.x, 1.0f / scale.y, 1.0f / scale.z};
}

// The copy's control T: its own, or else the first among its descendants (fromChildren).
template <class T>
T* ControlOf(SceneObject& go, bool& fromChildren) {
    fromChildren = false;
    if (T* own = go.GetComponent<T>()) {
        return own;
    }
    // Also left true when nothing is found, so callers test the returned pointer and not this
    // flag.
    fromChildren = true;
    return go.GetComponentInChildren<T>();
}

// The target's control that corresponds to the copy's.
template <class T>
T* Corresponding(RectTransform* target, bool fromChildren) {
    SceneObject* go = target != nullptr ? target->sceneObject() : nullptr;
    if (go == nullptr) {
        return nullptr;
    }
    // Takes the same route that found the copy's control, so that the clone and its source yield
    // matching controls.
    return fromChildren ? go->GetComponentInChildren<T>() : go->GetComponent<T>();
}

void SetAreaActive(RectTransform* target, bool active) {
    if (target == nullptr) {
        return;
    }
    if (engine::Transform* area = target->Find(GuideFollowTarget::kStickAreaName)) {
        area->sceneObject()->SetActive(active);
    }
}

}  // namespace

void GuideFollowTarget::Register() {
    engine::ComponentRegistry::Register<GuideFollowTarget>(kTypeName);
}

// A missing overlay only leaves an empty handle here and raises its error in setTarget, while a
// missing finger fails at once.
void GuideFollowTarget::Awake() {
    finger = engine::HandleOf(RectOf(transform()->Find(kFingerName)));
    SceneObject* overlay = SceneObject::Find(kOverlayPath);
    targetCloneParent =
        engine::HandleOf(overlay != nullptr ? RectOf(overlay->transform()) : nullptr);
    RequireFinger().sceneObject()->SetActive(false);
}

RectTransform& GuideFollowTarget::RequireFinger() const {
    return widget_fields::Require(finger);
}

void GuideFollowTarget::setTarget(RectTransform* value, int32_t targetScale, int32_t type) {
    // The listeners read this field when the copy is used, so a new value, even null, also applies
    // to copies wired earlier.
    target = engine::HandleOf(value);
    if (value == nullptr || value->sceneObject() == nullptr) {
        return;
    }
    // Checked before cloning, so that a missing overlay leaves no stray copy behind.
    RectTransform& parent = widget_fields::Require(targetCloneParent);
    std::shared_ptr<SceneObject> copy = SceneObject::Instantiate(*value->sceneObject());
    RectTransform* rect = RectOf(copy->transform());
    if (rect != nullptr) {
        rect->set_sizeDelta(value->sizeDelta());
    }
    copy->SetActive(true);
    cloneTarget = Handle<SceneObject>(copy);

    // Parenting comes first because the local position below is relative to the overlay. The world
    // position then puts the copy over the real control, and zeroing the local z brings it into
    // the overlay's plane.
    copy->transform()->SetParent(&parent, false);
    copy->transform()->set_position(value->position());
    Vector3 local = copy->transform()->localPosition();
    local.z = 0.0f;
    copy->transform()->set_localPosition(local);
    if (targetScale != -1) {
        const float s = static_cast<float>(targetScale);
        copy->transform()->set_localScale({s, s, s});
    }

    bool pointed = false;
    switch (type) {
        case kButton:
            pointed = WireButton(*copy);
            break;
        case kPointerListener:
            pointed = WirePointerListener(*copy);
            break;
        case kStick:
            WireStick(*copy);
            break;
        case kToggle:
            pointed = WireToggle(*copy);
            break;
        default:
            break;
    }
    // A stick, an unlisted kind or a copy lacking the expected control ends here: the copy stays,
    // and the finger is not moved.
    if (!pointed) {
        return;
    }
    RectTransform& hand = RequireFinger();
    hand.SetParent(copy->transform(), false);
    // Must follow the targetScale step, since it cancels the copy's final scale: with targetScale
    // 2 the finger gets 0.5 and keeps its size relative to the overlay.
    hand.set_localScale(Reciprocal(copy->transform()->localScale()));
    hand.set_anchoredPosition3D(Vector3::zero);
    hand.sceneObject()->SetActive(true);
}

bool GuideFollowTarget::WireButton(SceneObject& copy) {
    bool fromChildren = false;
    engine::Button* button = ControlOf<engine::Button>(copy, fromChildren);
    if (button == nullptr) {
        return false;
    }
    // The callback can outlive the guide, so it holds handles and checks them instead of keeping
    // raw pointers.
    auto self = engine::HandleOf(this);
    auto copyHandle = engine::HandleOf(&copy);
    button->onClick()->AddListener(engine::Callback<void()>::FromFunctor(
        [self, copyHandle, fromChildren] {
            GuideFollowTarget* guide = self.get();
            if (guide == nullptr) {
                return;
            }
            if (guide->Delegating()) {
                if (auto* real = Corresponding<engine::Button>(guide->target.get(), fromChildren)) {
                    real->onClick()->Invoke();
                }
            }
            // Runs before the removal, so a listener may already set the next target here. That is
            // why the callback removes the copy it captured and not cloneTarget, which would then
            // name the new one.
            guide->onClick.Invoke();
            guide->RemoveCopy(copyHandle.get());
        },
        this));
    return true;
}

// Splits the use over two events: the press is relayed and raises onClick, while the release is
// relayed and removes the copy. The copy has to survive the press to receive the release.
bool GuideFollowTarget::WirePointerListener(SceneObject& copy) {
    bool fromChildren = false;
    EventTriggerListener* listener = ControlOf<EventTriggerListener>(copy, fromChildren);
    if (listener == nullptr) {
        return false;
    }
    auto self = engine::HandleOf(this);
    auto copyHandle = engine::HandleOf(&copy);
    auto listenerHandle = engine::HandleOf(listener);
    listener->AddPointDownFunc(EventTriggerListener_PointerCall::FromFunctor(
        [self, fromChildren](std::shared_ptr<SceneObject>,
                             std::shared_ptr<engine::PointerEventData> eventData) {
            GuideFollowTarget* guide = self.get();
            if (guide == nullptr) {
                return;
            }
            // The relay dereferences the event record, so a null one skips the relay but still
            // raises onClick.
            if (guide->Delegating() && eventData) {
                if (auto* real =
                        Corresponding<EventTriggerListener>(guide->target.get(), fromChildren)) {
                    real->OnPointerDown(*eventData);
                }
            }
            guide->onClick.Invoke();
        },
        this));
    listener->AddPointUpFunc(EventTriggerListener_PointerCall::FromFunctor(
        [self, copyHandle, listenerHandle, fromChildren](
            std::shared_ptr<SceneObject>, std::shared_ptr<engine::PointerEventData> eventData) {
            GuideFollowTarget* guide = self.get();
            if (guide == nullptr) {
                return;
            }
            if (guide->Delegating() && eventData) {
                if (auto* real =
                        Corresponding<EventTriggerListener>(guide->target.get(), fromChildren)) {
                    real->OnPointerUp(*eventData);
                }
            }
            guide->RemoveCopy(copyHandle.get());
            engine::Object::Destroy(listenerHandle.get());
        },
        this));
    return true;
}

// Hides the real stick's area while the copy stands in for it. The first press shows the area
// again, raises onClick and removes the copy; the press itself is not passed on to the target.
void GuideFollowTarget::WireStick(SceneObject& copy) {
    auto* listener = copy.AddComponent<EventTriggerListener>();
    SetAreaActive(target.get(), false);
    auto self = engine::HandleOf(this);
    auto copyHandle = engine::HandleOf(&copy);
    auto listenerHandle = engine::HandleOf(listener);
    listener->AddPointDownFunc(EventTriggerListener_PointerCall::FromFunctor(
        [self, copyHandle, listenerHandle](std::shared_ptr<SceneObject>,
                                           std::shared_ptr<engine::PointerEventData>) {
            GuideFollowTarget* guide = self.get();
            if (guide == nullptr) {
                return;
            }
            SetAreaActive(guide->target.get(), true);
            guide->onClick.Invoke();
            guide->RemoveCopy(copyHandle.get());
            engine::Object::Destroy(listenerHandle.get());
        },
        this));
}

bool GuideFollowTarget::WireToggle(SceneObject& copy) {
    bool fromChildren = false;
    engine::Toggle* toggle = ControlOf<engine::Toggle>(copy, fromChildren);
    if (toggle == nullptr) {
        return false;
    }
    auto self = engine::HandleOf(this);
    auto copyHandle = engine::HandleOf(&copy);
    toggle->onValueChanged()->AddListener(engine::Callback<void(bool)>::FromFunctor(
        [self, copyHandle, fromChildren](bool isOn) {
            GuideFollowTarget* guide = self.get();
            // A change to off is ignored, so switching the copy off neither raises onClick nor
            // removes it.
            if (guide == nullptr || !isOn || !guide->Delegating()) {
                return;
            }
            if (auto* real = Corresponding<engine::Toggle>(guide->target.get(), fromChildren)) {
                real->onValueChanged()->Invoke(isOn);
            }
            guide->onClick.Invoke();
            guide->RemoveCopy(copyHandle.get());
        },
        this));
    return true;
}

// The finger's scale is set against the guide's own scale this time, because that object becomes
// its parent again.
void GuideFollowTarget::TakeFingerBack() {
    RectTransform& hand = RequireFinger();
    hand.SetParent(transform(), false);
    hand.set_localScale(Reciprocal(transform()->localScale()));
    hand.set_anchoredPosition3D(Vector3::zero);
    hand.sceneObject()->SetActive(false);
}

// A null copy, as from a handle whose object is gone, is ignored. The finger is moved only when it
// sits under this copy, since destroying the copy would take its children along; a finger already
// on a newer copy stays there.
void GuideFollowTarget::RemoveCopy(SceneObject* copy) {
    if (copy == nullptr) {
        return;
    }
    if (RectTransform* hand = finger.get();
        hand != nullptr && hand->IsChildOf(*copy->transform())) {
        TakeFingerBack();
    }
    engine::Object::Destroy(copy);
}

// Unlike RemoveCopy, this takes the finger back wherever it is, and so needs the finger to exist
// even when there is no copy.
void GuideFollowTarget::DestroyTargetClone() {
    TakeFingerBack();
    if (SceneObject* copy = cloneTarget.get()) {
        engine::Object::Destroy(copy);
    }
}

// The offset is relative to the finger's current parent. setTarget resets it to zero when it moves
// the finger, so an offset has to be set afterwards.
void GuideFollowTarget::setFingerPosition(const Vector3& position) {
    RequireFinger().set_anchoredPosition3D(position);
}

void GuideFollowTarget::searchTarget(const std::string& path) {
    StartRoutine(Search(path));
}

// The path is taken by value because the routine goes on after searchTarget has returned, when the
// caller's string may be gone.
engine::Routine GuideFollowTarget::Search(std::string path) {
    float elapsed = 0.0f;  // the single-precision sum the time-out is compared with
    for (;;) {
        co_yield engine::Yield::Seconds(kSearchStep);
        elapsed += kSearchStep;
        // Tested before the look-up, so the wake that passes the limit no longer searches. With a
        // timeout of 0.5 the object is looked for at about 0.2 and 0.4 s, and the wake at 0.6 s
        // raises onTimeout. The field is read at each wake, so a change applies to a running
        // search.
        if (elapsed > timeout) {
            onTimeout.Invoke();
            co_return;
        }
        if (SceneObject* found = SceneObject::Find(path)) {
            onTargetFound.Invoke(found);
            co_return;
        }
    }
}

void GuideFollowTarget::LoadFields(const nlohmann::json& fields) {
    if (!widget_fields::CheckObject(fields, kTypeName)) {
        return;
    }
    widget_fields::Read(fields, "enableDelegate", enableDelegate);
    widget_fields::Read(fields, "timeout", timeout);
}

nlohmann::json GuideFollowTarget::SaveFields() const {
    return {{"enableDelegate", enableDelegate}, {"timeout", timeout}};
}
