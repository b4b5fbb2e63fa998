// What the presentation tests share: a fresh runtime on the virtual clock, objects kept alive by
// the fixture, renderers with named materials and sprites, and frames of a fixed length.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/device/Screen.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/sprites/SpriteRenderer.h"
#include "tests/support/LogRecorder.h"

// Gives a presentation test a reset runtime, a screen of known size and a recorded log, then
// builds small scenes for it. Make creates objects that the fixture owns, MeshWith and SpriteWith
// attach renderers with named materials to them, and Frames advances the clock so that their
// components run. A derived fixture calls this SetUp before its own setup, because it resets the
// runtime, and this TearDown after its own cleanup.
class PresentFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Reset();
        engine::Screen::Configure(1920, 1080, engine::ScreenOrientation::LandscapeLeft, 400);
        engine::Log::SetWriter([](engine::LogType, std::string_view) {});
        log.Start();
    }
    // The shared pointers in `objects` are still held at this point; they are released later, when
    // the fixture itself is destroyed.
    void TearDown() override { engine::Runtime::Reset(); }

    // The returned pointer stays valid for the whole test: `objects` owns the scene object, and
    // growing the vector moves only the shared pointers.
    engine::SceneObject* Make(const std::string& name, engine::SceneObject* parent = nullptr) {
        objects.push_back(engine::SceneObject::Create(name));
        engine::SceneObject* made = objects.back().get();
        if (parent != nullptr) {
            made->transform()->SetParent(parent->transform(), false);
        }
        return made;
    }

    // Each call makes a new material, so two renderers given the same name share the name but not
    // the material object.
    static engine::Handle<engine::Material> NamedMaterial(const std::string& name) {
        auto material =
            std::make_shared<engine::Material>("Custom/Effect", nullptr, nlohmann::json::object());
        material->set_name(name);
        return engine::Handle<engine::Material>(material);
    }

    // A mesh renderer with a shared material of that name (none for an empty name).
    engine::MeshRenderer* MeshWith(engine::SceneObject* object, const std::string& material,
                                   int sortingOrder = 0) {
        auto* renderer = object->AddComponent<engine::MeshRenderer>();
        if (!material.empty()) {
            renderer->set_sharedMaterial(NamedMaterial(material));
        }
        renderer->set_sortingOrder(sortingOrder);
        return renderer;
    }

    // A sprite of 100 × 100 texels (1 × 1 world units) named `name`.
    static engine::Handle<engine::Sprite> NamedSprite(const std::string& name) {
        auto sprite = engine::Sprite::Of(std::make_shared<engine::Texture2D>(100, 100));
        sprite->set_name(name);
        return engine::Handle<engine::Sprite>(sprite);
    }

    // An empty sprite name leaves the renderer without a sprite, but the material is set in either
    // case.
    engine::SpriteRenderer* SpriteWith(engine::SceneObject* object, const std::string& sprite,
                                       const std::string& material) {
        auto* renderer = object->AddComponent<engine::SpriteRenderer>();
        if (!sprite.empty()) {
            renderer->set_sprite(NamedSprite(sprite));
        }
        renderer->set_sharedMaterial(NamedMaterial(material));
        return renderer;
    }

    static void Frames(int count, float seconds = 0.1f) {
        for (int i = 0; i < count; ++i) {
            engine::FrameLoop::Step(seconds);
        }
    }

    // Errors and exceptions logged since the test began.
    std::vector<std::string> Failures() {
        // Queued messages have to be delivered first, or the recorder would not have them yet when
        // it is read below.
        engine::Log::DeliverQueued();
        // Exceptions come first and errors are appended after them, so the result is not in the
        // order of logging.
        std::vector<std::string> texts = log.Logged(engine::LogType::Exception);
        for (std::string& text : log.Logged(engine::LogType::Error)) {
            texts.push_back(std::move(text));
        }
        return texts;
    }

    std::vector<std::shared_ptr<engine::SceneObject>> objects;
    test_support::LogRecorder log;
};
