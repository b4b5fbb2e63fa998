// The presentation bindings from real Lua chunks through the registry pass: the one sorting-order
// manager, the band as an enum object, a bullet turned on the next frame, a particle start heard
// by a script function, the sea speed, and the six classes where the pass puts them.
#include <lua.hpp>

#include <algorithm>

#include "host/present/ParticleSystemEvent.h"
#include "host/present/bullets/BulletRotationMgr.h"
#include "host/present/effects/EffectMotion.h"
#include "host/present/maplayer/MapLayerCtrl.h"
#include "host/present/renderorder/RenderOrder.h"
#include "host/present/renderorder/RenderOrderMgr.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/lua/LuaStack.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "tests/registry/RegistryFixture.h"
#include "tests/registry/ScriptApiTree.h"

namespace {

// Runs Lua chunks against presentation components that were built in C++, then checks the effects
// from both sides. A test creates its objects with Make, publishes component pointers as Lua
// globals through SetGlobal, runs a chunk, and steps a frame where the component does its work
// later. The runtime and the sorting-order manager are process-wide state, so both are reset
// before and after each test.
class PresentScriptTest : public RegistryFixture {
protected:
    PresentScriptTest() {
        engine::Runtime::Reset();
        RenderOrderMgr::ResetForTests();
    }
    // The manager is reset before the runtime. The body runs before `objects` and the base fixture
    // are destroyed, so the scene objects and the Lua state still exist during both resets.
    ~PresentScriptTest() override {
        RenderOrderMgr::ResetForTests();
        engine::Runtime::Reset();
    }

    // The static type T selects the binding that pushes the value, so a caller that wants a base
    // class's binding casts the pointer first. lua_setglobal pops the pushed value again.
    template <class T>
    void SetGlobal(const char* name, T* value) {
        engine::LuaStack<T*>::Push(state.L(), value);
        lua_setglobal(state.L(), name);
    }

    engine::SceneObject* Make(const std::string& name) {
        objects.push_back(engine::SceneObject::Create(name));
        return objects.back().get();
    }

