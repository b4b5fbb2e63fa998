// Shared fixture of the first-choice tests (gateway chooser, record panel, download preference
// panels, update-screen background): a package whose resources hold the demo's interface
// templates and the edition settings, a data folder with the shared preference store, the start
// scene's overlay ("OverlayCamera/Overlay/UIMain" with the update screen), a live resource
// manager, the quit and the start-up failure report caught, and the logs captured.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/patch/groups/Carvosk.h"
#include "host/patch/groups/DownloadMgr.h"
#include "host/patch/prefs/MainGroupPrefsPanel.h"
#include "host/patch/prefs/OtherGroupPrefsPanel.h"
#include "host/patch/ui/DownloadUI.h"
#include "host/patch/ui/FileRecordPanel.h"
#include "host/patch/ui/PanelTemplate.h"
#include "host/patch/updatebg/HotUpdateBgSwitcher.h"
#include "host/patch/version/NetConst.h"
#include "host/patch/version/ServerChooseMgr.h"
#include "host/patch/version/VersionMgr.h"
#include "host/shell/debug/DebugMgrCacheWipe.h"
#include "platform/assets/Package.h"
#include "platform/assets/Preferences.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiToolkit.h"
#include "tests/resources/ResourceTestSupport.h"
#include "tests/version/UpdateScreenScene.h"

namespace choices_test {

using DramSel::CarvoskRuntime::Carvosk;
using DramSel::CarvoskRuntime::DMFileChecker;
using DramSel::CarvoskRuntime::DownloadMgr;
using DramSel::CarvoskRuntime::FileRecordPanel;
using DramSel::CarvoskRuntime::HashFields;
using DramSel::CarvoskRuntime::MainGroupPrefsPanel;
using DramSel::CarvoskRuntime::OtherGroupPrefsPanel;

// Builds a temporary package and data folder for each test and resets the state that outlives one.
// The constructor registers the components, writes the files, and only then opens the package and
// the preferences. A test next builds the parts it needs with BuildOverlay, WakeGroups or
// Versions, and reads results back through the lookup, log and file helpers. The destructor takes
// the scene down before it closes what the scene was using.
class ChoicesTest : public resources_test::ResourceTest {
protected:
    ChoicesTest() {
        // The destructor empties the component registry, so every test has to register its
        // components again.
        engine::UiToolkit::RegisterComponents();
        engine::ComponentRegistry::Register<ServerChooseMgr>(ServerChooseMgr::kTypeName);
        MainGroupPrefsPanel::Register();
        OtherGroupPrefsPanel::Register();
        FileRecordPanel::Register();
        HotUpdateBgSwitcher::Register();
        Carvosk::Register();
        DownloadMgr::Register();
        engine::ComponentRegistry::Register<VersionMgr>(VersionMgr::kTypeName);
        // The empty files are there for the sake of their folders, which must exist even if a test
        // adds nothing to them.
        temp.Write("pkg/assets/.keep", "");
        temp.Write("data/files/.keep", "");
        temp.Write("pkg/resources/Settings/Edition.asset",
                   R"({"gatewayHost": "gateway.choices.test", "proxyGatewayAddress": "192.0.2.10",
                       "gameHomePage": "https://www.choices.test/"})");
        // The templates land directly in the resources folder under their own names. The copy does
        // not create that folder; writing the edition settings above has already done so.
        for (const auto& entry : std::filesystem::directory_iterator(DEMO_RESOURCES)) {
            if (entry.path().extension() == ".prefab") {
                std::filesystem::copy_file(entry.path(), temp.path() + "/pkg/resources/" +
                                                             entry.path().filename().string());
            }
        }
        engine::Package::Open(temp.path() + "/pkg");
        engine::Preferences::OpenShared(temp.path() + "/data");
        // The store is shared, so values left by earlier code are removed before a test reads its
        // first preference.
        engine::Preferences::Shared().DeleteAll();
        Fresh();
        // Counts quit requests instead of ending the frame loop, which would stop the test's own
        // frames.
        DownloadUI::quitAction() = [this] { ++quits; };
        PanelTemplate::startupFailed() = [this](const std::string& message) {
            failures.push_back(message);
        };
    }
    ~ChoicesTest() override {
        // The scene goes first, while the package, the preferences and the registry are still
        // there for components that need them as they are destroyed.
        engine::Runtime::Reset();
        engine::Preferences::Shared().DeleteAll();
        Fresh();
        engine::Package::Close();
        engine::ComponentRegistry::Clear();
        // Both handlers captured this fixture and must not outlive it: quitting goes back to the
        // frame loop, and the failure handler is emptied.
        DownloadUI::quitAction() = [] { engine::FrameLoop::Quit(); };
        PanelTemplate::startupFailed() = {};
    }

    // Clears state held in statics and singletons, which would otherwise carry over from one test
    // to the next. It runs at both ends of a test and touches no member of the fixture.
    static void Fresh() {
        NetConst::Reset();
        VersionMgr::ResetStatics();
        DownloadUI::Reset();
        engine::Resources::ClearCache();
        DramSel::CarvoskRuntime::PathUtil::ResetInstance();
        DebugMgrCacheWipe::SetSlot({});
    }

