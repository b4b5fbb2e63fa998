// The guide overlay's pointer: waits for a control of the screen below to appear (searchTarget),
// then puts a working copy of it on the overlay with the finger on it (setTarget). Using the copy
// acts on the real control (unless enableDelegate is off), raises onClick and removes the copy.
// Kinds: 1 button, 2 pointer listener, 3 stick, 4 toggle; any other copies without interaction.
//
// The finger is a child of the copy it points at, so every removal of that copy first takes the
// finger back under the guide's own object (hidden), as DestroyTargetClone does; a copy whose
// finger a later setTarget moved on leaves the finger alone. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Callback.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Vector3.h"
#include "platform/ui/RectTransform.h"

class GuideFollowTarget : public engine::Component {
public:
    static constexpr const char* kTypeName = "GuideFollowTarget";
    static void Register();

    static constexpr const char* kFingerName = "finger";
    static constexpr const char* kOverlayPath = "/OverlayCamera/Overlay/UIOverlay";
    static constexpr const char* kStickAreaName = "Area";
    static constexpr float kSearchStep = 0.2f;

    enum TargetType : int32_t { kButton = 1, kPointerListener = 2, kStick = 3, kToggle = 4 };

    // Raised with the object that searchTarget found.
    class TargetEvent : public engine::Event<void(engine::SceneObject*)> {};

    engine::Event<void()> onClick;  // the player used the copy
    TargetEvent onTargetFound;
    engine::Event<void()> onTimeout;  // searchTarget gave up
    engine::Handle<engine::RectTransform> target;
    engine::Handle<engine::RectTransform> finger;             // child "finger", found at wake
    engine::Handle<engine::RectTransform> targetCloneParent;  // the overlay, found at wake
    engine::Handle<engine::SceneObject> cloneTarget;          // the newest copy
    bool enableDelegate = true;
    float timeout = 5.0f;  // seconds searchTarget looks

    void Awake() override;

    // Stores the target; when it is present, copies it onto the overlay and wires the copy.
    // A targetScale of -1 keeps the copy's scale. Raises the missing-object error when the
    // overlay or (for a wired copy of kinds 1, 2 and 4) the finger is missing.
    void setTarget(engine::RectTransform* target, int32_t targetScale, int32_t type);
    // Looks for the object at the path every 0.2 s until found or past the time-out.
    void searchTarget(const std::string& path);
    void setTimeout(float value) { timeout = value; }
    void setEnableDelegate(bool enabled) { enableDelegate = enabled; }
    void setFingerPosition(const engine::Vector3& position);
    // Takes the finger back and destroys the newest copy, if any.
    void DestroyTargetClone();

    // {"enableDelegate": bool, "timeout": seconds}, each optional.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    engine::RectTransform& RequireFinger() const;
    void TakeFingerBack();
    // Removes a used copy, taking the finger back first when it is on that copy.
    void RemoveCopy(engine::SceneObject* copy);
    bool WireButton(engine::SceneObject& copy);
    bool WirePointerListener(engine::SceneObject& copy);
    void WireStick(engine::SceneObject& copy);
    bool WireToggle(engine::SceneObject& copy);
    bool Delegating() const { return enableDelegate && target.alive(); }
    engine::Routine Search(std::string path);
};
