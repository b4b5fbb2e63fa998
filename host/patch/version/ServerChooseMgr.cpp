/*
 * Shows a start-up panel for picking a server from a packaged list and a saved one, then points
 * the version query's first gateway at the choice. Awake finds out whether the package has a list;
 * Init either goes on at once or opens the panel, and start-up then resumes through Continue.
 * FillServerList builds the entries so that serverInfoList and serverBtnList share one index.
 * Adding and deleting change saveInfoList, store it and fill the list again. Switching to another
 * server needs a confirmation, because it deletes the cached version.
 */
#include "host/patch/version/ServerChooseMgr.h"

#include <algorithm>

#include "host/patch/groups/Carvosk.h"
#include "host/patch/ui/DownloadUI.h"
#include "host/patch/ui/FileRecordPanel.h"
#include "host/patch/ui/PanelTemplate.h"
#include "host/patch/version/NetConst.h"
#include "host/patch/version/TextFormat.h"
#include "host/shell/paths/PathMgr.h"
#include "platform/assets/Preferences.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

namespace texts = server_choose_texts;
using DramSel::CarvoskRuntime::Carvosk;

namespace {

using Action = engine::Callback<void()>;

// Turns a missing instance into an exception that names the cause, so callers can use the
// reference without a check of their own.
Carvosk& UpdateSystem() {
    Carvosk* carvosk = Carvosk::Inst();
    if (carvosk == nullptr) {
        throw engine::NullReferenceError(
            "ServerChooseMgr: the update system's instance (Carvosk) is missing");
    }
    return *carvosk;
}

// A part without a Button gets one added, so the panel template may leave the component out.
engine::Button& ButtonOf(engine::Transform& root, const char* path) {
    engine::SceneObject* object =
        PanelTemplate::Part(root, path, texts::kChoosePanel).sceneObject();
    if (auto* button = object->GetComponent<engine::Button>()) {
        return *button;
    }
    return *object->AddComponent<engine::Button>();
}

// A click handler calling a member of the chooser while it lives.
template <class M>
Action OnClick(ServerChooseMgr* self, M method) {
    // The listener may outlast the chooser, so it holds a weak handle; a captured raw pointer
    // would dangle once the chooser is destroyed.
    const WeakRef<ServerChooseMgr> handle(self);
    return Action::FromFunctor(
        [handle, method] {
            if (ServerChooseMgr* chooser = handle.get()) {
                (chooser->*method)();
            }
        },
        self);
}

}  // namespace

void ServerChooseMgr::Awake() {
    _inst = this;
    // Init branches on this flag, so Awake has to run before it.
    isGatewayPackage = PathMgr::FileExists(PathMgr::getStreamingAsset(configName));
    // Before the start-up chain runs, so the version query sends this package's state.
    NetConst::InitGatewayState();
}

void ServerChooseMgr::OnDestroy() {
    // Another chooser may have taken over _inst in its own Awake; clearing it unconditionally
    // would hide that one.
    if (_inst == this) {
        _inst = nullptr;
    }
}

// Without a packaged list the callback runs inside this call, so the caller must be ready for it
// before Init returns. Otherwise it is kept until Continue.
void ServerChooseMgr::Init(Action onUpdated) {
    actionCallback = std::move(onUpdated);
    if (!isGatewayPackage) {
        actionCallback.Invoke();
        return;
    }
    try {
        OpenChooser();
    } catch (const PanelMissingError&) {
        // Reported as a failed start-up step already; nothing can be chosen, so start-up waits.
    }
}

