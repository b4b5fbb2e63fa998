// The scripts' facade of the hot-update module loading: every load, routine and finish callback
// becomes one command of the render runtime's command queue, so they run one after another in
// the order queued, each from the frame after the one before it has ended.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Callback.h"
#include "platform/core/Routine.h"

namespace Velmorant::HotfixDllTool {

class HotfixDllHelper {
public:
    HotfixDllHelper() = default;

    // One LoadRuntimeByPath command per name, in order, for dirPath joined with the name (an
    // absolute name stands alone).
    static void LoadHotfixDLL(const std::string& dirPath,
                              const std::vector<std::string>& dllNameArr);
    // The same with LoadAOTByPath.
    static void LoadPatchDLL(const std::string& dirPath,
                             const std::vector<std::string>& dllNameArr);
    // Queues any step-wise routine. Throws engine::NullReferenceError for none.
    static void StartRoutine(std::unique_ptr<engine::Enumerator> routine);
    // A command that calls the action (when set) in its first step and ends there.
    static void SetFinishCallback(engine::Callback<void()> action);

    // dirPath joined with name.
    static std::string Combine(const std::string& dirPath, const std::string& name);

private:
    static void AddCommand(std::unique_ptr<engine::Enumerator> command);
};

}  // namespace Velmorant::HotfixDllTool
