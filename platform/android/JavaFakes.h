// Test fakes of the simulated Java side: a class and an object whose methods and fields are
// scripted answers (functions by name). An unscripted member throws as a missing Java member.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "platform/android/Java.h"

namespace android {

using JavaAnswer = std::function<JavaValue(const JavaArgs&)>;
using JavaConstructor = std::function<std::shared_ptr<JavaObject>(const JavaArgs&)>;

class ScriptedJavaClass : public SimulatedJavaClass {
public:
    void Method(const std::string& name, JavaAnswer answer);
    void Field(const std::string& name, JavaValue value);
    void Constructor(JavaConstructor constructor);
    JavaValue CallStatic(const std::string& method, const JavaArgs& args) override;
    JavaValue GetStaticField(const std::string& field) override;
    std::shared_ptr<JavaObject> Construct(const JavaArgs& args) override;

private:
    std::mutex mutex_;
    std::map<std::string, JavaAnswer> methods_;
    std::map<std::string, JavaValue> fields_;
    JavaConstructor constructor_;
};

class ScriptedJavaObject : public JavaObject {
public:
    using JavaObject::JavaObject;
    void Method(const std::string& name, JavaAnswer answer);

protected:
    JavaValue Invoke(const std::string& method, const JavaArgs& args) override;

private:
    std::mutex mutex_;
    std::map<std::string, JavaAnswer> methods_;
};

}  // namespace android