void ServerChooseMgr::OpenChooser() {
    auto made = PanelTemplate::Open(texts::kChoosePanel);
    made->transform()->SetAsFirstSibling();
    // The members are set before FillServerList runs, because it reaches the panel, the content
    // and the entry template only through them.
    panel = made;
    engine::Transform& root = *made->transform();
    serverContent =
        engine::HandleOf(&PanelTemplate::Part(root, texts::kContent, texts::kChoosePanel));
    itemTpl = engine::HandleOf(&PanelTemplate::Part(root, texts::kItemTpl, texts::kChoosePanel));
    sureBtn = engine::HandleOf(&ButtonOf(root, texts::kSureBtn));
    delBtn = engine::HandleOf(&ButtonOf(root, texts::kDelBtn));
    addBtn = engine::HandleOf(&ButtonOf(root, texts::kAddBtn));
    fileRecordBtn = engine::HandleOf(&ButtonOf(root, texts::kFileRecordBtn));
    // Loaded before the fill, which looks for this title to preselect an entry. It is empty when
    // no choice has been saved yet.
    preSelectTitle = engine::Preferences::Shared().GetString(LAST_SERVER_TITLE_KEY, "");
    FillServerList();
    // The listeners are added here and not in FillServerList, which runs again after every
    // addition or deletion and would otherwise register them twice.
    sureBtn->onClick()->AddListener(OnClick(this, &ServerChooseMgr::OnSureClick));
    addBtn->onClick()->AddListener(OnClick(this, &ServerChooseMgr::OnAddClick));
    delBtn->onClick()->AddListener(OnClick(this, &ServerChooseMgr::OnDelClick));
    fileRecordBtn->onClick()->AddListener(
        Action::FromFunctor([] { DramSel::CarvoskRuntime::FileRecordPanel::Open(); }, this));
}

std::vector<ServerInfo> ServerChooseMgr::ReadInstallList() const {
    std::vector<ServerInfo> entries;
    for (const std::string& line : PathMgr::ReadAllLines(PathMgr::getStreamingAsset(configName))) {
        // A line that gives no entry is skipped, so it costs one server and not the whole list.
        if (auto entry = ServerInfoLine::FromInstallLine(line)) {
            entries.push_back(std::move(*entry));
        }
    }
    return entries;
}

// Rebuilds both lists and all the toggles from the stored data instead of patching them.
// saveInfoList is read back from the preferences, so a caller that has changed it must call
// SaveServerList first or the change is lost.
void ServerChooseMgr::FillServerList() {
    engine::SceneObject* shown = panel.get();
    engine::Transform* content = serverContent.get();
    engine::Transform* tpl = itemTpl.get();
    if (shown == nullptr || content == nullptr || tpl == nullptr) {
        throw engine::NullReferenceError("ServerChooseMgr: the chooser panel is gone");
    }
    shown->SetActive(true);
    // DestroyImmediate removes a child at once and shifts the later ones down. Going from the last
    // to the first keeps the remaining indexes right; counting up would skip children.
    for (int i = content->childCount() - 1; i >= 0; --i) {
        engine::Object::DestroyImmediate(content->GetChild(i)->sceneObject());
    }
    saveInfoList =
        ServerInfoLine::FromSavedText(engine::Preferences::Shared().GetString(SERVER_SAVE_KEY, ""));
    serverInfoList = ReadInstallList();
    // Packaged entries come first and saved ones follow: with 3 packaged and 2 saved, index 3 is
    // the first saved entry. The toggles below are made in this same order.
    serverInfoList.insert(serverInfoList.end(), saveInfoList.begin(), saveInfoList.end());
    serverBtnList.clear();
    // The entries form one exclusive group: the content's toggle group, when it carries one.
    engine::ToggleGroup* group = content->sceneObject()->GetComponent<engine::ToggleGroup>();
    for (const ServerInfo& entry : serverInfoList) {
        auto item = engine::SceneObject::Instantiate(*tpl->sceneObject(), content, false);
        PanelTemplate::Part<engine::Text>(*item->transform(), texts::kItemName, texts::kItemTpl,
                                          "Text")
            .set_text(entry.serverName);
        engine::Toggle* toggle = item->GetComponent<engine::Toggle>();
        if (toggle == nullptr) {
            PanelTemplate::Fail(std::string(texts::kChoosePanel) + ": the entry template \"" +
                                texts::kItemTpl + "\" has no Toggle");
        }
        // Each copy starts switched off, whatever the template's own state, and without a change
        // event; the one selection is made after the loop.
        toggle->SetIsOnWithoutNotify(false);
        if (group != nullptr) {
            toggle->set_group(group);
        }
        serverBtnList.push_back(engine::HandleOf(toggle));
    }
    if (!serverBtnList.empty()) {
        const int last = LastChoiceIndex();
        // When the saved title matches no entry, LastChoiceIndex gives -1 and the first entry is
        // switched on instead.
        serverBtnList[static_cast<size_t>(last >= 0 ? last : 0)]->set_isOn(true);
    }
}

