/*
 * Plays the Java side of a device-tool class in memory: host calls land in one singleton's Invoke,
 * which answers from the settings and from state that earlier calls left behind. Results that come
 * later are wrapped as reports and passed to Later, which holds them until Flush or gives them to
 * a dedicated thread, where the proxy is looked up and called. One mutex guards the changing state
 * and is released before a proxy runs, so a callback may call straight back in. The static
 * functions at the end reach the singleton through a shared pointer; apart from Register, they do
 * nothing when there is none.
 */
#include "platform/android/devicetools/DeviceToolLibrary.h"

#include <charconv>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "platform/android/Java.h"
#include "platform/android/TextMessages.h"

namespace android::devicetools {
namespace {

using Report = std::function<void()>;

// The library's own thread: runs reports in the order given.
class ReportThread {
public:
    ReportThread() : thread_([this] { Run(); }) {}
    ~ReportThread() {
        {
            std::lock_guard lock(mutex_);
            // Set under the mutex, so Run can't miss it between testing its wait condition and
            // going to sleep.
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    void Give(Report report) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(report));
        }
        wake_.notify_all();
    }
    // Waits for an empty queue and for no report in progress, because Run takes a report off the
    // queue before calling it. Call it from a thread other than this one: running_ stays true
    // until the current report returns.
    void Drain() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return queue_.empty() && !running_; });
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // With reports left, a stop is put off until they have run, so the join in the
            // destructor can take as long as they do.
            if (queue_.empty()) {
                return;  // stopping
            }
            Report report = std::move(queue_.front());
            queue_.pop_front();
            // Set under the same lock as the pop, so Drain can't see the empty queue and take this
            // report for done.
            running_ = true;
            // The report runs unlocked, so it or another thread can Give further reports
            // meanwhile.
            lock.unlock();
            try {
                report();
            } catch (...) {
                // A proxy's failure stays on the Java side, as an uncaught callback error would.
            }
            lock.lock();
            running_ = false;
            idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Report> queue_;
    bool running_ = false;
    bool stopping_ = false;
    std::thread thread_;  // last: starts once the rest is made
};

