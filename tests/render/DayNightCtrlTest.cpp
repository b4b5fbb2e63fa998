// The baked-lighting switch over a scene built in the test: out-of-range indices and missing
// nodes, the lights' baking output, the installed lightmaps, renderer and terrain lightmap
// settings with the backwards walk, short parallel arrays; the static instance as a handle.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/render/scene/DayNightCtrl.h"
#include "platform/core/Object.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Light.h"
#include "platform/render/Lightmaps.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Terrain.h"

namespace KVRS::Rendering {
namespace {

using engine::Handle;
using engine::HandleOf;
using engine::LightmapBakeType;
using engine::MixedLightingMode;
using engine::Vector4;
using Set = DayNightCtrl::DayNightData;

// Three sets with nodes Day, Dusk and Night; set 1 (Dusk) carries two lights, a renderer entered
// twice, a terrain, a renderer whose stored index is 65535 and two lightmaps.
class DayNight : public ::testing::Test {
protected:
    // Builds the scene from nothing. The table tests call this again for each case, on top of the
    // call GoogleTest makes, so the lists are cleared first; otherwise lights[0] or nodes[0] would
    // still be the object of the previous case.
    void SetUp() override {
        engine::Runtime::Reset();
        nodes.clear();
        lightObjects.clear();
        lights.clear();
        rendererObjects.clear();
        renderers.clear();
        textures.clear();
        engine::LightmapSettings::Reset();
        ctrlObject = engine::SceneObject::Create("Lighting");
        ctrl = ctrlObject->AddComponent<DayNightCtrl>();
        // The order fixes the set indices: Day 0, Dusk 1, Night 2. nodes is filled in step with
        // dayNightDatas, so the same index serves both.
        for (const char* name : {"Day", "Dusk", "Night"}) {
            auto node = engine::SceneObject::Create(name);
            auto set = std::make_shared<Set>();
            set->node = HandleOf(node.get());
            nodes.push_back(node);
            ctrl->dayNightDatas.push_back(set);
        }
        for (int i = 0; i < 2; ++i) {
            lightObjects.push_back(engine::SceneObject::Create("Light"));
            lights.push_back(lightObjects.back()->AddComponent<engine::Light>());
        }
        Set& dusk = *ctrl->dayNightDatas[1];
        // The stored numbers, mixed modes and the second light's type differ from the output the
        // switch test expects, so plain copying of these fields would be noticed.
        dusk.bakedLights = {{HandleOf(lights[0]), 3, 2, LightmapBakeType::Baked,
                             MixedLightingMode::Shadowmask, true},
                            {HandleOf(lights[1]), 5, 1, LightmapBakeType::Mixed,
                             MixedLightingMode::Subtractive, false}};
        for (int i = 0; i < 3; ++i) {
            rendererObjects.push_back(engine::SceneObject::Create("Renderer"));
            renderers.push_back(rendererObjects.back()->AddComponent<engine::MeshRenderer>());
        }
        terrainObject = engine::SceneObject::Create("Terrain");
        terrain = terrainObject->AddComponent<engine::Terrain>();
        // Entry 0 and entry 3 name renderer 0: entry 0's active state (true) must stay.
        dusk.bakedRenderers = {HandleOf<engine::Component>(renderers[0]),
                               HandleOf<engine::Component>(terrain),
                               HandleOf<engine::Component>(renderers[1]),
                               HandleOf<engine::Component>(renderers[0])};
        // These three arrays run parallel to bakedRenderers: position i describes entry i. Entry
        // 1, the terrain, thus gets inactive, lightmap 0 and the scale-offset {1, 1, 0.25, 0}.
        dusk.objsActive = {true, false, false, false};
        dusk.lightmapIndexes = {1, 0, 65535, 0};
        dusk.lightmapOffsetScales = {{0.5f, 0.5f, 0, 0}, {1, 1, 0.25f, 0}, {2, 2, 2, 2},
                                     {0.1f, 0.1f, 0.1f, 0.1f}};
        for (int i = 0; i < 4; ++i) {
            textures.push_back(std::make_shared<engine::Texture2D>(1, 1));
        }
        dusk.lightmapsColor = {HandleOf(textures[0].get()), HandleOf(textures[1].get())};
        dusk.lightmapsDir = {HandleOf(textures[2].get()), HandleOf(textures[3].get())};
        // The first mask is an empty handle, so the first installed lightmap must have no shadow
        // mask while the second has one.
        dusk.shadowMasks = {Handle<engine::Texture2D>(), HandleOf(textures[3].get())};
        // No entry of the set carries 7 or {9, 9, 9, 9}, so a renderer that was left alone can be
        // told from one that was written to.
        renderers[1]->lightmapIndex = 7;
        renderers[1]->lightmapScaleOffset = {9, 9, 9, 9};
    }
    // The installed lightmaps and the runtime are static state and would otherwise carry over into
    // the next test.
    void TearDown() override {
        engine::LightmapSettings::Reset();
        engine::Runtime::Reset();
    }

