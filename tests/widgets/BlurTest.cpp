// The blur components against recording pipeline hooks: registration on enable and removal on
// disable, the validity checks redone at each enable, the unset hook, a camera swapped while
// registered and a component that reports itself valid without a camera.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/render/AOTInterface.h"
#include "host/ui/BaseUIBlur.h"
#include "host/ui/BlurOptimized.h"
#include "platform/render/Camera.h"
#include "tests/ui/UiFixture.h"

namespace {

using KVRS::Rendering::AOTInterface;
using KVRS::Rendering::UIBlurDelegate;

// One recorded hook call. The pointers serve for comparing identity and keep nothing alive.
struct Call {
    std::string hook;
    engine::Object* component;
    engine::Camera* camera;
};

// Reports itself valid, whatever its camera.
class AlwaysValidBlur : public BaseUIBlur {
public:
    bool isGlobal() const override { return false; }
    // No camera together with isValid() true is the contradiction that the last test provokes.
    engine::Camera* baseBlurCam() const override { return nullptr; }
    BlurType baseBlurType() const override { return BlurType::SgxGauss; }
    bool baseStaticBlur() const override { return true; }
    bool isValid() const override { return true; }
    // Ignores the value, so whatever the enable step stores, isValid() stays true.
    void set_isValid(bool) override {}
};

class BlurTest : public engine::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        FillHooks();
    }
    void TearDown() override {
        // The hooks are static and their functors capture this fixture, so they must be emptied
        // before it goes away. Doing it ahead of the base teardown also keeps components that are
        // disabled there from recording into it.
        AOTInterface::DoUIBlur = UIBlurDelegate();
        AOTInterface::RemoveUIBlur = UIBlurDelegate();
        UiTest::TearDown();
    }

    void FillHooks() {
        AOTInterface::DoUIBlur = Recorder("do");
        AOTInterface::RemoveUIBlur = Recorder("remove");
    }
    // The name is captured by value, because the delegate outlives this call. Calls from both
    // hooks go into the one vector, which preserves their relative order.
    UIBlurDelegate Recorder(std::string hook) {
        return UIBlurDelegate::FromFunctor(
            [this, hook](std::shared_ptr<engine::Object> o, std::shared_ptr<engine::Camera> cam) {
                calls.push_back({hook, o.get(), cam.get()});
            },
            nullptr);
    }

    // The depth matters to the partial blur, whose mask camera must have a greater depth than its
    // blur camera.
    engine::Camera* MakeCamera(const char* name, float depth) {
        auto object = engine::SceneObject::Create(name);
        auto* camera = object->AddComponent<engine::Camera>();
        camera->set_depth(depth);
        return camera;
    }

    // A disabled partial blur over the two cameras.
    UIPartialBlur* Partial(engine::Camera* blur, engine::Camera* mask) {
        auto object = engine::SceneObject::Create("Blur");
        auto* component = object->AddComponent<UIPartialBlur>();
        // A component added to an active object is enabled at once, here still without cameras.
        // Switching it off first leaves the validity checks to the test's own set_enabled(true),
        // when both cameras are in place.
        component->set_enabled(false);
        component->blurCam = engine::HandleOf(blur);
        component->maskCam = engine::HandleOf(mask);
        // Drops anything recorded while the component was set up, so that tests count from zero.
        calls.clear();
        return component;
    }

    std::vector<Call> calls;
};

TEST_F(BlurTest, PartialBlurRegistersOncePerEnable) {
    engine::Camera* blur = MakeCamera("BlurCam", 0);
    engine::Camera* mask = MakeCamera("MaskCam", 1);
    UIPartialBlur* component = Partial(blur, mask);
    // Three rounds of one registration and one removal make the six calls expected below, with
    // "do" at the even places and "remove" at the odd ones. A registration that survived a disable
    // would break this alternation.
    for (int round = 0; round < 3; ++round) {
        component->set_enabled(true);
        EXPECT_TRUE(component->isValid());
        EXPECT_TRUE(component->Initialized());
        component->set_enabled(false);
        EXPECT_FALSE(component->Initialized());
    }
    ASSERT_EQ(calls.size(), 6u);
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].hook, i % 2 == 0 ? "do" : "remove") << i;
        EXPECT_EQ(calls[i].component, component) << i;
        EXPECT_EQ(calls[i].camera, blur) << i;
    }
}