// Gives the shortest text that reads back as the same float, with a point whatever the locale:
// 0.5f becomes "0.5". to_chars writes no terminating zero, so the string ends at result.ptr.
std::string FloatText(float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// The length test comes first because the subtraction is unsigned and would wrap for a text
// shorter than the tail. Case counts: "a.MP4" does not end with ".mp4".
bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

class UtilApi : public JavaObject {
public:
    // Mode and brightness start from settings_, not from the parameter, which has been moved from
    // by then.
    explicit UtilApi(DeviceToolSettings settings)
        : JavaObject(kUtilApiClass),
          settings_(std::move(settings)),
          brightnessMode_(settings_.brightnessMode),
          brightness_(settings_.brightness) {}

    size_t HeldReports() {
        std::lock_guard lock(mutex_);
        return held_.size();
    }
    // Swaps the held reports out under the lock and hands them on, in order, after releasing it.
    // With holdReports on, reports made while these run are held in turn and need another Flush.
    void Flush() {
        std::deque<Report> held;
        {
            std::lock_guard lock(mutex_);
            held.swap(held_);
        }
        for (Report& report : held) {
            thread_.Give(std::move(report));
        }
        thread_.Drain();
    }
    void Drain() { thread_.Drain(); }

    // The proxy is looked up when the report runs, not when it is made: one registered meanwhile
    // is used, and one the host has released is skipped. Capturing this relies on thread_ being
    // joined before the other members go.
    void ToWebView(const std::string& method, JavaArgs args) {
        Later([this, method, args = std::move(args)] {
            std::shared_ptr<JavaProxy> proxy;
            {
                std::lock_guard lock(mutex_);
                proxy = webView_.lock();
            }
            if (proxy) {
                proxy->Call(method, args);
            }
        });
    }
    std::vector<int32_t> Notifications() {
        std::lock_guard lock(mutex_);
        return {notifications_.begin(), notifications_.end()};
    }

protected:
    // Dispatches by method name; a name that matches nothing goes to the base class. Branches that
    // make a report let go of mutex_ first, since Later locks it again.
    JavaValue Invoke(const std::string& method, const JavaArgs& args) override {
        if (method == "setWebViewMsgCallback" || method == "setToolsCallback") {
            const auto& proxy = JavaArg<std::shared_ptr<JavaProxy>>(args, 0, method.c_str());
            // Registering does not keep the proxy alive. A second registration replaces the first,
            // and a null proxy empties the slot.
            std::lock_guard lock(mutex_);
            (method == "setToolsCallback" ? tools_ : webView_) = proxy;
            return {};
        }
        if (method == "setActivity") {
            JavaArg<std::shared_ptr<JavaObject>>(args, 0, "setActivity");
            return {};
        }
        if (method == "setBrightness") {
            const float value = JavaArg<float>(args, 0, "setBrightness");
            std::lock_guard lock(mutex_);
            // Stored as given, without clamping.
            brightness_ = value;
            return {};
        }
        if (method == "getBrightnessMode") {
            std::lock_guard lock(mutex_);
            // Mode first, then brightness: the default settings give "0,0.5".
            return std::to_string(brightnessMode_) + "," + FloatText(brightness_);
        }
        if (method == "setBrightnessMode") {
            const int32_t mode = JavaArg<int32_t>(args, 0, "setBrightnessMode");
            std::lock_guard lock(mutex_);
            brightnessMode_ = mode;
            return {};
        }
        if (method == "openWebView") {
            JavaArg<std::string>(args, 0, "openWebView");
            JavaArg<bool>(args, 1, "openWebView");
            JavaArg<int32_t>(args, 2, "openWebView");
            return {};
        }
        if (method == "callWebView") {
            for (size_t i = 0; i < 3; ++i) {
                JavaArg<std::string>(args, i, "callWebView");
            }
            return {};
        }
        if (method == "linkThirdApp") {
            JavaArg<std::string>(args, 0, "linkThirdApp");
            return settings_.linkThirdApp;
        }
        if (method == "hasWriteSettingPermission") {
            return settings_.canWriteSettings;
        }
        if (method == "savePhotoToAlbum") {
            SaveToAlbum(JavaArg<std::string>(args, 0, "savePhotoToAlbum"));
            return {};
        }
        if (method == "scheduleNotification") {
            const int32_t id = JavaArg<int32_t>(args, 0, method.c_str());
            JavaArg<std::string>(args, 1, method.c_str());
            JavaArg<std::string>(args, 2, method.c_str());
            JavaArg<int64_t>(args, 3, method.c_str());
            JavaArg<std::string>(args, 4, method.c_str());
            std::lock_guard lock(mutex_);
            // Just the id is kept, not the texts or the time; scheduling the same id twice leaves
            // one entry.
            notifications_.insert(id);
            return {};
        }
        if (method == "cancelNotification") {
            const int32_t id = JavaArg<int32_t>(args, 0, method.c_str());
            std::lock_guard lock(mutex_);
            notifications_.erase(id);
            return {};
        }
        if (method == "cancelAllNotification") {
            std::lock_guard lock(mutex_);
            notifications_.clear();
            return {};
        }
        if (method == "createFolder" || method == "deleteFile") {
            JavaArg<std::string>(args, 0, method.c_str());
            return {};
        }
        if (method == "isRecording") {
            std::lock_guard lock(mutex_);
            return recording_;
        }
        if (method == "startRecording") {
            JavaArg<std::string>(args, 0, method.c_str());
            for (size_t i = 1; i < 5; ++i) {
                JavaArg<int32_t>(args, i, method.c_str());
            }
            // The settings decide, even if a recording is already running: with recordingStarts
            // false the flag ends up false and the report says "start failed".
            const bool started = settings_.recordingStarts;
            {
                std::lock_guard lock(mutex_);
                recording_ = started;
            }
            ToTools("startScreenRecordResult",
                    {started, std::string(started ? "" : "start failed")});
            return {};
        }
        if (method == "stopRecording") {
            bool was = false;
            {
                std::lock_guard lock(mutex_);
                // Reading and clearing under one lock means that of two simultaneous stops one
                // sees true and the other reports "not recording".
                was = recording_;
                recording_ = false;
            }
            ToTools("stopScreenRecordResult", {was, std::string(was ? "" : "not recording")});
            return {};
        }
        if (method == "getPermissionState") {
            return StateOf(JavaArg<std::string>(args, 0, method.c_str()));
        }
        // Settles the names in order and sends one report with two matching lists, names[i] with
        // states[i]. An empty list still gives a report.
        if (method == "requestPermissions") {
            const auto names = JavaArg<std::vector<std::string>>(args, 0, method.c_str());
            std::vector<int32_t> states;
            for (const std::string& name : names) {
                auto answer = settings_.requestAnswers.find(name);
                // If permissionStates has 2 for a name and requestAnswers has 1,
                // getPermissionState gives 2 before the request and 1 after it. StateOf locks
                // mutex_ itself, so it has to run before the lock below.
                const int32_t state =
                    answer != settings_.requestAnswers.end() ? answer->second : StateOf(name);
                std::lock_guard lock(mutex_);
                heldStates_[name] = state;
                states.push_back(state);
            }
            ToTools("requestPermissionResult", {names, states});
            return {};
        }
        if (method == "jumpSystemSetting") {
            return {};
        }
        if (method == "shouldShowRequestPermissionRationale") {
            JavaArg<std::string>(args, 0, method.c_str());
            return false;
        }
        if (method == "setAppIcon") {
            JavaArg<std::string>(args, 0, method.c_str());
            JavaArg<std::string>(args, 1, method.c_str());
            return {};
        }
        return JavaObject::Invoke(method, args);
    }

private:
    // Looks first for a state held from an earlier request, then for the name's listed state, then
    // takes the common permissionState. The caller must not hold mutex_.
    int32_t StateOf(const std::string& name) {
        std::lock_guard lock(mutex_);
        if (auto held = heldStates_.find(name); held != heldStates_.end()) {
            return held->second;
        }
        auto listed = settings_.permissionStates.find(name);
        return listed != settings_.permissionStates.end() ? listed->second
                                                          : settings_.permissionState;
    }
    // Proxy calls and text messages both pass through here, so holdReports covers them alike.
    void Later(Report report) {
        {
            std::lock_guard lock(mutex_);
            if (settings_.holdReports) {
                held_.push_back(std::move(report));
                return;
            }
        }
        thread_.Give(std::move(report));
    }
    void ToTools(const std::string& method, JavaArgs args) {
        Later([this, method, args = std::move(args)] {
            std::shared_ptr<JavaProxy> proxy;
            {
                std::lock_guard lock(mutex_);
                proxy = tools_.lock();
            }
            if (proxy) {
                proxy->Call(method, args);
            }
        });
    }
    // The path is used for its ending alone; the settings decide success. With default settings
    // "a.png" sends the text "True," with an empty message after the comma.
    void SaveToAlbum(const std::string& path) {
        const bool ok = settings_.albumSaveSucceeds;
        const std::string message = settings_.albumSaveMessage;
        if (EndsWith(path, ".mp4")) {
            ToTools("saveVideoResult", {ok, message});
            return;
        }
        const std::string receiver = settings_.receiverObject;
        // Captures copies instead of this, so sending depends on no member.
        Later([receiver, ok, message] {
            TextMessages::Send(receiver, "savePhotoCallback", (ok ? "True," : "False,") + message);
        });
    }

    // Const, so it is read without the mutex, and declared first because two members below are
    // initialised from it.
    const DeviceToolSettings settings_;
    std::mutex mutex_;
    // The host owns its proxies; the library only refers to them.
    std::weak_ptr<JavaProxy> webView_;
    std::weak_ptr<JavaProxy> tools_;
    int32_t brightnessMode_;
    float brightness_;
    bool recording_ = false;
    // Filled by requestPermissions; an entry outranks both permission settings for the rest of
    // this object's life.
    std::map<std::string, int32_t> heldStates_;
    std::set<int32_t> notifications_;
    std::deque<Report> held_;
    ReportThread thread_;  // last: stopped (joined) first, while the rest still exists
};

class UtilApiClass : public SimulatedJavaClass {
public:
    explicit UtilApiClass(std::shared_ptr<UtilApi> api) : api_(std::move(api)) {}
    JavaValue CallStatic(const std::string& method, const JavaArgs& args) override {
        if (method == "getInstance") {
            return std::static_pointer_cast<JavaObject>(api_);
        }
        return SimulatedJavaClass::CallStatic(method, args);
    }

private:
    std::shared_ptr<UtilApi> api_;
};

struct Current {
    std::mutex mutex;
    std::shared_ptr<UtilApi> api;
};
Current& TheCurrent() {
    static Current current;
    return current;
}
// Returns a copy of the pointer, so the library stays alive through the caller's use of it even if
// Unregister runs at the same time.
std::shared_ptr<UtilApi> Api() {
    std::lock_guard lock(TheCurrent().mutex);
    return TheCurrent().api;
}

}  // namespace