    // The overlay with the update screen under "UIMain"; returns "UIMain".
    engine::Transform& BuildOverlay() {
        // The member keeps the root object, and the canvas and UIMain hang below it as children.
        // The raw uiMain pointer and the returned reference are good only as long as those objects
        // live.
        overlay = engine::SceneObject::Create("OverlayCamera");
        auto canvas = engine::SceneObject::Create("Overlay");
        canvas->set_tag("OverlayCanvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->transform()->SetParent(overlay->transform(), false);
        auto main = engine::SceneObject::Create("UIMain");
        main->AddComponent<engine::RectTransform>();
        main->transform()->SetParent(canvas->transform(), false);
        update_screen_test::AddUpdateScreen(*main);
        uiMain = main.get();
        return *main->transform();
    }

    // A packaged file (the path index is made anew).
    void Packaged(const std::string& relative, const std::string& content) {
        temp.Write("pkg/assets/" + relative, content);
        ResetPaths();
    }
    std::string DataFile(const std::string& relative, const std::string& content) {
        const std::string path = temp.Write("data/files/" + relative, content);
        ResetPaths();
        return path;
    }
    // Only puts the path together and creates nothing, so a test can use it to look for a file
    // that the code under test should write or delete.
    std::string DataPath(const std::string& relative) const {
        return temp.path() + "/data/files/" + relative;
    }

    // The update system with the groups given (name -> extra JSON members of its settings).
    Carvosk* WakeGroups(const std::vector<std::pair<std::string, std::string>>& groups) {
        // Collects the quoted asset paths for a JSON array. For groups A and B, the first adds its
        // path with just an opening quote, the second puts a comma before it.
        std::string list;
        for (const auto& [name, members] : groups) {
            list += (list.empty() ? "\"" : ", \"") + std::string("Assets/Resources/Groups/") +
                    name + ".asset\"";
            // Empty members add no comma, which keeps the JSON valid; the member text
            // "isMajorRes": false for PAINTING gives {"groupName": "PAINTING", "isMajorRes":
            // false}. Names and members are inserted unescaped.
            temp.Write(
                "pkg/resources/Groups/" + name + ".asset",
                "{\"groupName\": \"" + name + "\"" + (members.empty() ? "" : ", " + members) + "}");
        }
        temp.Write("pkg/resources/CKCaches/SaveData.asset",
                   "{\"packDataPathArr\": [" + list + "]}");
        // Assets loaded before these writes may still be cached, so the cache is dropped before
        // the component is added and looks for its settings.
        engine::Resources::ClearCache();
        auto object = engine::SceneObject::Create("Carvosk");
        return object->AddComponent<Carvosk>();
    }
    // Needs WakeGroups first, since it asks the Carvosk instance made there.
    static std::shared_ptr<DownloadMgr> Group(const std::string& name) {
        return Carvosk::Inst()->GetGroupMgr(name);
    }
    // A version manager holding these version entries (group name -> entry).
    VersionMgr* Versions(const std::map<std::string, std::string>& entries) {
        auto object = engine::SceneObject::Create("GameMain");
        auto* versions = object->AddComponent<VersionMgr>();
        // Set after the component is added, so nothing it does on being added can overwrite the
        // entries.
        versions->groupVerDict = entries;
        return versions;
    }

    // Fires the click event directly, without a touch or raycast, so it works even when something
    // else covers the button.
    static void Click(engine::Button& button) { button.onClick()->Invoke(); }
    static engine::Transform* Under(engine::SceneObject& root, const std::string& path) {
        return root.transform()->Find(path);
    }
    template <class T>
    static T* Find(engine::SceneObject& root, const std::string& path) {
        // A missing path gives null instead of a crash, so a test can assert on the result.
        engine::Transform* found = root.transform()->Find(path);
        return found ? found->sceneObject()->GetComponent<T>() : nullptr;
    }
    // Keeps the order and the duplicates of the engine log's lines at exactly this level, for
    // tests that compare the whole list; Has only tells whether a line occurs.
    std::vector<std::string> Texts(const std::string& level) const {
        std::vector<std::string> found;
        for (const auto& line : lines) {
            if (line.log == "engine" && line.level == level) {
                found.push_back(line.text);
            }
        }
        return found;
    }
    bool Has(const std::string& level, const std::string& text) const {
        return Logged("engine", level, text);
    }
    static std::string Read(const std::string& path) {
        // Binary mode leaves line ends untouched. A file that cannot be opened gives an empty
        // string, the same as an empty file.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static std::string Pref(const std::string& key) {
        return engine::Preferences::Shared().GetString(key);
    }

    std::shared_ptr<engine::SceneObject> overlay;
    engine::SceneObject* uiMain = nullptr;
    int quits = 0;
    std::vector<std::string> failures;
};

}  // namespace choices_test

namespace choices_test {

// The block of docs/choices.md that opens with "```<tag>".
inline std::string DocExample(const std::string& tag) {
    std::ifstream in(CHOICES_DOC);
    std::stringstream page;
    page << in.rdbuf();
    const std::string text = page.str();
    // The line break belongs to the search text, so a tag that is only the beginning of a longer
    // one does not match.
    const std::string open = "```" + tag + "\n";
    const size_t start = text.find(open);
    if (start == std::string::npos) {
        return {};
    }
    // The search starts behind the opening line, or it would find that line's own backticks. With
    // a four-letter tag the opening is 8 characters: found at 100 and closed at 150, the block
    // starts at 108 and has 150 - 100 - 8 = 42 characters, its last line break included. Without a
    // closing fence the rest of the page is returned.
    const size_t end = text.find("```", start + open.size());
    return text.substr(start + open.size(), end - start - open.size());
}

}  // namespace choices_test
