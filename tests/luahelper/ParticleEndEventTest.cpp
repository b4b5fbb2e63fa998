// The particle-event component's end callback as LuaHelper replaces it, and the navigation-mesh
// page's example read through the object-tree loader and sampled as the page's table says.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/present/ParticleSystemEvent.h"
#include "host/shell/utilities/LuaHelper.h"
#include "platform/assets/ObjectTreeReader.h"
#include "platform/assets/TextFile.h"
#include "platform/core/Errors.h"
#include "platform/core/NavMesh.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/ParticleSystem.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

// Covers how LuaHelper sets the end callback of a particle effect and how it samples positions on
// a navigation mesh. The callback tests hand out recorders that append to `calls`, so a test can
// see which callback ran and with which object. The mesh test cuts a JSON block out of the
// documentation page, loads it as an object tree and samples it before and after it joins a scene.
// The runtime is reset on both sides of each test.
class ParticleEndEventTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Runtime::Reset(); }
    void TearDown() override { engine::Runtime::Reset(); }

    // A callback that records the object it was called with under `tag`.
    ParticleObjectCallback Recorder(std::string tag) {
        // The lambda writes through `this`, so a recorder must not be called after the fixture is
        // gone.
        return ParticleObjectCallback::FromFunctor(
            [this, tag](std::shared_ptr<engine::Object> object) {
                calls.emplace_back(tag, object.get());
            },
            &calls);
    }
    std::vector<std::pair<std::string, engine::Object*>> calls;
};

TEST_F(ParticleEndEventTest, TheScriptsCallbackReplacesEveryEarlierOne) {
    auto effect = SceneObject::Create("fx");
    // Added before the event component, which looks for its particle system on waking.
    auto* system = effect->AddComponent<engine::ParticleSystem>();
    auto* events = effect->AddComponent<ParticleSystemEvent>();
    EXPECT_EQ(events->ps.get(), system) << "found when the component wakes";

    events->AddEndEvent(Recorder("a"));
    events->AddEndEvent(Recorder("b"));
    LuaHelper::SetParticleEndEvent(effect.get(), Recorder("script"));
    // Setting the script's callback drops both "a" and "b"; calling the event by hand below then
    // records one entry instead of three.
    ASSERT_EQ(events->endEvent.size(), 1u);
    events->endEvent(std::shared_ptr<engine::Object>(effect));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (std::pair<std::string, engine::Object*>{"script", effect.get()}));

    // Null empties the callback list and does not leave an empty entry in it.
    LuaHelper::SetParticleEndEvent(effect.get(), nullptr);
    EXPECT_TRUE(events->endEvent.empty());
}

TEST_F(ParticleEndEventTest, MissingObjectsAndComponentsAndTheComponentsEnd) {
    EXPECT_THROW(LuaHelper::SetParticleEndEvent(nullptr, Recorder("x")),
                 engine::NullReferenceError);
    auto bare = SceneObject::Create("bare");
    EXPECT_THROW(LuaHelper::SetParticleEndEvent(bare.get(), Recorder("x")),
                 engine::NullReferenceError);

    auto effect = SceneObject::Create("fx");
    auto* events = effect->AddComponent<ParticleSystemEvent>();
    EXPECT_FALSE(events->ps) << "no particle system on the object";
    LuaHelper::SetParticleEndEvent(effect.get(), Recorder("script"));
    // Taken before the destruction, so that the component's callback list can still be inspected
    // afterwards.
    const engine::Handle<ParticleSystemEvent> held = engine::HandleOf(events);
    engine::Object::DestroyImmediate(events);
    EXPECT_TRUE(held.raw()->endEvent.empty()) << "dropped with the component";
    EXPECT_THROW(LuaHelper::SetParticleEndEvent(effect.get(), Recorder("x")),
                 engine::NullReferenceError);
}

// The "```json example=navmesh" block of docs/navmesh.md.
std::string NavMeshExample() {
    const std::string page = engine::ReadFileText(GAMEHOST_SOURCE_DIR "/docs/navmesh.md");
    const std::string open = "```json example=navmesh\n";
    const size_t start = page.find(open);
    // EXPECT is used because ASSERT can only appear in functions returning void.
    EXPECT_NE(start, std::string::npos);
    const size_t end = page.find("\n```", start + open.size());
    // The result starts after the opening fence's line break and ends before the one preceding the
    // closing fence, so neither fence reaches the JSON reader.
    return page.substr(start + open.size(), end - start - open.size());
}

// `areaMask` has one bit per area. When nothing is found, `result` equals `position`.
struct SampleRow {
    Vector3 position;
    float maxDistance;
    int32_t areaMask;
    Vector3 result;
};

TEST_F(ParticleEndEventTest, NavigationMeshPageExampleSamplesAsItsTableSays) {
    // Registered before the tree is read, so that the loader knows the surface type.
    engine::NavMeshSurface::Register();
    const std::string example = NavMeshExample();
    auto ground = engine::ReadObjectTree(
        {reinterpret_cast<const uint8_t*>(example.data()), example.size()}, "navmesh.md");
    const Vector3 above(1, 2, 1);
    EXPECT_EQ(LuaHelper::SampleNavMeshPosition(above, 5.0f, -1), above) << "not live yet";
    engine::SceneManager::CreateScene("Ground")->Adopt(ground);
    // From (1, 2, 1) the mesh lies 2 units below, so reach 5 finds (1, 0, 1) while reach 1 returns
    // the input. Mask 8 selects an area that is found at x = 21 but not at x = 1. From x = -1 the
    // nearest point is on the edge, at x = 0.
    for (const SampleRow& row :
         {SampleRow{above, 5.0f, -1, Vector3(1, 0, 1)}, SampleRow{above, 1.0f, -1, above},
          SampleRow{above, 5.0f, 8, above},
          SampleRow{Vector3(21, 1, 1), 5.0f, 8, Vector3(21, 0, 1)},
          SampleRow{Vector3(-1, 0, 5), 5.0f, 1, Vector3(0, 0, 5)}}) {
        EXPECT_EQ(LuaHelper::SampleNavMeshPosition(row.position, row.maxDistance, row.areaMask),
                  row.result)
            << row.position.x << " " << row.maxDistance << " " << row.areaMask;
    }
    EXPECT_EQ(LuaHelper::SampleNavMeshPosition(above, 5.0f, 0), above) << "no area allowed";
}

}  // namespace
