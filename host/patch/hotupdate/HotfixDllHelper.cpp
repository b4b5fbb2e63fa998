/*
 * Wraps module loads, routines and callbacks as enumerators and hands them to the render command
 * queue. The calls themselves load nothing: each builds its routine, and AddCommand, the one way
 * into the queue here, passes on its ownership. A finish callback therefore has to be queued after
 * the loads it should follow.
 */
#include "host/patch/hotupdate/HotfixDllHelper.h"

#include <filesystem>

#include "host/patch/hotupdate/LoadDll.h"
#include "host/render/CommandQueue.h"

namespace Velmorant::HotfixDllTool {
namespace {

// The action is taken by value so that the coroutine's frame holds it until the queue runs the
// step. With no yield, the routine ends in the step that calls it.
engine::Routine Finish(engine::Callback<void()> action) {
    if (!action.empty()) {
        action.Invoke();
    }
    co_return;
}

std::unique_ptr<engine::Enumerator> Own(engine::Routine routine) {
    return std::make_unique<engine::Routine>(std::move(routine));
}

}  // namespace

void HotfixDllHelper::LoadHotfixDLL(const std::string& dirPath,
                                    const std::vector<std::string>& dllNameArr) {
    for (const std::string& name : dllNameArr) {
        AddCommand(Own(KVRS::HotUpdate::LoadDll::LoadRuntimeByPath(Combine(dirPath, name))));
    }
}

void HotfixDllHelper::LoadPatchDLL(const std::string& dirPath,
                                   const std::vector<std::string>& dllNameArr) {
    for (const std::string& name : dllNameArr) {
        AddCommand(Own(KVRS::HotUpdate::LoadDll::LoadAOTByPath(Combine(dirPath, name))));
    }
}

void HotfixDllHelper::StartRoutine(std::unique_ptr<engine::Enumerator> routine) {
    AddCommand(std::move(routine));
}

void HotfixDllHelper::SetFinishCallback(engine::Callback<void()> action) {
    AddCommand(Own(Finish(std::move(action))));
}

std::string HotfixDllHelper::Combine(const std::string& dirPath, const std::string& name) {
    // A text join, so the folder's own text (an address too) stays as it was given.
    if (dirPath.empty() || std::filesystem::path(name).is_absolute()) {
        return name;
    }
    // Both "a" and "a/" joined with "b.dll" give "a/b.dll".
    return dirPath.ends_with('/') ? dirPath + name : dirPath + "/" + name;
}

void HotfixDllHelper::AddCommand(std::unique_ptr<engine::Enumerator> command) {
    KVRS::Rendering::CommandQueue::AddCommand(std::move(command));
}

}  // namespace Velmorant::HotfixDllTool
