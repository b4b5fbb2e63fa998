// A fresh engine and 2D world per test case, bit-exact comparisons, and a capture of the log.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/physics/Physics2D.h"

namespace physics_testing {

// Gives physics tests a reset engine and 2D world, a record of logged errors and warnings, and
// helpers to place objects, step frames and compare values bit by bit. The SameBits overloads rest
// on Bits, which exposes a float's 32-bit pattern: 0.0f and -0.0f differ, while two NaNs with the
// same pattern are equal. A derived fixture that overrides SetUp must call this one before it
// creates objects, because the reset comes first.
inline uint32_t Bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

inline ::testing::AssertionResult SameBits(float a, float b) {
    if (Bits(a) == Bits(b)) {
        return ::testing::AssertionSuccess();
    }
    // The printed decimals can look alike even though the bits differ.
    return ::testing::AssertionFailure() << a << " != " << b;
}
inline ::testing::AssertionResult SameBits(const engine::Vector2& a, const engine::Vector2& b) {
    if (Bits(a.x) == Bits(b.x) && Bits(a.y) == Bits(b.y)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << a.ToString() << " != " << b.ToString();
}
inline ::testing::AssertionResult SameBits(const engine::Vector3& a, const engine::Vector3& b) {
    if (Bits(a.x) == Bits(b.x) && Bits(a.y) == Bits(b.y) && Bits(a.z) == Bits(b.z)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << a.ToString() << " != " << b.ToString();
}
inline ::testing::AssertionResult SameBits(const engine::Quaternion& a,
                                           const engine::Quaternion& b) {
    if (Bits(a.x) == Bits(b.x) && Bits(a.y) == Bits(b.y) && Bits(a.z) == Bits(b.z) &&
        Bits(a.w) == Bits(b.w)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << a.ToString() << " != " << b.ToString();
}

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Reset();
        engine::Physics2D::Reset();
        // The writer captures this fixture, so it must not stay installed after the fixture is
        // gone; TearDown replaces it.
        engine::Log::SetWriter([this](engine::LogType type, std::string_view line) {
            if (type == engine::LogType::Error || type == engine::LogType::Exception) {
                // Stores a copy, as a string_view does not own its text.
                errors.emplace_back(line);
            } else if (type == engine::LogType::Warning) {
                warnings.emplace_back(line);
            }
        });
    }
    void TearDown() override {
        // The resets run while the writer is still installed, so errors logged during them are
        // recorded as well.
        engine::Runtime::Reset();
        engine::Physics2D::Reset();
        engine::Log::SetWriter({});
    }

    // A live root object placed at (x, y), turned by `degrees` about z.
    static engine::SceneObject* Place(const std::string& name, float x, float y,
                                      float degrees = 0.0f) {
        // The local handle ends with this call, so the returned raw pointer relies on the running
        // scene to keep the object alive.
        auto object = engine::SceneObject::Create(name);
        object->transform()->set_position({x, y, 0.0f});
        object->transform()->set_rotation(engine::Quaternion::Euler(0.0f, 0.0f, degrees));
        return object.get();
    }

    // One frame on the virtual clock: `seconds` of fixed steps (0.02 s each) run first.
    static void Frame(float seconds) { engine::FrameLoop::Step(seconds); }

    // The fixture only collects these lines; a test that cares about them has to check them
    // itself.
    std::vector<std::string> errors;    // error and exception lines of the engine log
    std::vector<std::string> warnings;  // warning lines
};

}  // namespace physics_testing
