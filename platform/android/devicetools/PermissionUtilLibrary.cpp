/*
 * Answers the static calls of a permission class: checks read the engine's Permission state, and
 * each requested name gets its configured outcome within the call, written to that state if
 * granted and sent on as a text message.
 */
#include "platform/android/devicetools/PermissionUtilLibrary.h"

#include <memory>
#include <vector>

#include "platform/android/Java.h"
#include "platform/android/TextMessages.h"

namespace android::devicetools {
namespace {

class PermissionUtilClass : public SimulatedJavaClass {
public:
    explicit PermissionUtilClass(PermissionUtilSettings settings)
        : settings_(std::move(settings)) {}
    JavaValue CallStatic(const std::string& method, const JavaArgs& args) override {
        const char* name = method.c_str();
        if (method == "CheckPermissionGranted") {
            JavaArg<std::shared_ptr<JavaObject>>(args, 0, name);
            return Permission::HasUserAuthorizedPermission(JavaArg<std::string>(args, 1, name));
        }
        if (method == "ApplyPermission") {
            JavaArg<std::shared_ptr<JavaObject>>(args, 0, name);
            // A name given twice is answered twice, and an empty list sends nothing. The outcomes
            // are not returned to the caller.
            for (const std::string& permission : JavaArg<std::vector<std::string>>(args, 1, name)) {
                Answer(permission);
            }
            return {};
        }
        if (method == "getAppDetailSettingIntent") {
            JavaArg<std::shared_ptr<JavaObject>>(args, 0, name);
            return {};
        }
        return SimulatedJavaClass::CallStatic(method, args);
    }

private:
    void Answer(const std::string& permission) {
        auto listed = settings_.outcomes.find(permission);
        const PermissionOutcome outcome =
            listed != settings_.outcomes.end() ? listed->second : PermissionOutcome::Granted;
        const char* message = outcome == PermissionOutcome::Granted  ? "OnPermissionRequestResult"
                              : outcome == PermissionOutcome::Denied ? "OnPermissionReject"
                                                                     : "OnPermissionNeverRemind";
        // The state changes before the message goes out, so a receiver that responds with
        // CheckPermissionGranted sees the grant. The other two outcomes leave the state alone: a
        // permission granted earlier stays granted.
        if (outcome == PermissionOutcome::Granted) {
            Permission::SetGranted(permission, true);
        }
        TextMessages::Send(settings_.entryObject, message, permission);
    }

    // Const, so calls from several threads can read the outcomes without a lock.
    const PermissionUtilSettings settings_;
};

}  // namespace

void RegisterPermissionUtil(PermissionUtilSettings settings) {
    JavaClass::Register(kPermissionUtilClass,
                        std::make_shared<PermissionUtilClass>(std::move(settings)));
}

}  // namespace android::devicetools