    std::vector<std::shared_ptr<engine::SceneObject>> objects;
};

TEST_F(PresentScriptTest, SortingOrdersThroughTheOneManagerAndTheBandEnum) {
    engine::SceneObject* fx = Make("fx");
    // While inactive, the RenderOrder on this object registers nothing, so the key "glow" has no
    // group until the script adds `loose`.
    fx->SetActive(false);
    auto* renderer = fx->AddComponent<engine::MeshRenderer>();
    auto material = std::make_shared<engine::Material>("Custom/Effect", nullptr,
                                                       nlohmann::json::object());
    material->set_name("glow");
    renderer->set_sharedMaterial(engine::Handle<engine::Material>(material));
    auto* order = fx->AddComponent<RenderOrder>();
    order->layer = RenderOrderMgr::RENDER_LAYER::BOTTOM;
    engine::SceneObject* other = Make("other");
    auto* loose = other->AddComponent<engine::MeshRenderer>();
    loose->set_sharedMaterial(engine::Handle<engine::Material>(material));
    SetGlobal("ro", order);
    // The cast publishes the mesh renderer through the Renderer binding.
    SetGlobal("loose", static_cast<engine::Renderer*>(loose));

    Run(R"(
        assert(RenderOrderMgr.New == nil)
        local a, b = RenderOrderMgr.GetInstance(), RenderOrderMgr.GetInstance()
        assert(tostring(a) == tostring(b))
        a:AddRender(loose, ro.layer)
    )");
    // The first number of the BOTTOM band is -500 and the renderer's own order is 0, so the sum is
    // -500.
    EXPECT_EQ(loose->sortingOrder(), -500);
    Run("RenderOrderMgr.GetInstance():RemoveRender(loose)");
    EXPECT_EQ(loose->sortingOrder(), 0);

    // The band goes to Lua and back as an enum object. A plain number is refused with an error
    // that pcall catches, even though the bands have integer values underneath.
    Run(R"(
        local layer = ro.layer
        assert(type(layer) == "userdata" and tostring(layer):find("BOTTOM", 1, true), tostring(layer))
        ro:ChangeLayer(layer)
        local ok, err = pcall(ro.ChangeLayer, ro, 2)
        assert(not ok and err:find("RenderOrderMgr.RENDER_LAYER expected, got number", 1, true), err)
    )");
    // Passing the current band and failing on the number both leave the field as it was set in
    // C++.
    EXPECT_EQ(order->layer, RenderOrderMgr::RENDER_LAYER::BOTTOM);
}

TEST_F(PresentScriptTest, BulletParticleAndSeaComponentsAnswerScripts) {
    Make("MainCamera");
    Make("GameMain")->AddComponent<BulletRotationMgr>();
    auto* bullet = Make("bullet")->AddComponent<BulletRotation>();
    engine::SceneObject* fx = Make("fx");
    // The effect stays inactive until the script has added its handlers; otherwise the particle
    // system could start before anyone listens.
    fx->SetActive(false);
    fx->AddComponent<engine::ParticleSystem>();
    auto* events = fx->AddComponent<ParticleSystemEvent>();
    auto* sea = Make("sea")->AddComponent<SeaAnim>();
    auto* layer = Make("layer")->AddComponent<MapLayerCtrl>();
    SetGlobal("bullet", bullet);
    SetGlobal("events", events);
    SetGlobal("sea", sea);
    SetGlobal("layer", layer);
    engine::FrameLoop::Step(0.1f);

    // SetSpeed only marks the bullet for refresh, and the turn itself waits for the next frame.
    // `heard` is a Lua global so that the later chunk can read what the handlers stored.
    Run(R"(
        bullet:SetSpeed(Vector3.New(0, 3, 0))
        assert(bullet.needRefresh == true)
        heard = {}
        events:AddStartEvent(function(o) heard[#heard + 1] = o.name end)
        events:AddStartEvent(function(o) heard[#heard + 1] = "second" end)
        sea:AdjustAnimSpeed(2)
        layer.speedToLeft = 4
        layer.leftBorder = -20
    )");
    // Activation starts the particle system, and the following frame gives the start handlers and
    // the bullet refresh their chance to run.
    fx->SetActive(true);
    engine::FrameLoop::Step(0.1f);
    EXPECT_FALSE(bullet->needRefresh);
    // The speed (0, 3, 0) points up, so the bullet's local right axis must now point along +y.
    EXPECT_NEAR((bullet->transform()->rotation() * engine::Vector3::right).y, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(sea->elapseCoeff, 0.1f);
    EXPECT_EQ(layer->speedToLeft, 4.0f);
    EXPECT_EQ(layer->leftBorder, -20.0f);
    // Both start handlers ran, in the order they were added. The stored speed has y = 1 although 3
    // was set, so it keeps the direction and not the length.
    Run(R"(
        assert(#heard == 2 and heard[1] == "fx" and heard[2] == "second")
        local s = bullet.lastSpeed
        assert(math.abs(s.y - 1) < 1e-6, tostring(s))
    )");
}

TEST_F(PresentScriptTest, TheSixClassesSitInTheGlobalTable) {
    const ApiTree tree = WalkApi(state.L(), runtimeTables);
    for (const char* name : {"RenderOrder", "RenderOrderMgr", "BulletRotation", "MapLayerCtrl",
                             "ParticleSystemEvent", "SeaAnim"}) {
        // Requiring a count of exactly one catches a class that is missing as well as one that is
        // registered twice.
        EXPECT_EQ(std::count_if(tree.items.begin(), tree.items.end(),
                                [&](const ApiItem& item) {
                                    return item.kind == "class" && item.table == "-" &&
                                           item.name == name;
                                }),
                  1)
            << name;
    }
    // The band enum is not reachable as a field of the manager's table; the chunks above get a
    // band by reading `ro.layer`.
    Run(R"(
        assert(RenderOrderMgr.RENDER_LAYER == nil)
        assert(type(SeaAnim.AdjustAnimSpeed) == "function")
        assert(type(ParticleSystemEvent.SetEndEvent) == "function")
        assert(BulletRotation.New == nil and MapLayerCtrl.New == nil)
    )");
}

}  // namespace
