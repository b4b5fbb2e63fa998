/*
 * Imitates the Java bridge inside the process: class handles look up simulated classes in a global
 * registry, and calls on classes, objects and proxies are forwarded to virtual methods that tests
 * or platform code supply. Each such call is first written to a global record and then run through
 * AsJava, which turns host errors into Java exceptions and adds a stack line. A class must be
 * registered before a handle to it is made. The registry, the record and the scripted classes each
 * have their own mutex, and scripted answers and the observer run with none of these held.
 */
#include "platform/android/Java.h"

#include <atomic>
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

// Runs a Java-side body; a host error inside becomes a Java exception of that class. Either
// way the exception leaves with a stack line for this call.
template <class F>
JavaValue AsJava(const char* javaClass, const std::string& where, F&& body) {
    try {
        return body();
    } catch (JavaException& error) {
        // Caught by reference and rethrown, so nested calls add to the same exception and the
        // innermost comes first: A.f called from B.g leaves "at A.f" followed by "at B.g". This
        // handler must precede the general one, because JavaException is itself a std::exception.
        error.AddFrame(where);
        throw;
    } catch (const std::exception& error) {
        JavaException java(javaClass, error.what());
        java.AddFrame(where);
        throw java;
    }
}

// Counts living Java objects together with class handles that still hold their class, so a test
// can compare the number before and after to find leaks.
std::atomic<int64_t>& LiveCount() {
    static std::atomic<int64_t> count{0};
    return count;
}

}  // namespace

// The base class is initialised first, so the combined text is built while both strings are still
// intact; only then are they moved into the members.
JavaException::JavaException(std::string javaClass, std::string message)
    : std::runtime_error(javaClass + ": " + message),
      javaClass_(std::move(javaClass)),
      message_(std::move(message)) {}

JavaException::JavaException(std::string javaClass, std::string message, std::string stackTrace)
    : JavaException(std::move(javaClass), std::move(message)) {
    stackTrace_ = std::move(stackTrace);
}

void JavaException::AddFrame(const std::string& where) {
    // A stack text the simulated side gave may end without a line break.
    if (!stackTrace_.empty() && stackTrace_.back() != '\n') {
        stackTrace_ += '\n';
    }
    stackTrace_ += "\tat " + where + "\n";
}

