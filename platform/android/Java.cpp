#include "platform/android/Java.h"

#include <map>
#include <mutex>
#include <sstream>

#include "platform/android/JavaFakes.h"

namespace android {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<SimulatedJavaClass>> classes;
};
Registry& Classes() {
    static Registry registry;
    return registry;
}

struct Record {
    std::mutex mutex;
    std::vector<JavaCall> calls;
    std::function<void(const JavaCall&)> observer;
};
Record& Calls() {
    static Record record;
    return record;
}

// Runs a Java-side body; a host error inside becomes a Java exception of that class.
template <class F>
JavaValue AsJava(const char* javaClass, F&& body) {
    try {
        return body();
    } catch (const JavaException&) {
        throw;
    } catch (const std::exception& error) {
        throw JavaException(javaClass, error.what());
    }
}

}  // namespace

JavaException::JavaException(std::string javaClass, std::string message)
    : std::runtime_error(javaClass + ": " + message),
      javaClass_(std::move(javaClass)),
      message_(std::move(message)) {}

JavaException::JavaException(std::string javaClass, std::string message, std::string stackTrace)
    : JavaException(std::move(javaClass), std::move(message)) {
    stackTrace_ = std::move(stackTrace);
}

std::string DescribeJavaValue(const JavaValue& value) {
    struct Describe {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool v) const { return v ? "true" : "false"; }
        std::string operator()(int32_t v) const { return std::to_string(v); }
        std::string operator()(int64_t v) const { return std::to_string(v) + "L"; }
        std::string operator()(float v) const {
            std::ostringstream out;
            out << v << "f";
            return out.str();
        }
        std::string operator()(const std::string& v) const { return "\"" + v + "\""; }
        std::string operator()(const std::vector<std::string>& v) const {
            std::string text = "[";
            for (size_t i = 0; i < v.size(); ++i) {
                text += (i ? ",\"" : "\"") + v[i] + "\"";
            }
            return text + "]";
        }
        std::string operator()(const std::shared_ptr<JavaObject>& v) const {
            return v ? "<" + v->className() + ">" : "null";
        }
        std::string operator()(const std::shared_ptr<JavaProxy>& v) const {
            return v ? "<proxy " + v->interfaceName() + ">" : "null";
        }
    };
    return std::visit(Describe{}, value);
}

std::string DescribeJavaArgs(const JavaArgs& args) {
    std::string text;
    for (size_t i = 0; i < args.size(); ++i) {
        text += (i ? ", " : "") + DescribeJavaValue(args[i]);
    }
    return text;
}

JavaValue SimulatedJavaClass::CallStatic(const std::string& method, const JavaArgs&) {
    throw JavaException("java.lang.NoSuchMethodError", method);
}
JavaValue SimulatedJavaClass::GetStaticField(const std::string& field) {
    throw JavaException("java.lang.NoSuchFieldError", field);
}

JavaObject::JavaObject(std::string className) : className_(std::move(className)) {}

JavaValue JavaObject::Call(const std::string& method, const JavaArgs& args) {
    JavaCallRecord::Add({JavaCall::Kind::Instance, className_, method, DescribeJavaArgs(args)});
    return AsJava("java.lang.RuntimeException", [&] { return Invoke(method, args); });
}
JavaValue JavaObject::Invoke(const std::string& method, const JavaArgs&) {
    throw JavaException("java.lang.NoSuchMethodError", className_ + "." + method);
}

JavaProxy::JavaProxy(std::string interfaceName) : interfaceName_(std::move(interfaceName)) {}

JavaValue JavaProxy::Call(const std::string& method, const JavaArgs& args) {
    JavaCallRecord::Add({JavaCall::Kind::Proxy, interfaceName_, method, DescribeJavaArgs(args)});
    return AsJava("java.lang.reflect.UndeclaredThrowableException",
                  [&] { return Invoke(method, args); });
}

JavaClass::JavaClass(std::string name) : name_(std::move(name)) {
    Registry& registry = Classes();
    std::lock_guard lock(registry.mutex);
    auto found = registry.classes.find(name_);
    if (found == registry.classes.end()) {
        throw JavaException("java.lang.ClassNotFoundException", name_);
    }
    simulated_ = found->second;
}

