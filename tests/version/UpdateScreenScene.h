// The update screen as the start scenes of the tests hold it: the three panels under the
// overlay canvas's "UIMain" and the blur camera "UICamera". Component types are created by name,
// so the interface toolkit's types must be registered first.
#pragma once

#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "host/ui/BlurOptimized.h"
#include "platform/assets/ObjectTreeReader.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace update_screen_test {

// The children of "UIMain", in scene order.
inline constexpr const char* kPanels = R"([
  {"name": "UpdatePanel", "components": [{"type": "RectTransform"}], "children": [
    {"name": "bg", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
    {"name": "progressBar", "components": [{"type": "RectTransform"}, {"type": "Slider"}]},
    {"name": "progressInfo", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
  {"name": "DialogPanel", "components": [{"type": "RectTransform"}], "children": [
    {"name": "dialog", "components": [{"type": "RectTransform"}, {"type": "Image"}], "children": [
      {"name": "title", "components": [{"type": "RectTransform"}], "children": [
        {"name": "back", "components": [{"type": "RectTransform"}, {"type": "Image"},
                                        {"type": "Button"}]}]},
      {"name": "content", "components": [{"type": "RectTransform"}], "children": [
        {"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
      {"name": "action_button", "components": [{"type": "RectTransform"}, {"type": "Image"},
                                               {"type": "Button"}]},
      {"name": "exit_button", "components": [{"type": "RectTransform"}, {"type": "Image"},
                                             {"type": "Button"}]}]}]},
  {"name": "InfoPanel", "components": [{"type": "RectTransform"}], "children": [
    {"name": "dialog", "components": [{"type": "RectTransform"}, {"type": "Image"}], "children": [
      {"name": "content", "components": [{"type": "RectTransform"}], "children": [
        {"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]}]}
])";

// Parents the panels under `uiMain`, leaving out the one named `without`.
inline void AddUpdateScreen(engine::SceneObject& uiMain, std::string_view without = {}) {
    for (const auto& panel : nlohmann::json::parse(kPanels)) {
        if (panel["name"].get<std::string>() == without) {
            continue;
        }
        auto object = engine::BuildObjectTree(panel, "update screen");
        object->transform()->SetParent(uiMain.transform(), false);
    }
}

// The scene object "UICamera" with its blur.
inline std::shared_ptr<engine::SceneObject> AddBlurCamera() {
    auto camera = engine::SceneObject::Create("UICamera");
    camera->AddComponent<BlurOptimized>();
    return camera;
}

}  // namespace update_screen_test