// Writes values so that types stay distinguishable in the record: the int 5 becomes 5, the long 5
// becomes 5L, and the string 5 appears in quotes. Quotes inside a string are not escaped.
std::string DescribeJavaValue(const JavaValue& value) {
    struct Describe {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool v) const { return v ? "true" : "false"; }
        std::string operator()(int32_t v) const { return std::to_string(v); }
        std::string operator()(int64_t v) const { return std::to_string(v) + "L"; }
        std::string operator()(float v) const {
            // A stream gives the short form, 0.5f, where std::to_string would give 0.500000.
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
        std::string operator()(const std::vector<int32_t>& v) const {
            std::string text = "int[]{";
            for (size_t i = 0; i < v.size(); ++i) {
                text += (i ? "," : "") + std::to_string(v[i]);
            }
            return text + "}";
        }
        std::string operator()(const std::vector<int64_t>& v) const {
            std::string text = "long[]{";
            for (size_t i = 0; i < v.size(); ++i) {
                text += (i ? "," : "") + std::to_string(v[i]) + "L";
            }
            return text + "}";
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

// The three defaults make every member missing until a subclass overrides it, and overrides pass
// unknown names back here to get the same Java error.
JavaValue SimulatedJavaClass::CallStatic(const std::string& method, const JavaArgs&) {
    throw JavaException("java.lang.NoSuchMethodError", method);
}
JavaValue SimulatedJavaClass::GetStaticField(const std::string& field) {
    throw JavaException("java.lang.NoSuchFieldError", field);
}
std::shared_ptr<JavaObject> SimulatedJavaClass::Construct(const JavaArgs&) {
    throw JavaException("java.lang.NoSuchMethodError", "<init>");
}

JavaObject::JavaObject(std::string className) : className_(std::move(className)) {
    LiveCount().fetch_add(1);
}
JavaObject::~JavaObject() {
    LiveCount().fetch_sub(1);
}

// Recorded before the body runs, so a call that throws still appears, and calls made from inside
// it follow it in the record.
JavaValue JavaObject::Call(const std::string& method, const JavaArgs& args) {
    JavaCallRecord::Add({JavaCall::Kind::Instance, className_, method, DescribeJavaArgs(args)});
    return AsJava("java.lang.RuntimeException", className_ + "." + method,
                  [&] { return Invoke(method, args); });
}

std::shared_ptr<JavaObject> JavaObject::New(const std::string& className, const JavaArgs& args) {
    // Resolving the class comes first: an unregistered name throws here and leaves no entry in the
    // record.
    JavaClass type(className);
    JavaCallRecord::Add({JavaCall::Kind::New, className, "<init>", DescribeJavaArgs(args)});
    std::shared_ptr<JavaObject> made;
    // AsJava can only return a JavaValue, so the new object leaves through the captured variable
    // and the returned null is ignored.
    AsJava("java.lang.RuntimeException", className + ".<init>", [&] {
        made = type.Simulated()->Construct(args);
        return JavaValue();
    });
    // A constructor that returns null counts as a failure, so callers always get an object or an
    // exception. The stack line is added by hand because this check lies outside AsJava.
    if (!made) {
        JavaException error("java.lang.InstantiationException", className);
        error.AddFrame(className + ".<init>");
        throw error;
    }
    return made;
}
JavaValue JavaObject::Invoke(const std::string& method, const JavaArgs&) {
    throw JavaException("java.lang.NoSuchMethodError", className_ + "." + method);
}

JavaProxy::JavaProxy(std::string interfaceName) : interfaceName_(std::move(interfaceName)) {}

// Calls in the other direction, from Java into host code. A host error surfaces under the class
// Java uses for undeclared exceptions of a proxy, while a JavaException keeps its own class.
JavaValue JavaProxy::Call(const std::string& method, const JavaArgs& args) {
    JavaCallRecord::Add({JavaCall::Kind::Proxy, interfaceName_, method, DescribeJavaArgs(args)});
    return AsJava("java.lang.reflect.UndeclaredThrowableException", interfaceName_ + "." + method,
                  [&] { return Invoke(method, args); });
}

JavaClass::JavaClass(std::string name) : name_(std::move(name)) {
    Registry& registry = Classes();
    std::lock_guard lock(registry.mutex);
    auto found = registry.classes.find(name_);
    if (found == registry.classes.end()) {
        // Thrown before the count is raised; as the destructor does not run for an unfinished
        // object, the count stays balanced.
        throw JavaException("java.lang.ClassNotFoundException", name_);
    }
    // The handle shares ownership, so it goes on using this class even after the name is
    // unregistered or given to another one.
    simulated_ = found->second;
    LiveCount().fetch_add(1);
}
// A copy of a released handle is released too and is not counted.
JavaClass::JavaClass(const JavaClass& other) : name_(other.name_), simulated_(other.simulated_) {
    if (simulated_) {
        LiveCount().fetch_add(1);
    }
}
JavaClass& JavaClass::operator=(const JavaClass& other) {
    // Without this test, self-assignment would release the class and then copy the emptied pointer
    // back.
    if (this != &other) {
        Release();
        name_ = other.name_;
        simulated_ = other.simulated_;
        if (simulated_) {
            LiveCount().fetch_add(1);
        }
    }
    return *this;
}
JavaClass::~JavaClass() {
    Release();
}
// Safe to repeat: the count drops only while a class is held, so an explicit release followed by
// the destructor subtracts one, not two.
void JavaClass::Release() {
    if (simulated_) {
        simulated_.reset();
        LiveCount().fetch_sub(1);
    }
}

const std::shared_ptr<SimulatedJavaClass>& JavaClass::Simulated() const {
    if (!simulated_) {
        throw JavaException("java.lang.IllegalStateException", name_ + ": handle released");
    }
    return simulated_;
}

JavaValue JavaClass::CallStatic(const std::string& method, const JavaArgs& args) const {
    // Fetched before recording, so using a released handle throws without leaving an entry.
    const auto& simulated = Simulated();
    JavaCallRecord::Add({JavaCall::Kind::Static, name_, method, DescribeJavaArgs(args)});
    return AsJava("java.lang.RuntimeException", name_ + "." + method,
                  [&] { return simulated->CallStatic(method, args); });
}

JavaValue JavaClass::GetStatic(const std::string& field) const {
    const auto& simulated = Simulated();
    JavaCallRecord::Add({JavaCall::Kind::StaticField, name_, field, {}});
    return AsJava("java.lang.RuntimeException", name_ + "." + field,
                  [&] { return simulated->GetStaticField(field); });
}

int64_t JavaClass::LiveHandles() {
    return LiveCount().load();
}

void JavaClass::Register(std::string name, std::shared_ptr<SimulatedJavaClass> simulated) {
    Registry& registry = Classes();
    std::lock_guard lock(registry.mutex);
    // Registering a name again replaces its class for handles made from then on.
    registry.classes[std::move(name)] = std::move(simulated);
}
void JavaClass::Unregister(const std::string& name) {
    Registry& registry = Classes();
    std::lock_guard lock(registry.mutex);
    registry.classes.erase(name);
}
void JavaClass::UnregisterAll() {
    Registry& registry = Classes();
    // Declared outside the locked block so that the classes are destroyed after the mutex is free;
    // a destructor that comes back to the registry would otherwise deadlock.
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
    // The qualifier is needed because the member function of the same name hides the one that
    // returns the record.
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
// Stores the call and then tells the observer, using a copy of it outside the lock. The observer
// may therefore read or clear the record, or replace itself, without deadlock. It runs outside
// AsJava, so what it throws reaches the caller unconverted and the recorded call is not carried
// out.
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
// The answer is copied under the lock and run without it, so it may call this class again or
// script further methods, even replace its own entry while it runs.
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
void ScriptedJavaClass::Constructor(JavaConstructor constructor) {
    std::lock_guard lock(mutex_);
    constructor_ = std::move(constructor);
}
std::shared_ptr<JavaObject> ScriptedJavaClass::Construct(const JavaArgs& args) {
    JavaConstructor constructor;
    {
        std::lock_guard lock(mutex_);
        constructor = constructor_;
    }
    // Until a constructor is scripted, or after an empty one is set, construction fails with the
    // base class's missing-method error.
    if (!constructor) {
        return SimulatedJavaClass::Construct(args);
    }
    return constructor(args);
}
JavaValue ScriptedJavaClass::GetStaticField(const std::string& field) {
    std::lock_guard lock(mutex_);
    auto found = fields_.find(field);
    if (found == fields_.end()) {
        return SimulatedJavaClass::GetStaticField(field);
    }
    // The return value is copied before the lock is released, so a concurrent change of the field
    // cannot disturb it.
    return found->second;
}

void ScriptedJavaObject::Method(const std::string& name, JavaAnswer answer) {
    std::lock_guard lock(mutex_);
    methods_[name] = std::move(answer);
}
// Follows the same copy-then-run order as the scripted class, so an answer may script or call its
// own object. Names without an answer get the base class's error, which includes the class name.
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
