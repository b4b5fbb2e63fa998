// The version manager of the start scene: the state that the update system, the SDK bridges and
// the scripts read from it (the group version entries of the last version reply, the server
// time, the game's home page), the server-state query and a plain GET for the scripts, and the
// entry through which the update system's retry dialogs start the check again; and start-up
// step 3, the version check: the version query with its attempts, time-outs and proxy gateways,
// the take-over of the reply, the start-up update of the resource groups with its dialogs, and
// the check of the manifest bundle "dependencies". Main thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/callbacks/CallbackTypes.h"
#include "host/patch/version/VersionCallbacks.h"
#include "platform/core/Callback.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace engine {
class WebRequest;
}
class VersionConn;
namespace DramSel::CarvoskRuntime {
enum class CHECK_UPDATE_ERROR : int;
}

class VersionMgr : public engine::Component {
public:
    static constexpr const char* kTypeName = "VersionMgr";
    // How long a server-state request may take before it ends as an error.
    static constexpr std::chrono::milliseconds kServerStateTimeout{15000};

    // Results of the server-state query; read-write for the scripts.
    static inline int32_t ERROR = -1;
    static inline int32_t OK = 0;
    static inline int32_t SERVER_MAINTAIN = 1;
    static inline int32_t NO_SERVERS = 2;
    // The game's home page: the edition's (read from the package on first use) until a version
    // reply names another.
    static std::string& GAME_HOME_PAGE();
    // The static members back to their initial values; the home page is read anew (tests).
    static void ResetStatics();

    static VersionMgr* Inst() { return _inst; }

    static constexpr int32_t MIN_CONNECT_TIMEOUT = 3;
    static constexpr int32_t MAX_CONNECT_TIMEOUT = 6;
    // Seconds one-shot fetch for the scripts may take.
    static constexpr double kFetchVersionTimeout = 4.0;
    static constexpr int kQueryAttempts = 3;
    // The data directory's record of the gateway state.
    static constexpr const char* kGatewayStateFile = "version-s.txt";
    using FetchVersionCallback = callbacks::System_Action_System_Version;

    // The "$" entries of the last version reply; none before one was taken over.
    std::optional<std::vector<std::string>> hashStrings;
    // The check's completion, stored by Init once the check driver runs there.
    engine::Callback<void()> _updateCompleteFunc;
    int32_t timestamp = 0;  // server time of the reply
    int32_t monday0oclockTimestamp = 0;
    // Seconds since the application started, rounded up, when the reply was taken over.
    int32_t realStartUpTimeWhenSetServerTime = 0;
    // Group name to the group's "$" entry.
    std::map<std::string, std::string> groupVerDict;

    // Registers the first instance as Inst, warns about any later one, and reads the edition's
    // settings on first use (a missing or malformed asset fails the wake with its name).
    void Awake() override;
    void OnDestroy() override;

    // Start-up step 3: shows the update screen and runs the check (or skips it when no main
    // group ships its version file and hash list); next starts step 4.
    void Init(engine::Callback<void()> next);
    // The back key acts as the close button of the update screen's dialog while it shows.
    void BackPress();
    int backPressCount() const { return back_press_count_; }
    void DestroyUI();

    // The check's fields.
    bool _updateComplete = false;
    bool proxyEnable = true;
    bool useProxy = false;
    int32_t proxyIndex = 0;
    int32_t connectTimeOut = MIN_CONNECT_TIMEOUT;

    // The version query task: up to three attempts; a decoded reply is taken over.
    engine::Routine RequestVersion();
    // One-shot query of the first gateway; the callback gets the first entry's version.
    void FetchVersion(FetchVersionCallback callback);
    std::string GetChannelId() const;
    void SetUseProxy(bool value);
    bool OnProxyUsing() const;
    std::string GetProxyHost() const;
    int32_t GetProxyPort() const;
    // Writes the gateway state to "version-s.txt" (through a temporary file) when a group's
    // switch-package flag is set; a write error is logged.
    void WriteGatewayState();
    void SetSwitchPackageFlag();
    void SetGroupVerDict(const std::vector<std::string>& entries);
    // The update screen's dialog with quit-on-cancel set.
    void DisplayDialog(const std::string& content, callbacks::System_Action_bool callback);
    void RequestUIForUpdateF(const std::string& groupName, const std::string& filePath,
                             bool isShowDialog);
    void RequestUIForUpdateD(const std::string& groupName, bool isShowDialog);

    // The texts of the start-up update's questions (tests, and the size question).
    static std::string SizeQuestionText(int64_t totalBytes, int64_t majorBytes);

    // Starts CheckUpdate(_updateCompleteFunc) as a new task on this component at every call; a
    // check that is running goes on.
    void StartCheck();
    // The version check task.
    engine::Routine CheckUpdate(engine::Callback<void()> onUpdated);
    // The group's entry, or none.
    std::optional<std::string> GetGroupVerStr(const std::string& groupName) const;
    // The group has an entry that is not empty.
    bool IsGroupHasVer(const std::string& groupName) const;
    // Keeps in hashStrings only the entries that begin with "$", in order.
    void ModifyHashStringArrayToOld();

    // Asks the current gateway (NetConst) over HTTPS whether its servers are up, in a task on
    // this component; the callback gets one of the four results, once, in a later frame.
    void GetServerState(ServerStateCallback callback);
    // A plain GET of url in a task on this component; the callback gets (OK, body) or (ERROR,
    // error text), once, in a later frame.
    void WebRequest(std::string url, WebRequestCallback callback);

private:
    void TakeOver(const VersionConn& query);
    void OnHotfixError(DramSel::CarvoskRuntime::CHECK_UPDATE_ERROR code,
                       engine::Callback<void()> onUpdated);
    void StartDependenciesCheck(engine::Callback<void()> next);
    engine::Routine FetchVersionTask(FetchVersionCallback callback);
    engine::Routine ServerStateTask(ServerStateCallback callback);
    engine::Routine WebRequestTask(std::string url, WebRequestCallback callback);

    int back_press_count_ = 0;
    static inline VersionMgr* _inst = nullptr;
};
