#include "platform/android/Player.h"

namespace android {
namespace {

class PlayerClass : public SimulatedJavaClass {
public:
    JavaValue GetStaticField(const std::string& field) override {
        if (field == kCurrentActivityField) {
            return activity_;
        }
        return SimulatedJavaClass::GetStaticField(field);
    }

private:
    std::shared_ptr<JavaObject> activity_ = std::make_shared<JavaObject>(kActivityClass);
};

}  // namespace

void RegisterPlayerClass() {
    JavaClass::Register(kPlayerClass, std::make_shared<PlayerClass>());
}

}  // namespace android
