// A fresh engine per test case, plus a shared journal that recording components write to and
// a capture of the engine log.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace engine::testing {

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

inline void Note(std::string entry) {
    Journal().push_back(std::move(entry));
}

// The label the next Recorder is made with (its Awake may run inside AddComponent).
inline std::string& NextLabel() {
    static std::string label = "r";
    return label;
}

// Writes "<label>.<Call>" for every lifecycle call.
class Recorder : public Component {
public:
    std::string label = NextLabel();
    void Awake() override { Note(label + ".Awake"); }
    void OnEnable() override { Note(label + ".OnEnable"); }
    void Start() override { Note(label + ".Start"); }
    void Update() override { Note(label + ".Update"); }
    void LateUpdate() override { Note(label + ".LateUpdate"); }
    void FixedUpdate() override { Note(label + ".FixedUpdate"); }
    void OnDisable() override { Note(label + ".OnDisable"); }
    void OnDestroy() override { Note(label + ".OnDestroy"); }
    void OnApplicationPause(bool paused) override {
        Note(label + ".Pause(" + (paused ? "true" : "false") + ")");
    }
    void OnApplicationFocus(bool focused) override {
        Note(label + ".Focus(" + (focused ? "true" : "false") + ")");
    }
    void OnApplicationQuit() override { Note(label + ".Quit"); }
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        Journal().clear();
        Log::SetWriter([this](LogType type, std::string_view line) {
            if (type == LogType::Error || type == LogType::Exception) {
                errors.emplace_back(line);
            }
        });
    }
    void TearDown() override {
        Runtime::Reset();
        Log::SetWriter({});
        Journal().clear();
    }

    // Journal entries since the last call.
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(Journal());
        return taken;
    }

    template <class T = Recorder>
    T* AddRecorder(SceneObject& object, std::string label) {
        NextLabel() = std::move(label);
        T* recorder = object.AddComponent<T>();
        NextLabel() = "r";
        return recorder;
    }

    std::vector<std::string> errors;  // error and exception lines of the engine log
};

using Lines = std::vector<std::string>;

}  // namespace engine::testing
