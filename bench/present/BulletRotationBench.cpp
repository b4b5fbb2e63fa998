// The bullet pass over 10,000 flagged bullets against the same turns built with glm's angle-axis
// form (acos and a normalised cross product), measured in the same iterations ("vs_angle_axis";
// below 1 means the closed form is faster). Both flag every bullet with a new direction and
// write every rotation.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <random>
#include <vector>

#include "host/present/bullets/BulletRotationMgr.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace {

using Clock = std::chrono::steady_clock;
using engine::Quaternion;
using engine::Vector3;

constexpr int kBullets = 10000;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The reference: the turn from world right onto the projected direction by its angle and axis.
void AngleAxisTurn(BulletRotation& bullet, const glm::vec3& forward, const glm::quat& camera) {
    const glm::vec3 v(bullet.speed.x, bullet.speed.y, bullet.speed.z);
    // Taking away the part along forward leaves the speed in the camera's plane, which holds only
    // for a forward of unit length. With forward (0, 0, 1) and speed (3, 4, 5), p is (3, 4, 0),
    // its length 5 and d (0.6, 0.8, 0).
    const glm::vec3 p = v - forward * glm::dot(v, forward);
    const float length = glm::length(p);
    // A speed along forward projects to almost nothing, and dividing by that length would give NaN
    // or noise. The zero d then yields a zero axis and no turn, so the bullet just takes the
    // camera's rotation.
    const glm::vec3 d = length > 0.00001f ? p / length : glm::vec3(0.0f);
    const glm::vec3 right(1.0f, 0.0f, 0.0f);
    const glm::vec3 axis = glm::cross(right, d);
    const float axisLength = glm::length(axis);
    // The axis can't be normalised when its length is near zero, hence the identity branch. The
    // clamp keeps a dot product rounded slightly past 1 from making acos return NaN.
    const glm::quat turn =
        axisLength > 1e-6f
            ? glm::angleAxis(std::acos(glm::clamp(glm::dot(right, d), -1.0f, 1.0f)), axis / axisLength)
            : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    // The right operand acts first: the camera's rotation, then the turn.
    const glm::quat q = turn * camera;
    bullet.transform()->set_rotation(Quaternion(q.x, q.y, q.z, q.w));
    // The projected unit direction replaces the input speed, so a fair repeat needs SetSpeed again
    // first.
    bullet.speed = Vector3(d.x, d.y, d.z);
    bullet.lastSpeed = bullet.speed;
    bullet.needRefresh = false;
}

void BM_BulletPass(benchmark::State& state) {
    // The benchmark library may call this function several times to settle the iteration count, so
    // each call builds its scene afresh.
    engine::Runtime::Reset();
    std::vector<std::shared_ptr<engine::SceneObject>> objects;
    objects.push_back(engine::SceneObject::Create("MainCamera"));
    objects.back()->transform()->set_rotation(Quaternion::Euler(25, 40, 0));
    objects.push_back(engine::SceneObject::Create("GameMain"));
    auto* mgr = objects.back()->AddComponent<BulletRotationMgr>();
    std::vector<BulletRotation*> bullets;
    for (int i = 0; i < kBullets; ++i) {
        objects.push_back(engine::SceneObject::Create("bullet"));
        bullets.push_back(objects.back()->AddComponent<BulletRotation>());
    }
    engine::FrameLoop::Step(0.02f);  // the manager starts and captures the camera

    std::mt19937 random(7);
    std::uniform_real_distribution<float> part(-1.0f, 1.0f);
    // Two sets, used in turn: round 0 reads entries 0 to 9999, round 1 reads 10000 to 19999, round
    // 2 starts over.
    std::vector<Vector3> speeds(2 * kBullets);
    for (Vector3& speed : speeds) {
        speed = Vector3(part(random), part(random), part(random));
    }
    const glm::vec3 forward(mgr->cameraForward.x, mgr->cameraForward.y, mgr->cameraForward.z);
    const glm::quat camera(mgr->cameraRotation.w, mgr->cameraRotation.x, mgr->cameraRotation.y,
                           mgr->cameraRotation.z);
    double ours = 0.0;
    double theirs = 0.0;
    size_t round = 0;
    for (auto _ : state) {
        const size_t offset = (round++ % 2) * kBullets;
        for (int i = 0; i < kBullets; ++i) {
            bullets[i]->SetSpeed(speeds[offset + i]);
        }
        const auto t0 = Clock::now();
        mgr->Update();
        const auto t1 = Clock::now();
        // The reference gets the same speeds as the manager's pass, and neither timed span
        // includes setting them.
        for (int i = 0; i < kBullets; ++i) {
            bullets[i]->SetSpeed(speeds[offset + i]);
        }
        const auto t2 = Clock::now();
        for (BulletRotation* bullet : bullets) {
            AngleAxisTurn(*bullet, forward, camera);
        }
        const auto t3 = Clock::now();
        ours += Seconds(t1 - t0);
        theirs += Seconds(t3 - t2);
        state.SetIterationTime(Seconds(t1 - t0));
    }
    state.counters["vs_angle_axis"] = theirs > 0.0 ? ours / theirs : 0.0;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBullets);
    // The raw pointers in bullets and mgr must not be used from here on.
    objects.clear();
    engine::Runtime::Reset();
}
BENCHMARK(BM_BulletPass)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
