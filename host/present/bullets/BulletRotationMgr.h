// Bullet rotation: each bullet sprite carries a BulletRotation that the scripts give a velocity;
// the one BulletRotationMgr (a manager on the entry object) turns every registered bullet with a
// new velocity once per frame so that it points along that velocity as the main camera sees it.
// Main thread only.
#pragma once

#include <optional>
#include <unordered_set>

#include "platform/core/Component.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

class BulletRotation;

class BulletRotationMgr : public engine::Component {
public:
    static constexpr const char* kTypeName = "BulletRotationMgr";
    static void Register();

    // Two unit directions count as the same when their dot product is at least 1 - Threshold.
    static constexpr float Threshold = 0.000001f;

    // The first instance that woke; null before (and after it is destroyed).
    static BulletRotationMgr* Inst() { return _inst; }

    // The registered bullets (no order).
    std::unordered_set<BulletRotation*> bullets;
    // The main camera's forward direction and world rotation, captured when the manager starts.
    engine::Vector3 cameraForward;
    engine::Quaternion cameraRotation;

    void RegisterBullet(BulletRotation* bullet);
    void UnregisterBullet(BulletRotation* bullet);
    // Turns one bullet when it is active and enabled and has a new velocity.
    void UpdateBullet(BulletRotation& bullet);

    // The turn that carries world right onto the unit direction d (d zero: the identity, the
    // normalised form of the scaled identity the closed form gives).
    static engine::Quaternion TurnOf(const engine::Vector3& d, const engine::Vector3& forward);
    // The Hamilton product q × c: c applied first, then q.
    static engine::Quaternion Product(const engine::Quaternion& q, const engine::Quaternion& c);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static inline BulletRotationMgr* _inst = nullptr;
    // Set once the camera values were captured; without them nothing is turned.
    bool captured_ = false;
};

class BulletRotation : public engine::Component {
public:
    static constexpr const char* kTypeName = "BulletRotation";
    static void Register();

    // The velocity the scripts gave; the manager replaces it with the unit screen-plane
    // direction when it processes the bullet.
    engine::Vector3 speed;
    // The unit direction the bullet was last turned to (zero after enabling).
    engine::Vector3 lastSpeed;
    bool needRefresh = false;

    void SetSpeed(const engine::Vector3& value) {
        speed = value;
        needRefresh = true;
    }

    // Registers with the manager; NullReferenceError (logged by the engine, the bullet stays
    // unregistered) while there is no manager.
    void OnEnable() override;
    void OnDisable() override;
};
