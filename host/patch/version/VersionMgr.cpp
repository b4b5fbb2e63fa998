/*
 * Keeps the registered manager instance and the lazily read home page, answers lookups in the
 * group version entries, and runs two web requests as routines. ServerStateTask and WebRequestTask
 * share one path: SendGet starts the request, the routine yields it until it is done, AnswerOf
 * turns it into a flag and a text, and the callback gets a result code. A request that cannot
 * start skips the yield and reports ERROR through the same callback.
 */
#include "host/patch/version/VersionMgr.h"

#include <exception>
#include <utility>

#include "host/patch/version/EditionSettings.h"
#include "host/patch/version/NetConst.h"
#include "host/patch/version/ServerStateScan.h"
#include "host/patch/version/VersionTexts.h"
#include "platform/core/Log.h"
#include "platform/net/WebRequest.h"

namespace {

// An empty slot means not read yet, which differs from a home page that is an empty string.
std::optional<std::string>& HomePageSlot() {
    static std::optional<std::string> page;
    return page;
}

// A GET sent now, or null with the reason logged and kept in failure when it cannot start.
std::shared_ptr<engine::WebRequest> SendGet(std::string url, std::chrono::milliseconds timeout,
                                            std::string& failure) {
    try {
        auto request = engine::WebRequest::Get(std::move(url));
        request->options().timeout = timeout;
        request->Send();
        return request;
    } catch (const std::exception& error) {
        failure = error.what();
        engine::Log::Error(failure);
        return nullptr;
    }
}

struct Answer {
    bool ok = false;
    std::string text;  // the body, or the error text
};

// A connection error, an error status or a body that could not be kept is an error, whose text
// goes to the log.
Answer AnswerOf(const engine::WebRequest& request) {
    // Both branches copy the text out, so the answer stays usable after the request is dropped.
    if (request.result().succeeded()) {
        return {true, request.text()};
    }
    engine::Log::Error(request.error());
    return {false, request.error()};
}

}  // namespace

// If reading the settings raises, the slot stays empty and the next call tries again. The
// reference points into the slot, so it must not be kept across ResetStatics.
std::string& VersionMgr::GAME_HOME_PAGE() {
    auto& page = HomePageSlot();
    if (!page) {
        page = EditionSettings::FromPackage().gameHomePage;
    }
    return *page;
}

void VersionMgr::ResetStatics() {
    // Destroys the stored page, so the next GAME_HOME_PAGE reads the package again. The registered
    // instance is not reset here.
    HomePageSlot().reset();
    ERROR = -1;
    OK = 0;
    SERVER_MAINTAIN = 1;
    NO_SERVERS = 2;
}

void VersionMgr::Awake() {
    if (_inst != nullptr) {
        engine::Log::Warning(version_texts::kVersionMgrSingleton);
        return;
    }
    _inst = this;
    GAME_HOME_PAGE();
}

void VersionMgr::OnDestroy() {
    // A surplus instance that Awake turned away must not unregister the first one when it is
    // destroyed.
    if (_inst == this) {
        _inst = nullptr;
    }
}

void VersionMgr::StartCheck() {
    StartRoutine(CheckUpdate(_updateCompleteFunc));
}

// No value means the group is unknown, while an empty string means it is known with an empty
// entry; IsGroupHasVer treats both as having no version.
std::optional<std::string> VersionMgr::GetGroupVerStr(const std::string& groupName) const {
    auto it = groupVerDict.find(groupName);
    if (it == groupVerDict.end()) {
        return std::nullopt;
    }
    return it->second;
}

bool VersionMgr::IsGroupHasVer(const std::string& groupName) const {
    auto entry = GetGroupVerStr(groupName);
    return entry && !entry->empty();
}

void VersionMgr::ModifyHashStringArrayToOld() {
    // No entries yet: nothing to keep (and nothing to fail on).
    if (!hashStrings) {
        return;
    }
    std::vector<std::string> kept;
    for (auto& entry : *hashStrings) {
        if (entry.starts_with("$")) {
            // Moving the strings out is fine because the old list is replaced as a whole below.
            // {"$a", "l-b", "$c"} becomes {"$a", "$c"}; a list without "$" entries becomes empty
            // but stays set.
            kept.push_back(std::move(entry));
        }
    }
    hashStrings = std::move(kept);
}

void VersionMgr::GetServerState(ServerStateCallback callback) {
    StartRoutine(ServerStateTask(std::move(callback)));
}

void VersionMgr::WebRequest(std::string url, WebRequestCallback callback) {
    StartRoutine(WebRequestTask(std::move(url), std::move(callback)));
}

// Takes the callback by value so that it lives in the routine's own frame; a reference could
// dangle once the routine has yielded.
engine::Routine VersionMgr::ServerStateTask(ServerStateCallback callback) {
    // The address needs the gateway settings, whose first use can fail.
    std::string url;
    std::string failure;
    try {
        url = NetConst::GetServerStateUrl();
    } catch (const std::exception& error) {
        engine::Log::Error(error.what());
    }
    // An empty address, including one left by the exception above, skips the request. The failure
    // text goes no further than the log, as this callback takes only a code.
    auto request = url.empty() ? nullptr : SendGet(url, kServerStateTimeout, failure);
    if (!request) {
        callback.Invoke(ERROR);
        co_return;
    }
    co_yield request;
    const Answer answer = AnswerOf(*request);
    request.reset();
    // Starts as ERROR, so a failed request and a body equal to kUndefinedCmd both report it
    // without being scanned.
    int32_t result = ERROR;
    if (answer.ok && answer.text != version_texts::kUndefinedCmd) {
        // The result codes are read at this moment, so values changed by scripts apply. With the
        // initial ones, no state found gives 2, all in maintenance 1, and running 0.
        switch (ScanServerStates(answer.text)) {
            case ServerStateScan::NoState:
                result = NO_SERVERS;
                break;
            case ServerStateScan::AllMaintain:
                result = SERVER_MAINTAIN;
                break;
            case ServerStateScan::Running:
                result = OK;
                break;
        }
    }
    callback.Invoke(result);
}

engine::Routine VersionMgr::WebRequestTask(std::string url, WebRequestCallback callback) {
    std::string failure;
    // The empty braces pass a zero timeout; kServerStateTimeout applies only to the server-state
    // query.
    auto request = SendGet(std::move(url), {}, failure);
    if (!request) {
        callback.Invoke(ERROR, failure);
        co_return;
    }
    co_yield request;
    Answer answer = AnswerOf(*request);
    // Gives up this routine's hold on the request before the callback runs, which may take long or
    // start another request.
    request.reset();
    callback.Invoke(answer.ok ? OK : ERROR, std::move(answer.text));
}
