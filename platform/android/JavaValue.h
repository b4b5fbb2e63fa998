// The values that cross the simulated Java boundary: null, bool, 32- and 64-bit integers, float,
// string, arrays of strings, ints and longs, objects and proxies; and the Java-style exception that
// reaches host code as a catchable error carrying the Java class name, message and stack text.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace android {

class JavaObject;
class JavaProxy;

using JavaValue =
    std::variant<std::monostate, bool, int32_t, int64_t, float, std::string,
                 std::vector<std::string>, std::shared_ptr<JavaObject>, std::shared_ptr<JavaProxy>,
                 std::vector<int32_t>, std::vector<int64_t>>;
using JavaArgs = std::vector<JavaValue>;

// A Java exception thrown on the Java side of a call. what() is "<class>: <message>"; the
// stack text holds one "\tat <class>.<method>" line per boundary call it left, innermost first.
class JavaException : public std::runtime_error {
public:
    JavaException(std::string javaClass, std::string message);
    // With the Java side's stack trace text ("\tat ..." lines), as a simulated class reports it.
    JavaException(std::string javaClass, std::string message, std::string stackTrace);
    const std::string& javaClass() const { return javaClass_; }
    const std::string& message() const { return message_; }
    // Empty when the simulated side gave none and no boundary call was left.
    const std::string& stackTrace() const { return stackTrace_; }
    void AddFrame(const std::string& where);

private:
    std::string javaClass_;
    std::string message_;
    std::string stackTrace_;
};

// A short text of one value for the call record: null, true, 5, 5L, 1.5f, "text", ["a","b"],
// <object class>, <proxy interface>, int[]{1,2}, long[]{1L,2L}.
std::string DescribeJavaValue(const JavaValue& value);
std::string DescribeJavaArgs(const JavaArgs& args);

// Typed reads of an argument; a missing argument or one of another type throws
// JavaException("java.lang.IllegalArgumentException", ...) naming the method and position.
template <class T>
const T& JavaArg(const JavaArgs& args, size_t index, const char* method) {
    if (index >= args.size() || !std::holds_alternative<T>(args[index])) {
        throw JavaException("java.lang.IllegalArgumentException",
                            std::string(method) + ": argument " + std::to_string(index) +
                                " missing or of the wrong type");
    }
    return std::get<T>(args[index]);
}

}  // namespace android
