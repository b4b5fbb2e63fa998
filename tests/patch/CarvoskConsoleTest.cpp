// The debug console's tenth press of its hidden button runs the update system's cache wipe while
// an instance lives; without one the press only logs its line.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "host/shell/debug/DebugMgr.h"
#include "host/shell/debug/DebugTexts.h"
#include "platform/assets/ObjectTreeReader.h"
#include "platform/core/Scene.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/UiToolkit.h"
#include "tests/patch/GroupsFixture.h"

namespace groups_test {
namespace {

// The console's panel under the overlay canvas, as the start scene holds it.
constexpr const char* kOverlay = R"({
  "name": "Overlay", "tag": "OverlayCanvas",
  "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"}],
  "children": [
    {"name": "UIDebug",
     "components": [
       {"type": "RectTransform"}, {"type": "Image"},
       {"type": "ScrollRect", "fields": {"horizontal": false,
                                         "content": {"$ref": "Overlay/UIDebug/logs#RectTransform"}}}],
     "children": [
       {"name": "logs", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
       {"name": "auto_scroll_toggle", "components": [{"type": "RectTransform"}, {"type": "Toggle"}]},
       {"name": "ctrls", "components": [{"type": "RectTransform"}], "children": [
         {"name": "clear_button", "components": [{"type": "RectTransform"}, {"type": "Button"}]},
         {"name": "hide_button", "components": [{"type": "RectTransform"}, {"type": "Button"}]},
         {"name": "pause_toggle", "components": [{"type": "RectTransform"}, {"type": "Toggle"}]}]},
       {"name": "clear_button", "components": [{"type": "RectTransform"}, {"type": "Button"}]}]}]
})";

// Sets up a scene with the console's panel and a DebugMgr, but wakes no update instance, so that a
// test can press the button before, during and after an instance's life.
class CarvoskConsoleTest : public GroupsTest {
protected:
    void SetUp() override {
        // The panel's text names its components by type, such as "ScrollRect", so the UI types are
        // registered before the tree is built from it.
        engine::UiToolkit::RegisterComponents();
        auto scene = engine::SceneManager::GetActiveScene();
        if (!scene) {
            scene = engine::SceneManager::CreateScene("Start");
        }
        auto tree = engine::BuildObjectTree(nlohmann::json::parse(kOverlay), "overlay");
        // Kept as a plain pointer for finding the button later; it is good only as long as the
        // scene holds the tree.
        overlay_ = tree.get();
        scene->Adopt(tree);
        engine::SceneObject::Create("Debug")->AddComponent<DebugMgr>();
        Settings({{"DEFAULT_RES", Group("DEFAULT_RES")}});
        DataFile("AssetBundles/ui/a", "1");
    }
    // Clicks the clear_button directly below UIDebug, not the one of the same name under ctrls.
    // Each call sends one full round of ten clicks through the event system.
    void TenPresses() {
        for (int press = 0; press < 10; ++press) {
            engine::PointerEventData data(nullptr);
            engine::ExecuteEvents::Execute(
                overlay_->transform()->Find("UIDebug/clear_button")->sceneObject(), data,
                &engine::ExecuteEvents::pointerClickHandler);
        }
    }
    engine::SceneObject* overlay_ = nullptr;
};

TEST_F(CarvoskConsoleTest, TheTenthPressWipesOnlyWhileAnInstanceLives) {
    TenPresses();
    EXPECT_TRUE(Exists(DataPath("AssetBundles/ui/a"))) << "no instance yet";
    EXPECT_TRUE(Logs(DebugTexts::kCacheCleared));

    Carvosk* updater = Wake();
    // The count starts over after a tenth press, so these ten presses reach the wipe again.
    TenPresses();
    EXPECT_FALSE(Exists(DataPath("AssetBundles/ui/a")));

    DataFile("AssetBundles/ui/a", "1");
    engine::Object::DestroyImmediate(updater->sceneObject());
    // Cleared so that the log check below sees this round alone: ten presses leave a single info
    // line.
    messages.clear();
    TenPresses();
    EXPECT_TRUE(Exists(DataPath("AssetBundles/ui/a"))) << "the instance is gone";
    EXPECT_EQ(Infos(), std::vector<std::string>{DebugTexts::kCacheCleared});
    // Three rounds of ten presses give three runs, although only the middle one had an instance
    // and deleted the file.
    EXPECT_EQ(DebugMgrCacheWipe::runs(), 3);
}

}  // namespace
}  // namespace groups_test
