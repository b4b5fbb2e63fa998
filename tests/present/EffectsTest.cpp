// The effect components: delayed showing with toolkit resets, the particle event's start and
// end callbacks and unit world scale, the spin, the grid wave and the sea material's time.
#include <cmath>

#include "PresentFixture.h"
#include "host/present/ParticleSystemEvent.h"
#include "host/present/effects/EffectDelay.h"
#include "host/present/effects/EffectMotion.h"
#include "host/present/maplayer/MapLayerCtrl.h"
#include "host/present/renderorder/RenderOrder.h"
#include "host/shell/utilities/LuaHelper.h"
#include "platform/middleware/effects/EffectAnimation.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/ParticleSystem.h"
#include "tests/support/DocExamples.h"

namespace {

using engine::Vector3;
using middleware::effects::EffectAnimation;

// Runs the effect components frame by frame with fixed time steps, so the expected times, angles
// and heights can be worked out exactly. Each test makes its objects through the fixture, sets the
// fields before the first frame where starting depends on them, and then advances with Frames.
// Most steps are 0.25 seconds, so four frames make one second. The last tests load the documented
// fields and check a plain value type without frames.
class EffectsTest : public PresentFixture {};

TEST_F(EffectsTest, DelayShowsOnceDelayTimeAfterTheLastResetWithAnimationsReset) {
    engine::SceneObject* fx = Make("fx");
    auto* own = fx->AddComponent<EffectAnimation>();
    engine::SceneObject* off = Make("off", fx);
    auto* hidden = off->AddComponent<EffectAnimation>();
    // Deactivated before the delay starts, because collecting the animations happens at the start
    // and must pass this one over.
    off->SetActive(false);
    auto* delay = fx->AddComponent<ZuDelay>();
    delay->delayTime = 1.0f;

    delay->ResetToBegin();  // before the first start: nothing
    EXPECT_TRUE(fx->activeSelf());
    EXPECT_FALSE(delay->IsInvoking());

    Frames(1, 0.25f);  // starts: hidden, shown 1 s later
    EXPECT_FALSE(fx->activeSelf());
    EXPECT_EQ(delay->CacheObject(), fx);
    ASSERT_EQ(delay->m_arrayEffect.size(), 1u);  // the inactive child's is not collected
    // Four frames of 0.25 make up the one second delay. The component sits on the object it hides,
    // so its countdown has to go on while that object is inactive.
    Frames(4, 0.25f);
    EXPECT_TRUE(fx->activeSelf());
    EXPECT_EQ(own->resetCount(), 1);

    // Twice within the delay: one showing, a delay after the second call.
    delay->ResetToBegin();
    // The second reset comes 0.5 s after the first. The first showing would fall due in the second
    // of the next three frames, so still being hidden after them proves it was cancelled; the
    // fourth frame completes a full second from the second reset.
    Frames(2, 0.25f);
    delay->ResetToBegin();
    Frames(3, 0.25f);
    EXPECT_FALSE(fx->activeSelf());
    Frames(1, 0.25f);
    EXPECT_TRUE(fx->activeSelf());
    EXPECT_EQ(own->resetCount(), 2);
    EXPECT_EQ(hidden->resetCount(), 0);
    // Two more seconds pass without another reset, so no showing was left pending.
    Frames(8, 0.25f);
    EXPECT_EQ(own->resetCount(), 2);
}

TEST_F(EffectsTest, KvDelayIsTheSameBehaviour) {
    engine::SceneObject* fx = Make("fx");
    auto* delay = fx->AddComponent<kvDelay>();
    // Loaded before the first frame, since the start already uses the delay: 0.5 s is two frames
    // of 0.25.
    delay->LoadFields({{"delayTime", 0.5}});
    Frames(1, 0.25f);
    EXPECT_FALSE(fx->activeSelf());
    Frames(2, 0.25f);
    EXPECT_TRUE(fx->activeSelf());
    EXPECT_THROW(delay->LoadFields({{"delayTime", "x"}}), engine::ArgumentError);
}

// Collects the callbacks in the order they arrive, each as its tag and the name of the object
// passed, or "none" for a null object. The recorders hold a pointer to this struct, so it must
// stay in place as long as one of them can be called.
struct Heard {
    std::vector<std::string> calls;
    ParticleObjectCallback Recorder(const std::string& tag) {
        return ParticleObjectCallback::FromFunctor(
            [this, tag](std::shared_ptr<engine::Object> object) {
                calls.push_back(tag + ":" + (object ? object->name() : "none"));
            },
            this);
    }
};

TEST_F(EffectsTest, ParticleEventsTellStartAndEndOncePerEnabling) {
    engine::SceneObject* fx = Make("fx");
    // Inactive during the set-up, so the callbacks are registered before the component is first
    // enabled.
    fx->SetActive(false);
    auto* system = fx->AddComponent<engine::ParticleSystem>();
    system->main().loop = false;
    system->main().duration = 0.5f;
    // Emission lasts 0.5 s and a particle lives another 0.5 s, so the system is done after about
    // one second; the six further frames below cover 1.5 s.
    system->main().startLifetime.constant = 0.5f;
    auto* events = fx->AddComponent<ParticleSystemEvent>();
    Heard heard;
    events->AddStartEvent(heard.Recorder("s1"));
    events->AddStartEvent(heard.Recorder("s2"));
    // Start callbacks add up and run in the order added, while setting an end callback replaces
    // the one before. "old" is therefore never heard.
    events->SetEndEvent(heard.Recorder("old"));
    events->SetEndEvent(heard.Recorder("e"));
    fx->SetActive(true);
    Frames(1, 0.25f);
    EXPECT_EQ(heard.calls, (std::vector<std::string>{"s1:fx", "s2:fx"}));
    Frames(6, 0.25f);
    EXPECT_EQ(heard.calls, (std::vector<std::string>{"s1:fx", "s2:fx", "e:fx"}));

    // Stopped when enabled: the end in the first frame, without a start; once.
    heard.calls.clear();
    events->set_enabled(false);
    events->set_enabled(true);
    Frames(3, 0.25f);
    EXPECT_EQ(heard.calls, (std::vector<std::string>{"e:fx"}));

    // The utility library replaces the end callbacks.
    heard.calls.clear();
    LuaHelper::SetParticleEndEvent(fx, heard.Recorder("lua"));
    // The end is told once per enabling, so the component is switched off and on to hear the new
    // callback.
    events->set_enabled(false);
    events->set_enabled(true);
    Frames(1);
    EXPECT_EQ(heard.calls, (std::vector<std::string>{"lua:fx"}));
}

TEST_F(EffectsTest, ParticleEventObjectKeepsUnitWorldScale) {
    engine::SceneObject* parent = Make("parent");
    parent->transform()->set_localScale(Vector3(2, 2, 2));
    engine::SceneObject* fx = Make("fx", parent);
    fx->AddComponent<ParticleSystemEvent>();
    // The local scale is the inverse of the parent's: 1 / 2 = 0.5 on each axis, already applied
    // when the component is added.
    EXPECT_EQ(fx->transform()->localScale(), Vector3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(fx->transform()->lossyScale(), Vector3(1, 1, 1));

    engine::SceneObject* flat = Make("flat");
    flat->transform()->set_localScale(Vector3(4, 0, 2));
    fx->transform()->SetParent(flat->transform());
    // Changing the parent computes the scale anew: 1 / 4 and 1 / 2 on X and Z. The parent's Y is 0
    // and has no inverse, so that axis gets 1.
    EXPECT_EQ(fx->transform()->localScale(), Vector3(0.25f, 1.0f, 0.5f));
    fx->transform()->SetParent(nullptr);
    EXPECT_EQ(fx->transform()->localScale(), Vector3(1, 1, 1));
}

TEST_F(EffectsTest, RotateSpinsTwoHundredDegreesPerSecondAboutZ) {
    auto* spin = Make("spin")->AddComponent<Rotate>();
    Frames(1, 0.25f);
    // 200 * 0.25 = 50 degrees in the first frame; the second adds as much again.
    EXPECT_NEAR(spin->transform()->localEulerAngles().z, 50.0f, 1e-3f);
    Frames(1, 0.25f);
    EXPECT_NEAR(spin->transform()->localEulerAngles().z, 100.0f, 1e-3f);
    EXPECT_NEAR(spin->transform()->localEulerAngles().x, 0.0f, 1e-3f);
}

TEST_F(EffectsTest, WaveMovesOnlyInnerVerticesByTheFormulaWithoutAccumulating) {
    engine::SceneObject* sea = Make("grid");
    auto mesh = std::make_shared<engine::Mesh>();
    std::vector<Vector3> grid;
    // The vertices run row by row, 11 to a row, so the index is row * 11 + column. Vertex 12 is
    // row 1, column 1, the first one that is not on the rim.
    for (int row = 0; row < 11; ++row) {
        for (int column = 0; column < 11; ++column) {
            grid.emplace_back(static_cast<float>(column), 0.0f, static_cast<float>(row));
        }
    }
    mesh->set_vertices(grid);
    sea->AddComponent<engine::MeshFilter>()->set_mesh(engine::Handle<engine::Mesh>(mesh));
    auto* wave = sea->AddComponent<WaveSimulator>();

    float iterator = 0.0f;
    for (int frame = 0; frame < 4; ++frame) {
        Frames(1, 0.1f);
        const float dt = 0.1f;
        // In the first frame the phase is 0.1 + 12 + 0 = 12.1, which gives a height of about
        // 0.101. The height is compared afresh each frame, so a wave that added to the last height
        // would fail from the second frame on.
        const float phase = dt + 12.0f + iterator;
        const float h = 0.3f * static_cast<float>(std::sin(static_cast<double>(phase))) *
                        static_cast<float>(std::cos(static_cast<double>(phase * 0.2f)));
        EXPECT_NEAR(mesh->vertices()[12].y, h, 1e-6f) << "frame " << frame;
        // Corners and row ends: 0 and 10 in the first row, 11 and 21 in the second, 110 and 120 in
        // the last.
        for (int fixed : {0, 10, 11, 21, 110, 120}) {
            EXPECT_EQ(mesh->vertices()[fixed], grid[fixed]) << fixed;
        }
        // Advances once per frame and not per vertex, so four frames end at 4 * 0.015 = 0.06.
        iterator += 0.015f;
    }
    EXPECT_FLOAT_EQ(wave->iterator, 0.06f);
    EXPECT_EQ(wave->meshCounter, 0);
    EXPECT_TRUE(WaveSimulator::IsInner(12));
    EXPECT_FALSE(WaveSimulator::IsInner(109 + 1));
}

TEST_F(EffectsTest, SeaTimeRunsOnTheSharedMaterialAndWrapsAtMaxTime) {
    engine::Handle<engine::Material> sea = NamedMaterial("sea");
    engine::SceneObject* a = Make("a");
    auto* first = MeshWith(a, "");
    first->set_sharedMaterial(sea);
    auto* second = MeshWith(Make("b"), "");
    second->set_sharedMaterial(sea);
    auto* anim = a->AddComponent<SeaAnim>();
    anim->maxTime = 0.45f;
    Frames(2, 0.25f);  // starts with the standard speed: 0.05 per second
    // 0.05 * 0.5 s = 0.025, read through the other renderer to show that both use the same
    // material.
    EXPECT_NEAR(second->sharedMaterial()->GetFloat("_AnimTime"), 0.025f, 1e-6f);
    anim->AdjustAnimSpeed(2);
    EXPECT_FLOAT_EQ(anim->elapseCoeff, 0.1f);
    // At the doubled speed, 0.1 * 0.5 s adds 0.05 to the 0.025 so far.
    Frames(2, 0.25f);
    EXPECT_NEAR(first->sharedMaterial()->GetFloat("_AnimTime"), 0.075f, 1e-6f);
    anim->SetElapseCoeff(1.0f);
    // With a coefficient of 1 the time moves by the full 0.25 each frame: 0.075 becomes 0.325,
    // then 0.575, which is past maxTime.
    Frames(1, 0.25f);
    EXPECT_NEAR(sea->GetFloat("_AnimTime"), 0.325f, 1e-6f);
    Frames(1, 0.25f);  // 0.575 is written, then the time wraps
    EXPECT_NEAR(sea->GetFloat("_AnimTime"), 0.575f, 1e-6f);
    EXPECT_EQ(anim->time, 0.0f);
    anim->ResumeElapseCoeff();
    EXPECT_FLOAT_EQ(anim->elapseCoeff, 0.05f);
}

TEST_F(EffectsTest, TheDocumentedTemplateFieldsLoad) {
    // The types are registered first because the loop below adds components by their type name.
    RenderOrder::Register();
    MapLayerCtrl::Register();
    RegisterEffectComponents();
    const std::vector<std::string> blocks = test_support::FencedBlocks(
        std::string(GAMEHOST_SOURCE_DIR) + "/docs/presentation.md", "json example=present-template");
    ASSERT_EQ(blocks.size(), 1u);
    const nlohmann::json example = nlohmann::json::parse(blocks[0]);
    engine::SceneObject* holder = Make("holder");
    for (const auto& [type, fields] : example.items()) {
        engine::Component* component = holder->AddComponent(type);
        ASSERT_NE(component, nullptr) << type;
        component->LoadFields(fields);
        // Each field is read back through SaveFields, so a documented name that the component does
        // not save fails here. The values are compared as numbers.
        for (const auto& [name, value] : fields.items()) {
            EXPECT_NEAR(component->SaveFields().at(name).get<double>(), value.get<double>(),
                        1e-6)
                << type << "." << name;
        }
    }
}

TEST_F(EffectsTest, TrailSectionKeepsItsPointAndTime) {
    const TronTrailSection blank;
    EXPECT_EQ(blank.time, 0.0f);
    const TronTrailSection section(Vector3(1, 2, 3), 4.0f);
    EXPECT_EQ(section.point, Vector3(1, 2, 3));
    // The constructor takes no up direction, so it stays zero until set.
    EXPECT_EQ(section.upDir, Vector3::zero);
    EXPECT_EQ(section.time, 4.0f);
}

}  // namespace
