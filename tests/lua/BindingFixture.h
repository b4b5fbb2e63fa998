// A small host class hierarchy bound through the declarative binding layer, for the binding
// tests: overloads sharing a count, a default, single-overload methods, static and instance
// variables, read-only ones, constants, an enum, a callback type and a base class registered
// after its subclass.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Callback.h"
#include "platform/core/Object.h"
#include "platform/core/Vector3.h"
#include "platform/lua/LuaRef.h"

namespace engine {
class LuaState;
}

namespace engine::fixture {

enum class Mode { Off = 0, On = 1, Auto = 2 };

// A nominal callback type: the same signature as Callback<void(int)>, a type of its own.
struct Notify : Callback<void(int)> {
    using Callback::Callback;
    Notify() = default;
    Notify(const Callback<void(int)>& other) : Callback(other) {}
};

// A plain value type of the host: handed to scripts as a boxed copy.
struct Record {
    int level = 1;
    std::string tag = "record";
};

class Widget : public Object {
public:
    explicit Widget(std::string name = "widget") : Object(std::move(name)) {}

    int baseValue = 5;
    std::string Describe() const { return "widget " + name(); }

    // Engine objects are destroyed by their owner; tests destroy them directly.
    void Destroy() { MarkDestroyed(); }
};

class Gadget : public Widget {
public:
    Gadget() : Widget("gadget") { ++instances; }
    explicit Gadget(int initialSpeed) : Widget("gadget") {
        speed = initialSpeed;
        ++instances;
    }
    ~Gadget() override;

    // Overloads of "Set" that share the count 3 (object, first, flag); the path form has a
    // default for its last parameter, which makes a count-4 overload of its own.
    std::string SetTarget(Gadget* other, bool flag);
    std::string SetPath(const std::string& path, bool flag, bool extra);

    int Scale(int factor) { return speed * factor; }
    bool Toggle(bool on) { return !on; }
    std::string Greet(const std::optional<std::string>& who) {
        return who ? "hello " + *who : "no text";
    }
    std::string Plain(const std::string& text) { return "[" + text + "]"; }
    int SetMode(Mode value) {
        mode = value;
        return static_cast<int>(value);
    }
    Mode GetMode() const { return mode; }

    // Overloads sharing a count: a callback object (or nil) first, then any script function.
    std::string ListenCallback(const Notify& callback) {
        return callback.empty() ? "callback:none" : "callback";
    }
    std::string ListenFunction(const std::shared_ptr<LuaFunction>& function) {
        return function ? "function" : "function:none";
    }
    // Invokes a callback-typed parameter.
    int Fire(const Notify& callback, int value) {
        if (!callback.empty()) {
            callback.Invoke(value);
        }
        return value;
    }

    int64_t Twice64(int64_t value) { return value * 2; }
    uint64_t Echo64(uint64_t value) { return value; }
    Vector3 Shift(Vector3 value) { return {value.x + 1, value.y + 1, value.z + 1}; }
    int Sum(const std::vector<int>& values) {
        int sum = 0;
        for (int v : values)
            sum += v;
        return sum;
    }
    std::vector<uint8_t> Bytes(int count) {
        return std::vector<uint8_t>(static_cast<size_t>(count), uint8_t{7});
    }
    void Explode(const std::string& message) { throw std::runtime_error(message); }
    int Measure(std::string_view text) { return static_cast<int>(text.size()); }
    int LevelOf(const Record& value) { return value.level; }
    const Record& CurrentRecord() const { return record; }

    // The object itself (nil once destroyed).
    std::shared_ptr<Gadget> Self() { return std::static_pointer_cast<Gadget>(shared_from_this()); }
    Widget* AsWidget() { return this; }

    // Fails once the object is destroyed, as engine properties do.
    std::string label() const;
    int count() const { return count_; }
    void set_count(int value) { count_ = value; }
    int id() const { return GetInstanceID(); }

    int speed = 1;
    const int serial = 42;
    Mode mode = Mode::Off;
    Record record;
    static inline int instances = 0;
    static inline std::string motto = "bound";

    static int Add(int a, int b) { return a + b; }
    static std::string Which() { return "static"; }

private:
    int count_ = 0;
};

// The binding of Gadget (registered first) and of its base Widget.
struct GadgetWrap {
    static void Register(LuaState& state);
};
struct WidgetWrap {
    static void Register(LuaState& state);
};
struct RecordWrap {
    static void Register(LuaState& state);
};
struct ModeWrap {
    static void Register(LuaState& state);
};

}  // namespace engine::fixture