    // Collects the nodes' own active flags in set order, so that a test can compare all three at
    // once.
    std::vector<bool> NodesActive() const {
        std::vector<bool> active;
        for (const auto& node : nodes) {
            active.push_back(node->activeSelf());
        }
        return active;
    }

    // The shared pointers hold the scene objects; the raw pointers beside them are components on
    // those objects and are replaced whenever SetUp runs again.
    std::shared_ptr<engine::SceneObject> ctrlObject;
    DayNightCtrl* ctrl = nullptr;
    std::vector<std::shared_ptr<engine::SceneObject>> nodes;
    std::vector<std::shared_ptr<engine::SceneObject>> lightObjects;
    std::vector<engine::Light*> lights;
    std::vector<std::shared_ptr<engine::SceneObject>> rendererObjects;
    std::vector<engine::MeshRenderer*> renderers;
    std::shared_ptr<engine::SceneObject> terrainObject;
    engine::Terrain* terrain = nullptr;
    std::vector<std::shared_ptr<engine::Texture2D>> textures;
};

// The nodes are handled in order, which the third case makes visible: for target 2, Day is
// switched off, then the missing node of set 1 stops the switch, so Dusk and Night stay active and
// no index, lightmap or light changes. An index of -1 or 3 is rejected before any node is touched.
TEST_F(DayNight, IndicesOutOfRangeAndMissingEarlierNodesChangeNothingOfTheTarget) {
    struct Case {
        const char* name;
        int32_t index;
        int32_t missingNode;  // set whose node is missing, -1 for none
        std::vector<bool> active;
    } cases[] = {
        {"minus one", -1, -1, {true, true, true}},
        {"the number of sets", 3, -1, {true, true, true}},
        {"missing node before the target", 2, 1, {false, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // None of the targets -1, 3 and 2 equals this value, so an index stored by mistake would
        // show.
        ctrl->currentIndex = 1;
        if (c.missingNode >= 0) {
            // Clears only the handle in the set; nodes still holds the object, so its active flag
            // can be read afterwards.
            ctrl->dayNightDatas[static_cast<size_t>(c.missingNode)]->node = {};
        }
        ctrl->SwitcherToIndex(c.index);
        EXPECT_EQ(NodesActive(), c.active);
        EXPECT_EQ(ctrl->currentIndex, 1);
        EXPECT_TRUE(engine::LightmapSettings::lightmaps().empty());
        EXPECT_EQ(lights[0]->bakingOutput, engine::LightBakingOutput());
    }
}

TEST_F(DayNight, TheTargetIsShownItsLightsBakedAndItsRenderersGetTheirLightmaps) {
    ctrl->SwitcherToIndex(1);
    EXPECT_EQ(NodesActive(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(ctrl->currentIndex, 1);
    // Light 0 was stored with 3, 2 and Shadowmask, yet the output must hold -1, -1 and
    // IndirectOnly. Only the Baked type and the baked flag come through.
    EXPECT_EQ(lights[0]->bakingOutput, (engine::LightBakingOutput{-1, -1, LightmapBakeType::Baked,
                                                                  MixedLightingMode::IndirectOnly,
                                                                  true}));
    // Stored as Mixed with the baked flag false, this light must come out as Realtime.
    EXPECT_EQ(lights[1]->bakingOutput,
              (engine::LightBakingOutput{-1, -1, LightmapBakeType::Realtime,
                                         MixedLightingMode::IndirectOnly, false}));
    const auto& maps = engine::LightmapSettings::lightmaps();
    // Fatal, because the next lines index both elements.
    ASSERT_EQ(maps.size(), 2u);
    EXPECT_EQ(maps[0].lightmapColor.get(), textures[0].get());
    EXPECT_EQ(maps[0].lightmapDir.get(), textures[2].get());
    EXPECT_FALSE(maps[0].shadowMask);
    EXPECT_EQ(maps[1].shadowMask.get(), textures[3].get());
    // Renderer 0: entry 0 (index 1, active) wins over entry 3, which the backwards walk
    // applied first.
    EXPECT_EQ(renderers[0]->lightmapIndex, 1);
    // Had entry 3 been applied last, the scale-offset would be 0.1 in all four parts and the
    // object would be inactive.
    EXPECT_EQ(renderers[0]->lightmapScaleOffset, (Vector4{0.5f, 0.5f, 0, 0}));
    EXPECT_TRUE(rendererObjects[0]->activeSelf());
    // The terrain takes index and scale-offset, and its object the entry's active state.
    EXPECT_EQ(terrain->lightmapIndex, 0);
    EXPECT_EQ(terrain->lightmapScaleOffset, (Vector4{1, 1, 0.25f, 0}));
    EXPECT_FALSE(terrainObject->activeSelf());
    // 65535 is not below the two installed lightmaps: untouched, active state included.
    EXPECT_EQ(renderers[1]->lightmapIndex, 7);
    EXPECT_EQ(renderers[1]->lightmapScaleOffset, (Vector4{9, 9, 9, 9}));
    EXPECT_TRUE(rendererObjects[1]->activeSelf());
}

// Without renderers the nodes and lights are still switched, but the lightmaps are left alone. The
// set still lists two colour maps, so installing them would leave two elements instead of the
// single one put in beforehand.
TEST_F(DayNight, ATargetWithoutRenderersKeepsTheInstalledLightmaps) {
    engine::LightmapSettings::set_lightmaps({{HandleOf(textures[3].get()), {}, {}}});
    ctrl->dayNightDatas[1]->bakedRenderers.clear();
    ctrl->SwitcherToIndex(1);
    EXPECT_EQ(NodesActive(), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(lights[0]->bakingOutput.isBaked);
    ASSERT_EQ(engine::LightmapSettings::lightmaps().size(), 1u);
    EXPECT_EQ(engine::LightmapSettings::lightmaps()[0].lightmapColor.get(), textures[3].get());
}

// Each case cuts one parallel array down to a single element while the other two keep four.
// Entries 1 to 3 must then be skipped, although the other arrays still cover them.
TEST_F(DayNight, ShortParallelArraysLeaveTheRenderersOutOfTheirRange) {
    struct Case {
        const char* name;
        void (*shorten)(Set&);
    } cases[] = {
        {"lightmapIndexes", [](Set& s) { s.lightmapIndexes.resize(1); }},
        {"lightmapOffsetScales", [](Set& s) { s.lightmapOffsetScales.resize(1); }},
        {"objsActive", [](Set& s) { s.objsActive.resize(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Set& set = *ctrl->dayNightDatas[1];
        // These two lists are cut in each case while the colour list keeps two textures. The
        // number of installed lightmaps follows the colour list, so two are still expected.
        set.lightmapsDir.resize(1);
        set.shadowMasks.clear();
        c.shorten(set);
        ctrl->SwitcherToIndex(1);
        const auto& maps = engine::LightmapSettings::lightmaps();
        ASSERT_EQ(maps.size(), 2u);
        EXPECT_FALSE(maps[1].lightmapDir);  // no entry: none installed there
        EXPECT_FALSE(maps[1].shadowMask);
        EXPECT_EQ(renderers[0]->lightmapIndex, 1);  // entry 0 is inside every array
        // The terrain is entry 1, which would have set index 0; -1 shows that nothing was written.
        EXPECT_EQ(terrain->lightmapIndex, -1);
        // In the first two cases objsActive still holds false for the terrain. Staying active
        // shows that the entry is skipped as a whole and not applied in part.
        EXPECT_TRUE(terrainObject->activeSelf());
    }
}

// The fixture's controller woke first and the second one replaces it. Destroying the second gives
// null and not the first controller again, although that one still exists.
TEST_F(DayNight, InstanceIsTheControllerThatWokeLastAndNoneOnceItIsDestroyed) {
    EXPECT_EQ(DayNightCtrl::Instance(), ctrl);
    auto other = engine::SceneObject::Create("Other");
    auto* second = other->AddComponent<DayNightCtrl>();
    EXPECT_EQ(DayNightCtrl::Instance(), second);
    engine::Object::DestroyImmediate(second);
    EXPECT_EQ(DayNightCtrl::Instance(), nullptr);
}

}  // namespace
}  // namespace KVRS::Rendering
