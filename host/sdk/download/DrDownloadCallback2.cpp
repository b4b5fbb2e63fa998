/*
 * Takes the library's callbacks as typed Java arguments and passes them to the same hub handlers
 * that the text receiver uses, with no parsing in between. Invoke selects by method name and reads
 * arguments by position, so the indexes must follow the parameter order of the Java interface.
 * ShowLog alone bypasses the hub and writes its text to the log.
 */
#include "host/sdk/download/DrDownloadCallback2.h"

#include "host/sdk/download/DownloadTexts.h"
#include "host/sdk/download/DrDownloadEvent.h"
#include "platform/core/Log.h"

namespace DRDownloadCore {

using android::JavaArg;

DrDownloadCallback2::DrDownloadCallback2() : android::JavaProxy(kCallbackInterface) {}

android::JavaValue DrDownloadCallback2::Invoke(const std::string& method,
                                               const android::JavaArgs& args) {
    auto& hub = DrDownloadEvent::Instance();
    if (method == "SingleTaskEnd") {
        hub.HandleSingleTask(JavaArg<int32_t>(args, 0, "SingleTaskEnd"),
                             JavaArg<std::string>(args, 1, "SingleTaskEnd"),
                             JavaArg<int64_t>(args, 2, "SingleTaskEnd"),
                             JavaArg<std::string>(args, 3, "SingleTaskEnd"),
                             JavaArg<std::string>(args, 4, "SingleTaskEnd"));
    } else if (method == "AllTaskEnd") {
        hub.HandleAllTask(JavaArg<int32_t>(args, 0, "AllTaskEnd"),
                          JavaArg<std::string>(args, 1, "AllTaskEnd"));
    } else if (method == "Progress") {
        hub.HandleProgress(JavaArg<int64_t>(args, 0, "Progress"),
                           JavaArg<int32_t>(args, 1, "Progress"),
                           JavaArg<int32_t>(args, 2, "Progress"),
                           JavaArg<int32_t>(args, 3, "Progress"),
                           JavaArg<std::string>(args, 4, "Progress"));
    } else if (method == "ShowLog") {
        engine::Log::Info(JavaArg<std::string>(args, 0, "ShowLog"));
    } else {
        // An unknown name raises the error Java uses for a method without an implementation, so a
        // mismatch with the interface is not mistaken for a handled report.
        throw android::JavaException("java.lang.AbstractMethodError", method);
    }
    return {};
}

}  // namespace DRDownloadCore
