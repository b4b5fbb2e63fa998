/*
 * Receives download reports as text and turns them into hub calls. ReceiveTextMessage picks a
 * handler by name; the handler logs the raw text, parses it into a message struct and passes the
 * fields to DrDownloadEvent. Logging comes before parsing, so a malformed text can still be seen
 * in the log.
 */
#include "host/sdk/download/DrDownloadCallback.h"

#include <sstream>
#include <thread>

#include "host/sdk/download/DownloadMessages.h"
#include "host/sdk/download/DrDownloadEvent.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace DRDownloadCore {
namespace {

void LogMessage(const char* method, const std::string& text) {
    std::ostringstream line;
    line << "DrDownloadCallback " << method << ": " << text << " thread "
         << std::this_thread::get_id();
    engine::Log::Info(line.str());
}

// Ends any std::exception from the body in the log, so neither a parse failure nor an exception
// from a listener called in place travels back to the code delivering the message.
template <class F>
void Guarded(F&& body) {
    try {
        body();
    } catch (const std::exception& error) {
        engine::Log::Exception(error);
    }
}

}  // namespace

void DrDownloadCallback::Awake() {
    engine::Log::Info("DrDownloadCallback Awake: " + sceneObject()->name());
    engine::SceneObject::DontDestroyOnLoad(sceneObject());
}

void DrDownloadCallback::SingleTaskEnd(const std::string& text) {
    LogMessage("SingleTaskEnd", text);
    Guarded([&] {
        const auto m = ParseSingleTaskMessage(text);
        DrDownloadEvent::Instance().HandleSingleTask(m.result, m.filePath, m.size, m.md5, m.msg);
    });
}

void DrDownloadCallback::AllTaskEnd(const std::string& text) {
    LogMessage("AllTaskEnd", text);
    Guarded([&] {
        const auto m = ParseAllTaskMessage(text);
        DrDownloadEvent::Instance().HandleAllTask(m.result, m.msg);
    });
}

void DrDownloadCallback::Progress(const std::string& text) {
    LogMessage("Progress", text);
    Guarded([&] {
        const auto m = ParseProgressMessage(text);
        DrDownloadEvent::Instance().HandleProgress(m.currentOffset, m.totalCount,
                                                   m.completedCount, m.failedCount, m.speed);
    });
}

// True means the name was recognised, even if the text then failed to parse, since the handler has
// already logged that failure. False means the name matched no handler.
bool DrDownloadCallback::ReceiveTextMessage(std::string_view method, const std::string& text) {
    if (method == "SingleTaskEnd") {
        SingleTaskEnd(text);
    } else if (method == "AllTaskEnd") {
        AllTaskEnd(text);
    } else if (method == "Progress") {
        Progress(text);
    } else {
        return false;
    }
    return true;
}

}  // namespace DRDownloadCore
