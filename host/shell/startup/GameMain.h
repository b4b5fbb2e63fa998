// The entry component of the start scene. Waking fixes the process-wide settings and adds the
// managers of the entry object; starting runs the splash and the start-up chain side by side and
// starts the scripts one frame after both have finished. Afterwards it watches for the debug
// gesture and the back key, and passes pause, quit and the memory warning on. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/android/TextMessages.h"
#include "platform/core/Callback.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

class GameMain : public engine::Component, public android::TextMessageReceiver {
public:
    static constexpr const char* kTypeName = "GameMain";

    // A step of a branch or of the chain: called with the continuation it calls once when done.
    using Step = std::function<void(engine::Callback<void()> next)>;

    static void ParallelAsync(std::vector<Step> actions, engine::Callback<void()> callback);
    static void SeriesAsync(std::vector<Step> actions, engine::Callback<void()> callback = {});

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    bool ReceiveTextMessage(std::string_view method, const std::string& text) override;

    void OnReceiveMemoryWarning(const std::string& message);

    // Told once when a start-up step (or either branch) raises a failure, with its message; the
    // program ends on it. The failure is still logged by the engine.
    static inline std::function<void(const std::string&)> startupFailed;

    // The chain step that has been running longest without continuing, when one is (tests).
    const std::optional<std::string>& pendingStep() const { return pending_step_; }

private:
    void InitEngine();
    void AddMgr();
    void Splash(engine::Callback<void()> next);
    void InitMgr(engine::Callback<void()> next);
    std::vector<Step> ChainSteps();
    Step Watched(std::string name, Step step);
    engine::Routine WaitForSdkInited(engine::Callback<void()> next);
    void CheckDebugGesture() const;
    void CheckBackKey() const;
    void WatchStall();

    std::optional<std::string> pending_step_;  // name of the chain step not yet continued
    float pending_since_ = 0.0f;               // unscaled time the step began
    bool stall_reported_ = false;
};