// The new library is stored before its class is registered, so once getInstance can hand it out,
// the static functions here already find the same object.
void DeviceToolLibrary::Register(DeviceToolSettings settings) {
    Unregister();
    auto api = std::make_shared<UtilApi>(std::move(settings));
    {
        std::lock_guard lock(TheCurrent().mutex);
        TheCurrent().api = api;
    }
    JavaClass::Register(kUtilApiClass, std::make_shared<UtilApiClass>(api));
}

// Takes the pointer out under the lock, so a second call finds null and does nothing.
void DeviceToolLibrary::Unregister() {
    std::shared_ptr<UtilApi> old;
    {
        std::lock_guard lock(TheCurrent().mutex);
        old.swap(TheCurrent().api);
    }
    if (old) {
        JavaClass::Unregister(kUtilApiClass);
        // Waits for reports already on the thread; those still in held_ are not run. The lock
        // above is released by now, so a report that calls one of these static functions does not
        // block.
        old->Drain();
    }
}

size_t DeviceToolLibrary::HeldReports() {
    auto api = Api();
    return api ? api->HeldReports() : 0;
}
void DeviceToolLibrary::Flush() {
    if (auto api = Api()) {
        api->Flush();
    }
}
void DeviceToolLibrary::Drain() {
    if (auto api = Api()) {
        api->Drain();
    }
}
void DeviceToolLibrary::WebPageMessage(const std::string& msg) {
    if (auto api = Api()) {
        api->ToWebView("receiveWebViewMsg", {msg});
    }
}
// Takes the same route as WebPageMessage, so a message sent earlier from the same thread reaches
// the proxy before the close.
void DeviceToolLibrary::WebPageClose() {
    if (auto api = Api()) {
        api->ToWebView("webViewClose", {});
    }
}
std::vector<int32_t> DeviceToolLibrary::ScheduledNotifications() {
    auto api = Api();
    return api ? api->Notifications() : std::vector<int32_t>{};
}

}  // namespace android::devicetools