JavaValue JavaClass::CallStatic(const std::string& method, const JavaArgs& args) const {
    JavaCallRecord::Add({JavaCall::Kind::Static, name_, method, DescribeJavaArgs(args)});
    return AsJava("java.lang.RuntimeException",
                  [&] { return simulated_->CallStatic(method, args); });
}

JavaValue JavaClass::GetStatic(const std::string& field) const {
    JavaCallRecord::Add({JavaCall::Kind::StaticField, name_, field, {}});
    return AsJava("java.lang.RuntimeException", [&] { return simulated_->GetStaticField(field); });
}

void JavaClass::Register(std::string name, std::shared_ptr<SimulatedJavaClass> simulated) {
    Registry& registry = Classes();
    std::lock_guard lock(registry.mutex);
    registry.classes[std::move(name)] = std::move(simulated);
}
void JavaClass::Unregister(const std::string& name) {
    Registry& registry = Classes();
    std::lock_guard lock(registry.mutex);
    registry.classes.erase(name);
}
void JavaClass::UnregisterAll() {
    Registry& registry = Classes();
    std::map<std::string, std::shared_ptr<SimulatedJavaClass>> gone;
    {
        std::lock_guard lock(registry.mutex);
        gone.swap(registry.classes);
    }
}
bool JavaClass::IsRegistered(const std::string& name) {
    Registry& registry = Classes();
    std::lock_guard lock(registry.mutex);
    return registry.classes.count(name) != 0;
}

std::vector<JavaCall> JavaCallRecord::Calls() {
    Record& record = android::Calls();
    std::lock_guard lock(record.mutex);
    return record.calls;
}
std::vector<std::string> JavaCallRecord::Members() {
    std::vector<std::string> members;
    for (const JavaCall& call : Calls()) {
        members.push_back(call.member);
    }
    return members;
}
void JavaCallRecord::Clear() {
    Record& record = android::Calls();
    std::lock_guard lock(record.mutex);
    record.calls.clear();
}
void JavaCallRecord::SetObserver(std::function<void(const JavaCall&)> observer) {
    Record& record = android::Calls();
    std::lock_guard lock(record.mutex);
    record.observer = std::move(observer);
}
void JavaCallRecord::Add(JavaCall call) {
    Record& record = android::Calls();
    std::function<void(const JavaCall&)> observer;
    {
        std::lock_guard lock(record.mutex);
        record.calls.push_back(call);
        observer = record.observer;
    }
    if (observer) {
        observer(call);
    }
}

void ScriptedJavaClass::Method(const std::string& name, JavaAnswer answer) {
    std::lock_guard lock(mutex_);
    methods_[name] = std::move(answer);
}
void ScriptedJavaClass::Field(const std::string& name, JavaValue value) {
    std::lock_guard lock(mutex_);
    fields_[name] = std::move(value);
}
JavaValue ScriptedJavaClass::CallStatic(const std::string& method, const JavaArgs& args) {
    JavaAnswer answer;
    {
        std::lock_guard lock(mutex_);
        auto found = methods_.find(method);
        if (found == methods_.end()) {
            return SimulatedJavaClass::CallStatic(method, args);
        }
        answer = found->second;
    }
    return answer(args);
}
JavaValue ScriptedJavaClass::GetStaticField(const std::string& field) {
    std::lock_guard lock(mutex_);
    auto found = fields_.find(field);
    if (found == fields_.end()) {
        return SimulatedJavaClass::GetStaticField(field);
    }
    return found->second;
}

void ScriptedJavaObject::Method(const std::string& name, JavaAnswer answer) {
    std::lock_guard lock(mutex_);
    methods_[name] = std::move(answer);
}
JavaValue ScriptedJavaObject::Invoke(const std::string& method, const JavaArgs& args) {
    JavaAnswer answer;
    {
        std::lock_guard lock(mutex_);
        auto found = methods_.find(method);
        if (found == methods_.end()) {
            return JavaObject::Invoke(method, args);
        }
        answer = found->second;
    }
    return answer(args);
}

}  // namespace android
