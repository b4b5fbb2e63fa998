#include "platform/android/Player.h"

#include "platform/android/AndroidSystem.h"

namespace android {
namespace {

class PlayerClass : public SimulatedJavaClass {
public:
    explicit PlayerClass(std::shared_ptr<JavaObject> activity) : activity_(std::move(activity)) {}
    JavaValue GetStaticField(const std::string& field) override {
        if (field == kCurrentActivityField) {
            return activity_;
        }
        return SimulatedJavaClass::GetStaticField(field);
    }

private:
    std::shared_ptr<JavaObject> activity_;
};

}  // namespace

void RegisterPlayerClass() {
    RegisterPlayerClass(std::make_shared<SimulatedActivity>());
}

void RegisterPlayerClass(std::shared_ptr<JavaObject> activity) {
    JavaClass::Register(kPlayerClass, std::make_shared<PlayerClass>(std::move(activity)));
}

}  // namespace android
