// A deformable character on a screen 2560 x 1440 pixels seen by an orthographic main camera of
// size 5 at (0, 0, -10): 144 pixels per world unit, the world origin at pixel (1280, 720).
// The model: parameters ParamAngleX (-30..30, look factorX 30) and ParamHair; drawables face
// (y 2..4), hand (y -0.5..0.5, in front), body (x -2..2, y -3..3) and hair (at x 5).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "host/present/puppet2d/Puppet2dChar.h"
#include "host/shell/scenes/CameraMgr.h"
#include "platform/assets/ObjectTreeReader.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/device/Input.h"
#include "platform/device/Screen.h"
#include "platform/middleware/model2d/Model2DComponents.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "tests/support/LogRecorder.h"

namespace puppet_test {

// Takes ParamAngleX as its only input and ParamHair as its only output. Both names must match
// children of Parameters in ModelTree.
inline constexpr const char* kRig = R"({"version": 1, "settings": [
  {"name": "hair", "smoothTime": 0.2, "inputs": [{"parameter": "ParamAngleX", "weight": 0.5}],
   "outputs": [{"parameter": "ParamHair", "scale": 0.1}]}]})";

// Component types and field keys are plain text that BuildObjectTree reads when a test runs, so a
// misspelt one gets past the compiler.
inline nlohmann::json ModelTree() {
    // The size is the full extent, not half of it: face with center y 3 and size 2 spans y 2 to 4.
    auto drawable = [](const char* name, nlohmann::json center, nlohmann::json size) {
        return nlohmann::json{
            {"name", name},
            {"components",
             {{{"type", "DrawableRenderer"},
               {"fields", {{"bounds", {{"center", center}, {"size", size}}}}}}}}};
    };
    // The json library turns a brace list into an object when every element is a pair that starts
    // with a string, otherwise into an array. That is why each list of components or children has
    // one more brace level than the objects in it. The hand sits at z -1, nearer to the camera at
    // z -10 than the body it overlaps.
    return {
        {"name", "Hero"},
        {"components",
         {{{"type", "Model2D"}}, {{"type", "Model2DRaycaster"}}, {{"type", "PhysicsController"}},
          {{"type", "MouthController"}}, {{"type", "Animator"}}, {{"type", "Puppet2dChar"}}}},
        {"children",
         {{{"name", "Parameters"},
           {"children",
            {{{"name", "ParamAngleX"},
              {"components",
               {{{"type", "Model2DParameter"}, {"fields", {{"minimum", -30}, {"maximum", 30}}}},
                {{"type", "LookParameter"}, {"fields", {{"factorX", 30}}}}}}},
             {{"name", "ParamHair"}, {"components", {{{"type", "Model2DParameter"}}}}}}}},
          {{"name", "Drawables"},
           {"children",
            {drawable("face", {0, 3, 0}, {2, 2, 0}),
             {{"name", "hand"},
              {"transform", {{"localPosition", {0, 0, -1}}}},
              {"components",
               {{{"type", "DrawableRenderer"},
                 {"fields", {{"bounds", {{"center", {0, 0, 0}}, {"size", {1, 1, 0}}}}}}}}}},
             drawable("body", {0, 0, 0}, {4, 6, 0}), drawable("hair", {5, 0, 0}, {1, 1, 0})}}}}}};
}

class PuppetFixture : public ::testing::Test {
protected:
    // The resets come first so that nothing from an earlier test remains, and the component types
    // are registered before MakeCharacter builds a tree that refers to them by name.
    void SetUp() override {
        engine::Runtime::Reset();
        engine::Input::Reset();
        engine::Input::InstallInFrameLoop();
        engine::Screen::Configure(2560, 1440, engine::ScreenOrientation::LandscapeLeft, 400);
        middleware::model2d::RegisterComponents();
        engine::Animator::Register();
        Puppet2dChar::Register();
        // A static shared by all characters, so it is set again here in case an earlier test
        // changed it.
        Puppet2dChar::DragCheckRate = 1.0f;
        log.Start();

        cameraObject = engine::SceneObject::Create("MainCamera");
        cameraObject->set_tag(engine::Camera::kMainCameraTag);
        cameraObject->transform()->set_position(engine::Vector3(0, 0, -10));
        camera = cameraObject->AddComponent<engine::Camera>();
        camera->set_orthographic(true);
        camera->set_orthographicSize(5);
    }
    // Runs before the fixture's members are destroyed, so cameraObject and managerObject still
    // hold their objects during both resets.
    void TearDown() override {
        engine::Input::Reset();
        engine::Runtime::Reset();
    }

    // The model live at the root of the scene, its physics file set before it wakes.
    Puppet2dChar* MakeCharacter(const std::string& rig = kRig) {
        auto root = engine::BuildObjectTree(ModelTree(), "test model");
        character = root->GetComponent<Puppet2dChar>();
        character->physicsFile = std::make_shared<engine::TextAsset>(
            "physics", std::vector<uint8_t>(rig.begin(), rig.end()));
        engine::SceneManager::GetActiveScene()->Adopt(root);
        // The local root ends with this call, so model and character stay valid only while the
        // scene keeps the object.
        model = root.get();
        return character;
    }

    // A camera manager whose adapted size is set by the test (it never adapts itself).
    CameraMgr* MakeCameraMgr(int32_t width, int32_t height) {
        // The fixture holds the object because the returned pointer does not own it; a second call
        // gives up the hold on the first.
        managerObject = engine::SceneObject::Create("Managers");
        auto* manager = managerObject->AddComponent<CameraMgr>();
        manager->set_enabled(false);
        manager->finalWidth = width;
        manager->finalHeight = height;
        return manager;
    }

    // Needs MakeCharacter first, since character is null until then.
    middleware::model2d::Model2DParameter* Parameter(const char* name) const {
        return character->GetPuppet2dParameter(name);
    }

    // The pixel of a world point in the view.
    static engine::Vector3 Pixel(float x, float y) { return {1280 + 144 * x, 720 + 144 * y, 0}; }
    // Takes pixels, so world points go through Pixel first: the middle of the face, (0, 3),
    // becomes (1280, 1152).
    static void PointAt(engine::Vector3 pixel) { engine::Input::SetMousePosition(pixel); }
    // Fifty steps of the default length make one second.
    static void Frame(float dt = 0.02f) { engine::FrameLoop::Step(dt); }

    test_support::LogRecorder log;
    std::shared_ptr<engine::SceneObject> cameraObject;
    std::shared_ptr<engine::SceneObject> managerObject;
    // Non-owning: camera is set in SetUp, model and character in MakeCharacter.
    engine::Camera* camera = nullptr;
    engine::SceneObject* model = nullptr;
    Puppet2dChar* character = nullptr;
};

}  // namespace puppet_test