// The result also indexes serverInfoList, as both lists are filled in step. A destroyed toggle
// counts as off, and if several are on, the last one is taken; -1 means none.
int ServerChooseMgr::SelectedIndex() const {
    int selected = -1;
    for (size_t i = 0; i < serverBtnList.size(); ++i) {
        const engine::Toggle* toggle = serverBtnList[i].get();
        if (toggle != nullptr && toggle->isOn()) {
            selected = static_cast<int>(i);
        }
    }
    return selected;
}

// Entries are recognised by title alone, so of two with the same name the first is found. The
// result is -1 when the title is not in the list, for example after that entry was deleted.
int ServerChooseMgr::LastChoiceIndex() const {
    const auto found =
        std::find_if(serverInfoList.begin(), serverInfoList.end(),
                     [&](const ServerInfo& e) { return e.serverName == preSelectTitle; });
    return found == serverInfoList.end() ? -1 : static_cast<int>(found - serverInfoList.begin());
}

void ServerChooseMgr::OnSureClick() {
    const int selected = SelectedIndex();
    if (selected < 0 && !serverInfoList.empty()) {
        return;  // nothing chosen (a template whose toggles can all be off)
    }
    // Keeping the last server goes straight on: selected 2 with last 2 needs no question. Selected
    // 0 with last -1 does ask, so a first choice is confirmed too. With an empty list ApplyChoice
    // changes nothing and start-up goes on with the gateway already set.
    if (selected == LastChoiceIndex() || serverInfoList.empty()) {
        ApplyChoice();
        Continue();
        return;
    }
    ConfirmSwitch(selected);
}

void ServerChooseMgr::ConfirmSwitch(int selected) {
    const std::string content =
        FormatText(texts::kSwitchDialog, serverInfoList[static_cast<size_t>(selected)].serverName,
                   preSelectTitle);
    // The answer may come after the chooser is gone or the list has been refilled with fewer
    // entries, so the callback holds a weak handle and tests the index again before using it.
    const WeakRef<ServerChooseMgr> self(this);
    DownloadUI::Inst().DisplayDialog(
        content,
        DownloadUI::AnswerCallback::FromFunctor(
            [self, selected](bool confirmed) {
                ServerChooseMgr* chooser = self.get();
                if (chooser == nullptr ||
                    static_cast<size_t>(selected) >= chooser->serverInfoList.size()) {
                    return;
                }
                if (!confirmed) {
                    // A refusal switches the last used server back on. If there is none, the
                    // toggles stay as they are and the panel remains open.
                    const int last = chooser->LastChoiceIndex();
                    if (last >= 0 && static_cast<size_t>(last) < chooser->serverBtnList.size()) {
                        if (engine::Toggle* toggle =
                                chooser->serverBtnList[static_cast<size_t>(last)].get()) {
                            toggle->set_isOn(true);
                        }
                    }
                    return;
                }
                // A failed deletion leaves here before the title is saved; the chooser stays.
                UpdateSystem().DeleteCacheVersion();
                engine::Preferences& store = engine::Preferences::Shared();
                store.SetString(LAST_SERVER_TITLE_KEY,
                                chooser->serverInfoList[static_cast<size_t>(selected)].serverName);
                store.Save();
                // The gateway has to be in place before Continue, which sets off the rest of
                // start-up.
                chooser->ApplyChoice();
                chooser->Continue();
            },
            this),
        false);
}

// Goes by the toggles that are on, not by an index handed in. With none on, the gateway keeps its
// present values; with several, the last one's host and port stand, in line with SelectedIndex.
void ServerChooseMgr::ApplyChoice() {
    for (size_t i = 0; i < serverBtnList.size() && i < serverInfoList.size(); ++i) {
        const engine::Toggle* toggle = serverBtnList[i].get();
        if (toggle == nullptr || !toggle->isOn()) {
            continue;
        }
        const ServerInfo& entry = serverInfoList[i];
        NetConst::INIT_GATEWAY_HOST() = entry.host;
        NetConst::INIT_GATEWAY_PORT() = entry.port;
        engine::Log::Info(texts::kChosen + entry.serverName);
        // The update system's CDN list is replaced only for an entry that asks for it; for others
        // it is left as it was.
        if (entry.CheckNeedFixCDN()) {
            UpdateSystem().SetCdnUrlList(entry.GetCDNServers());
        }
        curSelectIndex = static_cast<int>(i);
    }
}

