// A fresh engine with an 800 x 600 screen, the toolkit's canvas update installed and helpers
// that build canvases, rects and an event system; frames are stepped on the virtual clock and
// end the input frame as the device does.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Input.h"
#include "platform/device/Screen.h"
#include "platform/middleware/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasUpdateRegistry.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/StandaloneInputModule.h"
#include "platform/ui/UiToolkit.h"

namespace engine::testing {

// Gives each UI test a clean engine and drives it one frame at a time. SetUp clears the static
// state, sets the screen, installs the toolkit and tween steps and captures the log; TearDown
// clears the state again so nothing reaches the next test. Tests build a canvas, hang rects under
// it, feed input and then call StepFrame. A derived fixture that overrides SetUp must call this
// one first.
class UiTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;

    void SetUp() override {
        Runtime::Reset();
        Input::Reset();
        middleware::tween::Tween::Reset();
        LayoutRebuilder::Reset();
        CanvasUpdateRegistry::Reset();
        Screen::Configure(kWidth, kHeight, ScreenOrientation::LandscapeLeft, 160.0f);
        UiToolkit::InstallFrameSystems();
        middleware::tween::Tween::Install();
        // The writer holds a plain pointer to the fixture, so TearDown has to remove it before the
        // fixture is destroyed. Errors and exceptions go into both lists, other lines into
        // logLines alone.
        Log::SetWriter([this](LogType type, std::string_view line) {
            logLines.emplace_back(line);
            if (type == LogType::Error || type == LogType::Exception) {
                errors.emplace_back(line);
            }
        });
    }
    void TearDown() override {
        Runtime::Reset();
        LayoutRebuilder::Reset();
        CanvasUpdateRegistry::Reset();
        Input::Reset();
        middleware::tween::Tween::Reset();
        // Removed last, so that lines logged during the resets are still captured.
        Log::SetWriter({});
    }

    // One frame of `seconds`, then the end of the input frame.
    void StepFrame(float seconds = 0.25f) {
        // Input set before the call has to be seen by this frame, so the input frame is closed
        // only after the step.
        FrameLoop::Step(seconds);
        Input::EndFrame();
    }

    std::shared_ptr<SceneObject> MakeEventSystem() {
        auto object = SceneObject::Create("EventSystem");
        object->AddComponent<EventSystem>();
        object->AddComponent<StandaloneInputModule>();
        return object;
    }

    Canvas* MakeCanvas(std::string name = "Canvas", float scale = 1.0f) {
        auto object = SceneObject::Create(std::move(name));
        auto* canvas = object->AddComponent<Canvas>();
        object->AddComponent<GraphicRaycaster>();
        canvas->set_scaleFactor(scale);
        // The pointer owns nothing: the local shared_ptr ends here, and the canvas lasts only as
        // long as the engine keeps its object.
        return canvas;
    }

    // A rect under `parent` (anchors and pivot centred unless given) with component T.
    template <class T = RectTransform>
    T* MakeRect(std::string name, Transform* parent, Vector2 size, Vector2 anchoredPosition = {},
                Vector2 anchorMin = {0.5f, 0.5f}, Vector2 anchorMax = {0.5f, 0.5f},
                Vector2 pivot = {0.5f, 0.5f}) {
        auto object = SceneObject::Create(std::move(name));
        auto* rect = object->AddComponent<RectTransform>();
        rect->SetParent(parent, false);
        rect->set_anchorMin(anchorMin);
        rect->set_anchorMax(anchorMax);
        rect->set_pivot(pivot);
        // The size is added to the span between the anchors. With both at the centre it is the
        // rect's own size, so 200 wide on the 800 screen covers x 300..500; with anchors 0 and 1
        // and size zero the rect fills its parent.
        rect->set_sizeDelta(size);
        rect->set_anchoredPosition(anchoredPosition);
        // The rect is already on the object, so asking for a RectTransform must not add a second
        // one.
        if constexpr (std::is_same_v<T, RectTransform>) {
            return rect;
        } else {
            return object->AddComponent<T>();
        }
    }

    // Press and release fall in separate frames so that each is seen, which moves the clock on by
    // 0.5 s.
    void Tap(int finger, Vector2 at) {
        Input::BeginTouch(finger, at);
        StepFrame();
        Input::EndTouch(finger);
        StepFrame();
    }

    std::vector<std::string> logLines;
    std::vector<std::string> errors;
};

}  // namespace engine::testing