TEST_F(BlurTest, InvalidConfigurationsStayUnregistered) {
    engine::Camera* blur = MakeCamera("BlurCam", 0);
    struct Case {
        const char* what;
        engine::Camera* blur;
        engine::Camera* mask;
    };
    // The blur camera has depth 0, so mask depths 0 and -1 both fail the rule that the mask is
    // drawn later. The last two rows leave out one camera each, passed on as an empty handle.
    const Case cases[] = {
        {"equal depths", blur, MakeCamera("Same", 0)},
        {"mask drawn first", blur, MakeCamera("Early", -1)},
        {"no mask camera", blur, nullptr},
        {"no blur camera", nullptr, MakeCamera("Mask", 1)},
    };
    for (const Case& c : cases) {
        UIPartialBlur* component = Partial(c.blur, c.mask);
        component->set_isValid(true);  // a script's value lasts only until the next enable
        component->set_enabled(true);
        EXPECT_FALSE(component->isValid()) << c.what;
        EXPECT_FALSE(component->Initialized()) << c.what;
        component->set_enabled(false);  // never registered: no hook either
        EXPECT_TRUE(calls.empty()) << c.what;
    }
}

TEST_F(BlurTest, UnsetHookCountsAsRegistered) {
    AOTInterface::DoUIBlur = UIBlurDelegate();
    AOTInterface::RemoveUIBlur = UIBlurDelegate();
    UIPartialBlur* component = Partial(MakeCamera("BlurCam", 0), MakeCamera("MaskCam", 1));
    component->set_enabled(true);
    // With no hook to call, enabling still marks the component as registered. That is why the
    // disable below calls the removal hook, filled in meanwhile, although no "do" was ever
    // recorded.
    EXPECT_TRUE(component->Initialized());
    FillHooks();
    component->set_enabled(false);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].hook, "remove");
}

TEST_F(BlurTest, RemovalHandsOverTheCameraOfTheMoment) {
    engine::Camera* first = MakeCamera("First", 0);
    engine::Camera* second = MakeCamera("Second", 0);
    UIPartialBlur* component = Partial(first, MakeCamera("MaskCam", 1));
    component->set_enabled(true);
    // The component doesn't remember which camera it registered with: the removal reads blurCam
    // when it happens. A removal hook can therefore receive a camera that it never got from the
    // registration hook.
    component->blurCam = engine::HandleOf(second);
    component->set_enabled(false);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].camera, first);
    EXPECT_EQ(calls[1].camera, second);
}

TEST_F(BlurTest, CameraBlurUsesTheCameraOnItsObject) {
    auto bare = engine::SceneObject::Create("Bare");
    // Adding the component already enables it and runs the checks, with no set_enabled call. The
    // object has no Camera, so nothing is registered.
    auto* without = bare->AddComponent<BlurOptimized>();
    EXPECT_FALSE(without->isValid());
    EXPECT_TRUE(calls.empty());

    engine::Camera* camera = MakeCamera("Main", 0);
    auto* blur = camera->sceneObject()->AddComponent<BlurOptimized>();
    // Changed after registration: the new type is visible through BaseBlurType() as the number 1,
    // and the single recorded call shows that the change doesn't register again.
    blur->blurType = BaseUIBlur::BlurType::SgxGauss;
    EXPECT_TRUE(blur->isValid());
    EXPECT_TRUE(blur->IsGlobal());
    EXPECT_EQ(blur->BaseBlurType(), 1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].camera, camera);
}

TEST_F(BlurTest, ValidWithoutCameraFailsAndRegistersNothing) {
    errors.clear();
    auto object = engine::SceneObject::Create("Odd");
    // The failure happens while the component is being enabled inside AddComponent. It ends up in
    // the fixture's error list instead of being thrown to the caller, so the test can go on to
    // inspect the component.
    auto* component = object->AddComponent<AlwaysValidBlur>();
    EXPECT_FALSE(component->Initialized());
    EXPECT_TRUE(calls.empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("baseBlurCam cannot be null"), std::string::npos) << errors[0];
}

}  // namespace
