// The version manager of the start scene: the state that the update system, the SDK bridges and
// the scripts read from it (the group version entries of the last version reply, the server
// time, the game's home page), the server-state query and a plain GET for the scripts, and the
// entry through which the update system's retry dialogs start the check again. So far Init
// continues at once and the check task only logs its start; BackPress only counts. Main thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/patch/version/VersionCallbacks.h"
#include "platform/core/Callback.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace engine {
class WebRequest;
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

    void Init(engine::Callback<void()> next);
    // Closes the update screen's dialog when it shows; there is no update screen yet.
    void BackPress();
    int backPressCount() const { return back_press_count_; }

    // Starts CheckUpdate(_updateCompleteFunc) as a new task on this component at every call; a
    // check that is running goes on.
    void StartCheck();
    // The version check task; until the check driver is built it logs its start and ends.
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
    engine::Routine ServerStateTask(ServerStateCallback callback);
    engine::Routine WebRequestTask(std::string url, WebRequestCallback callback);

    int back_press_count_ = 0;
    static inline VersionMgr* _inst = nullptr;
};
