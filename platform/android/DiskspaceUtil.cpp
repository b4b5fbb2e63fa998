/*
 * Answers a Java-style static call with the free space of one folder, fixed when the class is
 * registered; other method names fall through to the base class, which throws.
 */
#include "platform/android/DiskspaceUtil.h"

#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include "platform/android/Java.h"

namespace android {
namespace {

class DiskspaceUtilClass : public SimulatedJavaClass {
public:
    explicit DiskspaceUtilClass(std::string folder) : folder_(std::move(folder)) {}

    JavaValue CallStatic(const std::string& method, const JavaArgs& args) override {
        if (method != kGetFreeDiskspace) {
            return SimulatedJavaClass::CallStatic(method, args);
        }
        // The activity is the context of the Java call; the answer does not depend on it.
        JavaArg<std::shared_ptr<JavaObject>>(args, 0, kGetFreeDiskspace);
        return FreeMegabytes(folder_);
    }

private:
    std::string folder_;
};

}  // namespace

int64_t FreeMegabytes(const std::string& folder) {
    std::error_code error;
    const auto space = std::filesystem::space(folder, error);
    // The standard library reports a value it cannot determine as the largest unsigned number,
    // which would otherwise pass for enormous free space.
    if (error || space.available == static_cast<std::uintmax_t>(-1)) {
        return -1;
    }
    // Shifting by 20 divides by 1,048,576 and drops the rest: 5,000,000 bytes give 4.
    return static_cast<int64_t>(space.available >> 20);
}

void RegisterDiskspaceUtil(std::string dataFolder) {
    JavaClass::Register(kDiskspaceUtilClass,
                        std::make_shared<DiskspaceUtilClass>(std::move(dataFolder)));
}

}  // namespace android
