// The gateway chooser on the entry object. Waking, it notes whether the package is a gateway
// package (a "ServerInfo" list, the data folder's copy first) and reads the gateway state
// (NetConst::InitGatewayState). Init continues at once without the list; otherwise it shows the
// chooser (install-data entries, then the user's saved ones) and continues only after a
// confirmation, which sets the initial gateway and, for an entry that names one, the CDN list.
// Switching to another gateway than last time asks first and deletes every group's cached
// version file. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "host/patch/version/ServerChooseTexts.h"
#include "host/patch/version/ServerInfo.h"
#include "platform/core/Callback.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class Button;
class SceneObject;
class Toggle;
class Transform;
}  // namespace engine

class ServerChooseMgr : public engine::Component {
public:
    static constexpr const char* kTypeName = "ServerChooseMgr";
    static inline std::string SERVER_SAVE_KEY = server_choose_texts::kServerSaveKey;
    static inline const std::string LAST_SERVER_TITLE_KEY =
        server_choose_texts::kLastServerTitleKey;

    // The component that woke last; null once it is destroyed.
    static ServerChooseMgr* Inst() { return _inst; }

    void Awake() override;
    void OnDestroy() override;

    // Keeps the action; without the list calls it at once, otherwise opens the chooser (a
    // missing template or part is reported as a failed start-up step, and start-up waits).
    void Init(engine::Callback<void()> onUpdated);
    bool IsGatewayPackage() const { return isGatewayPackage; }

    // The chooser's operations, also those of its buttons.
    void FillServerList();
    // The index of the last toggle that is on, or -1.
    int SelectedIndex() const;
    // The first entry named preSelectTitle, or -1.
    int LastChoiceIndex() const;
    void OnSureClick();
    void OnDelClick();
    void OnAddClick();
    void ApplyChoice();
    void SaveServerList() const;

    std::string configName = server_choose_texts::kConfigName;
    bool isGatewayPackage = false;
    engine::Callback<void()> actionCallback;
    engine::Handle<engine::SceneObject> panel;
    engine::Handle<engine::Transform> serverContent;
    engine::Handle<engine::Transform> itemTpl;
    engine::Handle<engine::Button> sureBtn;
    engine::Handle<engine::Button> delBtn;
    engine::Handle<engine::Button> addBtn;
    engine::Handle<engine::Button> fileRecordBtn;
    engine::Handle<engine::SceneObject> addPanel;
    std::vector<ServerInfo> serverInfoList;
    std::vector<ServerInfo> saveInfoList;
    std::vector<engine::Handle<engine::Toggle>> serverBtnList;
    std::string preSelectTitle;
    int curSelectIndex = -1;

private:
    void OpenChooser();
    std::vector<ServerInfo> ReadInstallList() const;
    void Continue();
    void ConfirmSwitch(int selected);
    void OnAddConfirm();

    static inline ServerChooseMgr* _inst = nullptr;
};
