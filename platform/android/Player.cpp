/*
 * Registers a simulated class that answers one static field with the activity object it has held
 * since registration, and leaves other fields to the base class, which throws.
 */
#include "platform/android/Player.h"

namespace android {
namespace {

class PlayerClass : public SimulatedJavaClass {
public:
    PlayerClass() = default;
    explicit PlayerClass(std::shared_ptr<JavaObject> activity) : activity_(std::move(activity)) {}
    JavaValue GetStaticField(const std::string& field) override {
        if (field == kCurrentActivityField) {
            return activity_;
        }
        return SimulatedJavaClass::GetStaticField(field);
    }

private:
    // This default is built only by the default constructor; the other constructor's initializer
    // takes its place.
    std::shared_ptr<JavaObject> activity_ = std::make_shared<JavaObject>(kActivityClass);
};

}  // namespace

void RegisterPlayerClass() {
    JavaClass::Register(kPlayerClass, std::make_shared<PlayerClass>());
}

void RegisterPlayerClass(std::shared_ptr<JavaObject> activity) {
    JavaClass::Register(kPlayerClass, std::make_shared<PlayerClass>(std::move(activity)));
}

}  // namespace android