void ServerChooseMgr::Continue() {
    // The local copy keeps the callback alive while it runs, even if the steps it starts destroy
    // this chooser or give it a new callback. No member is touched after the call, for the same
    // reason.
    const Action next = actionCallback;
    if (engine::SceneObject* shown = panel.get()) {
        engine::Object::DestroyImmediate(shown);
    }
    panel.reset();
    next.Invoke();
}

// Only saved entries can be removed. For a packaged one the name is normally not found in
// saveInfoList, so the list is stored unchanged and the panel is filled again with the same
// entries. Filling also moves the selection back to the last used server or, without one, to the
// first entry.
void ServerChooseMgr::OnDelClick() {
    const int selected = SelectedIndex();
    if (selected < 0) {
        return;  // nothing chosen
    }
    const std::string name = serverInfoList[static_cast<size_t>(selected)].serverName;
    const auto saved = std::find_if(saveInfoList.begin(), saveInfoList.end(),
                                    [&](const ServerInfo& e) { return e.serverName == name; });
    if (saved != saveInfoList.end()) {
        saveInfoList.erase(saved);
    }
    SaveServerList();
    FillServerList();
}

void ServerChooseMgr::SaveServerList() const {
    engine::Preferences& store = engine::Preferences::Shared();
    // The whole list is stored as one text, so each save replaces the previous one completely.
    store.SetString(SERVER_SAVE_KEY, ServerInfoLine::ToSavedText(saveInfoList));
    store.Save();
}

void ServerChooseMgr::OnAddClick() {
    auto made = PanelTemplate::Open(texts::kAddPanel);
    made->transform()->SetAsLastSibling();
    addPanel = made;
    engine::Transform& root = *made->transform();
    // The results are not used: looking the fields up now brings out a problem with the template
    // when the panel opens, not after the user has typed everything in.
    for (const char* field :
         {texts::kAddTitle, texts::kAddServer, texts::kAddPort, texts::kAddResource}) {
        PanelTemplate::Part<engine::InputField>(root, field, texts::kAddPanel, "InputField");
    }
    PanelTemplate::Part<engine::Button>(root, texts::kAddConfirm, texts::kAddPanel, "Button")
        .onClick()
        ->AddListener(OnClick(this, &ServerChooseMgr::OnAddConfirm));
    // Cancel closes the very panel it was made for, whatever addPanel refers to by then. The weak
    // handle makes it do nothing if that panel has already gone.
    const WeakRef<engine::SceneObject> added(made.get());
    PanelTemplate::Part<engine::Button>(root, texts::kAddCancel, texts::kAddPanel, "Button")
        .onClick()
        ->AddListener(Action::FromFunctor(
            [added] {
                if (engine::SceneObject* object = added.get()) {
                    engine::Object::DestroyImmediate(object);
                }
            },
            this));
}

// Stores a new entry only when all four fields are usable. On an empty text or an unusable port it
// returns with the panel still open, so the input can be corrected and confirmed again.
void ServerChooseMgr::OnAddConfirm() {
    engine::SceneObject* object = addPanel.get();
    if (object == nullptr) {
        return;
    }
    engine::Transform& root = *object->transform();
    const auto text = [&](const char* field) {
        return PanelTemplate::Part<engine::InputField>(root, field, texts::kAddPanel, "InputField")
            .text();
    };
    const std::string title = text(texts::kAddTitle);
    const std::string server = text(texts::kAddServer);
    const std::string resource = text(texts::kAddResource);
    const std::optional<int32_t> port = ServerInfoLine::ParsePort(text(texts::kAddPort));
    // A port that cannot be parsed gives none, while zero and negative numbers do parse and are
    // refused by the last test.
    if (title.empty() || server.empty() || resource.empty() || !port || *port <= 0) {
        return;
    }
    saveInfoList.emplace_back(title, server, *port, resource);
    // Saving comes before filling, because the fill reads the saved list back and would drop the
    // new entry otherwise.
    SaveServerList();
    FillServerList();
    // Destroyed last because `root` and the `text` helper refer into this object. If saving or
    // filling throws, the panel is still there with what was typed.
    engine::Object::DestroyImmediate(object);
    addPanel.reset();
}
