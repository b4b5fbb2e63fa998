// The Java side of the simulated Android bridge: classes looked up by name (static methods and
// fields), objects with instance methods called by name, and proxies through which Java code
// calls the host back on the Java side's own thread. The Java classes are simulated in C++ and
// registered by name from an explicit list (JavaClass::Register); every call that crosses the
// boundary is kept in the call record. Thread-safe.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/android/JavaValue.h"

namespace android {

// A simulated Java class: its static methods and fields, and its constructor. The defaults
// throw java.lang.NoSuchMethodError / java.lang.NoSuchFieldError.
class SimulatedJavaClass {
public:
    virtual ~SimulatedJavaClass() = default;
    virtual JavaValue CallStatic(const std::string& method, const JavaArgs& args);
    virtual JavaValue GetStaticField(const std::string& field);
    virtual std::shared_ptr<JavaObject> Construct(const JavaArgs& args);
};

// An object of the Java side. Simulated classes derive from it and implement Invoke.
class JavaObject : public std::enable_shared_from_this<JavaObject> {
public:
    explicit JavaObject(std::string className);
    virtual ~JavaObject();
    JavaObject(const JavaObject&) = delete;
    JavaObject& operator=(const JavaObject&) = delete;

    const std::string& className() const { return className_; }
    // Records the call and runs it. A failure leaves as JavaException (a host error thrown
    // inside becomes java.lang.RuntimeException with its text).
    JavaValue Call(const std::string& method, const JavaArgs& args = {});

    // `new className(args...)` of a registered class, recorded as "<init>". Throws as
    // JavaClass's constructor does for an unknown class, and the class's constructor failure.
    static std::shared_ptr<JavaObject> New(const std::string& className, const JavaArgs& args = {});

protected:
    virtual JavaValue Invoke(const std::string& method, const JavaArgs& args);

private:
    std::string className_;
};

// A host object that implements a Java interface. The Java side calls its methods (Call) on
// whatever thread it runs them; the host's Invoke runs there.
class JavaProxy : public std::enable_shared_from_this<JavaProxy> {
public:
    explicit JavaProxy(std::string interfaceName);
    virtual ~JavaProxy() = default;
    JavaProxy(const JavaProxy&) = delete;
    JavaProxy& operator=(const JavaProxy&) = delete;

    const std::string& interfaceName() const { return interfaceName_; }
    // Java side: records the call and runs the host's method; a host error comes back as
    // JavaException (java.lang.reflect.UndeclaredThrowableException with its text).
    JavaValue Call(const std::string& method, const JavaArgs& args = {});

protected:
    virtual JavaValue Invoke(const std::string& method, const JavaArgs& args) = 0;

private:
    std::string interfaceName_;
};

// A handle of a Java class by its full name. Live handles and live Java objects are counted
// (LiveHandles), so tests can tell that every handle a call made was released: a handle is
// released by Release or when it goes; a released handle throws on use.
class JavaClass {
public:
    // Throws JavaException("java.lang.ClassNotFoundException", name) when no class of that
    // name is registered.
    explicit JavaClass(std::string name);
    JavaClass(const JavaClass& other);
    JavaClass& operator=(const JavaClass& other);
    ~JavaClass();

    const std::string& name() const { return name_; }
    JavaValue CallStatic(const std::string& method, const JavaArgs& args = {}) const;
    JavaValue GetStatic(const std::string& field) const;
    void Release();
    // The simulated class; throws java.lang.IllegalStateException once released.
    const std::shared_ptr<SimulatedJavaClass>& Simulated() const;

    // Class handles plus Java objects alive now, in the whole process.
    static int64_t LiveHandles();

    // The registry of simulated classes. Registering a name again replaces its class.
    static void Register(std::string name, std::shared_ptr<SimulatedJavaClass> simulated);
    static void Unregister(const std::string& name);
    static void UnregisterAll();
    static bool IsRegistered(const std::string& name);

private:
    std::string name_;
    std::shared_ptr<SimulatedJavaClass> simulated_;
};

// One call across the boundary, in the order calls began.
struct JavaCall {
    enum class Kind { Static, StaticField, Instance, Proxy, New };
    Kind kind = Kind::Static;
    std::string className;  // the class, or the proxy's interface
    std::string member;     // method or field name
    std::string arguments;  // DescribeJavaArgs of the arguments
};

class JavaCallRecord {
public:
    static std::vector<JavaCall> Calls();
    // The member names of every call, in order.
    static std::vector<std::string> Members();
    static void Clear();
    // Called (on the calling thread) with every call as it begins, after it was recorded;
    // empty: none.
    static void SetObserver(std::function<void(const JavaCall&)> observer);
    static void Add(JavaCall call);
};

}  // namespace android
