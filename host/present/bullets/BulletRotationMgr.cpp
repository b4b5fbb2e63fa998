/*
 * Lines bullet sprites up with their motion on screen, spending work only on bullets flagged
 * through SetSpeed. A bullet joins the manager's set in OnEnable and leaves it in OnDisable; the
 * set holds plain pointers and owns nothing. Start takes the camera pose once, so later camera
 * movement does not change the turns, and flagged bullets wait until it is taken. UpdateBullet
 * then flattens the velocity onto the camera plane and writes a rotation only if the direction
 * changed.
 */
#include "host/present/bullets/BulletRotationMgr.h"

#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

using engine::Quaternion;
using engine::Vector3;

void BulletRotationMgr::Register() {
    engine::ComponentRegistry::Register<BulletRotationMgr>(kTypeName);
}

void BulletRotationMgr::Awake() {
    // A second manager is ignored silently.
    if (_inst == nullptr) {
        _inst = this;
    }
}

void BulletRotationMgr::Start() {
    engine::SceneObject* camera = engine::SceneObject::Find("MainCamera");
    if (camera == nullptr) {
        throw engine::MissingReferenceError(
            "BulletRotationMgr: there is no scene object named \"MainCamera\"");
    }
    cameraForward = camera->transform()->forward();
    cameraRotation = camera->transform()->rotation();
    captured_ = true;
}

void BulletRotationMgr::Update() {
    for (BulletRotation* bullet : bullets) {
        UpdateBullet(*bullet);
    }
}

void BulletRotationMgr::OnDestroy() {
    // An ignored second manager also ends here and must not clear the pointer to the active one.
    if (_inst == this) {
        _inst = nullptr;
    }
}

void BulletRotationMgr::RegisterBullet(BulletRotation* bullet) {
    bullets.insert(bullet);
}

void BulletRotationMgr::UnregisterBullet(BulletRotation* bullet) {
    bullets.erase(bullet);
}

Quaternion BulletRotationMgr::TurnOf(const Vector3& d, const Vector3& forward) {
    if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f) {
        return Quaternion::identity;
    }
    const float c = d.x;  // d · (1, 0, 0)
    if (c > 1.0f - Threshold) {
        return Quaternion::identity;
    }
    // Here c + 1 is near 0, so dividing by s below would blow up. A half turn about forward (w =
    // 0) reverses right instead, because d is perpendicular to forward.
    if (c < -1.0f + Threshold) {
        return Quaternion(forward.x, forward.y, forward.z, 0.0f);
    }
    // s is twice the cosine of half the angle. For d = (0, 1, 0), c = 0 and s = 1.414, so z and w
    // are both 0.707: a quarter turn about z.
    const float s = std::sqrt(2.0f * (c + 1.0f));
    // (1, 0, 0) × d = (0, -d.z, d.y)
    return Quaternion(0.0f / s, -d.z / s, d.y / s, s / 2.0f);
}

Quaternion BulletRotationMgr::Product(const Quaternion& q, const Quaternion& c) {
    return Quaternion(q.w * c.x + q.x * c.w + q.y * c.z - q.z * c.y,
                      q.w * c.y + q.y * c.w + q.z * c.x - q.x * c.z,
                      q.w * c.z + q.z * c.w + q.x * c.y - q.y * c.x,
                      q.w * c.w - q.x * c.x - q.y * c.y - q.z * c.z);
}

void BulletRotationMgr::UpdateBullet(BulletRotation& bullet) {
    if (!captured_ || !bullet.isActiveAndEnabled() || !bullet.needRefresh) {
        return;
    }
    bullet.needRefresh = false;
    const Vector3 v = bullet.speed;
    const Vector3& f = cameraForward;
    // With forward (0, 0, 1) and velocity (3, 4, 5), along is 5, p is (3, 4, 0) and d becomes
    // (0.6, 0.8, 0).
    const float along = v.x * f.x + v.y * f.y + v.z * f.z;
    const Vector3 p(v.x - f.x * along, v.y - f.y * along, v.z - f.z * along);
    const float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    const Vector3 d = length > 0.00001f ? Vector3(p.x / length, p.y / length, p.z / length)
                                        : Vector3(0.0f, 0.0f, 0.0f);
    bullet.speed = d;
    const Vector3& last = bullet.lastSpeed;
    // A zero d never passes this test, so a bullet without screen motion takes the plain camera
    // rotation.
    if (d.x * last.x + d.y * last.y + d.z * last.z >= 1.0f - Threshold) {
        return;
    }
    bullet.transform()->set_rotation(Product(TurnOf(d, f), cameraRotation));
    bullet.lastSpeed = d;
}

void BulletRotation::Register() {
    engine::ComponentRegistry::Register<BulletRotation>(kTypeName);
}

void BulletRotation::OnEnable() {
    // Zero has dot product 0 with every direction, so the next refresh writes the rotation even
    // for an unchanged direction.
    lastSpeed = Vector3(0.0f, 0.0f, 0.0f);
    BulletRotationMgr* manager = BulletRotationMgr::Inst();
    if (manager == nullptr) {
        throw engine::NullReferenceError();
    }
    manager->RegisterBullet(this);
}

void BulletRotation::OnDisable() {
    // A bullet enabled while there was no manager holds no registration.
    if (BulletRotationMgr* manager = BulletRotationMgr::Inst()) {
        manager->UnregisterBullet(this);
    }
}
