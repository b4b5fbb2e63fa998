// A fresh engine with an 800 x 600 screen and the AR test scene: "AR/XR Origin" with the
// raycaster and the plane tracker, "AR/AR Session" with the session, a main camera 1.5 units
// above one tracked square plane (half size 0.6, so the screen's edges show empty space) looking
// straight down, and an inactive template with a box collider. Frames run on the virtual clock
// and end the input frame as the device does.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/device/Input.h"
#include "platform/device/Screen.h"
#include "platform/middleware/ar/ArPlaneTracker.h"
#include "platform/middleware/ar/ArRaycaster.h"
#include "platform/middleware/ar/ArSession.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"

namespace ar_testing {

class ArSceneTest : public ::testing::Test {
protected:
    static constexpr float kHeight = 1.5f;
    static constexpr float kHalf = 0.6f;

    void SetUp() override {
        engine::Runtime::Reset();
        engine::Input::Reset();
        middleware::ar::ArSession::ResetSimulation();
        engine::Screen::Configure(800, 600, engine::ScreenOrientation::LandscapeLeft, 160.0f);
        engine::Log::SetWriter([this](engine::LogType type, std::string_view line) {
            logLines.emplace_back(line);
            if (type == engine::LogType::Error || type == engine::LogType::Exception) {
                errors.emplace_back(line);
            }
        });
        root = engine::SceneObject::Create("AR");
        origin = engine::SceneObject::Create("XR Origin");
        origin->transform()->SetParent(root->transform(), false);
        raycaster = origin->AddComponent<middleware::ar::ArRaycaster>();
        tracker = origin->AddComponent<middleware::ar::ArPlaneTracker>();
        sessionObject = engine::SceneObject::Create("AR Session");
        sessionObject->transform()->SetParent(root->transform(), false);
        session = sessionObject->AddComponent<middleware::ar::ArSession>();

        cameraObject = engine::SceneObject::Create("Main Camera");
        cameraObject->set_tag(engine::Camera::kMainCameraTag);
        cameraObject->transform()->SetPositionAndRotation({0.0f, kHeight, 0.0f},
                                                          engine::Quaternion::Euler(90, 0, 0));
        camera = cameraObject->AddComponent<engine::Camera>();

        plane = tracker->AddPlane({0, 0, 0}, engine::Quaternion::identity, Square(kHalf));

        tpl = engine::SceneObject::Create("Model");
        tpl->AddComponent<engine::BoxCollider>()->set_size({0.2f, 0.2f, 0.2f});
        tpl->SetActive(false);
    }
    void TearDown() override {
        engine::Runtime::Reset();
        engine::Input::Reset();
        middleware::ar::ArSession::ResetSimulation();
        engine::Log::SetWriter({});
    }

    static std::vector<engine::Vector2> Square(float half) {
        return {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
    }

    // One frame of `seconds`, then the end of the input frame.
    void StepFrame(float seconds = 0.125f) {
        engine::FrameLoop::Step(seconds);
        engine::Input::EndFrame();
    }
    void StepFrames(int count, float seconds = 0.125f) {
        for (int i = 0; i < count; ++i) {
            StepFrame(seconds);
        }
    }

    // Where a world point shows on the screen.
    engine::Vector2 ScreenOf(const engine::Vector3& world) const {
        const engine::Vector3 p = camera->WorldToScreenPoint(world);
        return {p.x, p.y};
    }

    bool Logged(std::string_view text) const {
        for (const std::string& line : logLines) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::shared_ptr<engine::SceneObject> root, origin, sessionObject, cameraObject, tpl;
    middleware::ar::ArRaycaster* raycaster = nullptr;
    middleware::ar::ArPlaneTracker* tracker = nullptr;
    middleware::ar::ArSession* session = nullptr;
    middleware::ar::ArPlane* plane = nullptr;
    engine::Camera* camera = nullptr;
    std::vector<std::string> logLines;
    std::vector<std::string> errors;
};

}  // namespace ar_testing
