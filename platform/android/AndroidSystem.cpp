/*
 * Plays the Android side for host code that checks the API level, asks about exact alarms or opens
 * a system screen through an intent. Calls arrive by method name in Invoke or CallStatic, and
 * names not handled here go on to the base class, which throws the Java error for a missing
 * member. A typical path parses a URI, attaches it to an intent and passes that to the activity,
 * which keeps a copy of what it was asked to start. RegisterAndroidSystem has to run before the
 * class names can be resolved.
 */
#include "platform/android/AndroidSystem.h"

#include <mutex>

#include "platform/android/Player.h"
#include "platform/device/DeviceProfile.h"

namespace android {
namespace {

// The mutex guards value; both accessors below copy the whole struct under it, so a reader never
// sees half of an update.
struct Settings {
    std::mutex mutex;
    SystemSettings value;
};
Settings& TheSettings() {
    static Settings settings;
    return settings;
}

class UriObject : public JavaObject {
public:
    explicit UriObject(std::string text) : JavaObject(kUriClass), text_(std::move(text)) {}
    const std::string& text() const { return text_; }

protected:
    JavaValue Invoke(const std::string& method, const JavaArgs& args) override {
        if (method == "toString") {
            return text_;
        }
        return JavaObject::Invoke(method, args);
    }

private:
    std::string text_;
};

// Only the data can change after construction, so the mutex guards data_ while action_ is read
// without it.
class IntentObject : public JavaObject {
public:
    explicit IntentObject(std::string action)
        : JavaObject(kIntentClass), action_(std::move(action)) {}
    StartedIntent Describe() const {
        std::lock_guard lock(mutex_);
        return {action_, data_};
    }

protected:
    JavaValue Invoke(const std::string& method, const JavaArgs& args) override {
        if (method == "setData") {
            const auto& uri = JavaArg<std::shared_ptr<JavaObject>>(args, 0, "setData");
            const auto* parsed = dynamic_cast<const UriObject*>(uri.get());
            std::lock_guard lock(mutex_);
            // An argument that is null or not one of our URI objects clears the data instead of
            // failing.
            data_ = parsed ? parsed->text() : std::string();
            // Returns the intent itself, as Android's setData does, so that calls can be chained.
            return shared_from_this();
        }
        if (method == "getAction") {
            return action_;
        }
        return JavaObject::Invoke(method, args);
    }

private:
    mutable std::mutex mutex_;
    std::string action_;
    std::string data_;
};

// Holds no state of its own: the permission is read from the settings on each call, so a manager
// obtained earlier also reports a later change.
class AlarmManagerObject : public JavaObject {
public:
    AlarmManagerObject() : JavaObject(kAlarmManagerClass) {}

protected:
    JavaValue Invoke(const std::string& method, const JavaArgs& args) override {
        if (method == "canScheduleExactAlarms") {
            return CurrentSystemSettings().canScheduleExactAlarms;
        }
        return JavaObject::Invoke(method, args);
    }
};

class BuildVersionClass : public SimulatedJavaClass {
public:
    JavaValue GetStaticField(const std::string& field) override {
        if (field == "SDK_INT") {
            return engine::DeviceProfile::current().androidApiLevel;
        }
        return SimulatedJavaClass::GetStaticField(field);
    }
};

class IntentClass : public SimulatedJavaClass {
public:
    std::shared_ptr<JavaObject> Construct(const JavaArgs& args) override {
        return std::make_shared<IntentObject>(JavaArg<std::string>(args, 0, "Intent"));
    }
};

class UriClass : public SimulatedJavaClass {
public:
    JavaValue CallStatic(const std::string& method, const JavaArgs& args) override {
        if (method == "parse") {
            return std::shared_ptr<JavaObject>(
                std::make_shared<UriObject>(JavaArg<std::string>(args, 0, "parse")));
        }
        return SimulatedJavaClass::CallStatic(method, args);
    }
};

}  // namespace

void SetSystemSettings(SystemSettings settings) {
    std::lock_guard lock(TheSettings().mutex);
    TheSettings().value = std::move(settings);
}
SystemSettings CurrentSystemSettings() {
    std::lock_guard lock(TheSettings().mutex);
    return TheSettings().value;
}

SimulatedActivity::SimulatedActivity() : JavaObject(kActivityClass) {}

// Returns a copy, so the caller can walk it while other threads start more intents.
std::vector<StartedIntent> SimulatedActivity::StartedIntents() const {
    std::lock_guard lock(mutex_);
    return started_;
}

JavaValue SimulatedActivity::Invoke(const std::string& method, const JavaArgs& args) {
    if (method == "getPackageName") {
        return CurrentSystemSettings().packageName;
    }
    if (method == "getSystemService") {
        if (JavaArg<std::string>(args, 0, "getSystemService") == "alarm") {
            return std::shared_ptr<JavaObject>(std::make_shared<AlarmManagerObject>());
        }
        return JavaValue();  // null, as for a service the system does not have
    }
    if (method == "startActivity") {
        const auto& intent = JavaArg<std::shared_ptr<JavaObject>>(args, 0, "startActivity");
        const auto* made = dynamic_cast<const IntentObject*>(intent.get());
        // Covers a null argument as well as an object of another class, since the cast gives null
        // for both.
        if (made == nullptr) {
            throw JavaException("android.content.ActivityNotFoundException", "no intent");
        }
        std::lock_guard lock(mutex_);
        // The intent's mutex is taken while the activity's is held; Describe calls nothing back,
        // so the two cannot lock in the opposite order. The stored copy is unaffected by a later
        // setData.
        started_.push_back(made->Describe());
        return JavaValue();
    }
    return JavaObject::Invoke(method, args);
}

void RegisterAndroidSystem() {
    JavaClass::Register(kBuildVersionClass, std::make_shared<BuildVersionClass>());
    JavaClass::Register(kIntentClass, std::make_shared<IntentClass>());
    JavaClass::Register(kUriClass, std::make_shared<UriClass>());
}

}  // namespace android
