/*
 * Puts a callback into a DrToolEvent slot and then asks DrToolSDK for permission states or for the
 * permissions themselves. GetStateArr builds on GetState, one query per name, linked by
 * OtherTool::SeriesAsync. Both request methods use the same RequestPermissionEvent slot, the
 * single one with a wrapper that cuts the answer down to one state.
 */
#include "host/sdk/normaltool/PermissionTool.h"

#include <memory>

#include "host/callbacks/MainThreadRaise.h"
#include "host/sdk/devicetool/DrToolSDK.h"
#include "host/sdk/normaltool/OtherTool.h"
#include "host/sdk/normaltool/ToolFiles.h"
#include "host/sdk/normaltool/ToolTexts.h"
#include "platform/core/Log.h"

namespace DRNormalTool {

using callbacks::Array;
using callbacks::Str;
using DRToolCore::DrToolEvent;
using DRToolCore::DrToolSDK;
using DRToolCore::PermissionStateDelegate;
using DRToolCore::RequestPermissionDelegate;

void PermissionTool::GetState(const std::string& permissionName, PermissionStateDelegate callback) {
    DrToolEvent::Instance().PermissionStateEvent.Set(std::move(callback));
    DrToolSDK::Instance().GetPermissionState(permissionName);
}

void PermissionTool::GetStateArr(const std::vector<std::string>& permissionArr,
                                 RequestPermissionDelegate callback) {
    // Names and states are shared so that the steps and the final callback do not depend on this
    // call's locals. The states start at 0 and each step fills its own index, which keeps them in
    // the order of the names. An empty input gives the callback two empty lists.
    auto names = std::make_shared<std::vector<Str>>(permissionArr.begin(), permissionArr.end());
    auto states = std::make_shared<std::vector<int>>(permissionArr.size(), 0);
    const void* target = tool_files::TargetOf(callback);
    std::vector<OtherTool::Step> steps;
    for (size_t i = 0; i < permissionArr.size(); ++i) {
        // The queries have to run one after another, as each puts its own callback into the one
        // PermissionStateEvent slot.
        steps.push_back(
            [i, name = permissionArr[i], states, target](const callbacks::System_Action& next) {
                GetState(name, PermissionStateDelegate::Base::FromFunctor(
                                   [i, states, next](int state) {
                                       (*states)[i] = state;
                                       next();
                                   },
                                   target));
            });
    }
    OtherTool::SeriesAsync(
        std::move(steps),
        callbacks::System_Action::Base::FromFunctor(
            [callback, names, states] { callbacks::RaiseOnMainThread(callback, names, states); },
            target));
}

void PermissionTool::RequestSinglePermission(const std::string& permissionName,
                                             PermissionStateDelegate callback) {
    const void* target = tool_files::TargetOf(callback);
    DrToolEvent::Instance().RequestPermissionEvent.Set(RequestPermissionDelegate::Base::FromFunctor(
        [callback](const Array<Str>&, const Array<int>& states) {
            // front() on an empty list is undefined behaviour, so a null and an empty answer both
            // stop here.
            if (!states || states->empty()) {
                engine::Log::Error(kNoPermissionState);
                return;
            }
            callbacks::RaiseOnMainThread(callback, states->front());
        },
        target));
    DrToolSDK::Instance().RequestPermissions({permissionName});
}

void PermissionTool::RequestMultiPermission(const std::vector<std::string>& permissionNameArr,
                                            RequestPermissionDelegate callback) {
    DrToolEvent::Instance().RequestPermissionEvent.Set(std::move(callback));
    DrToolSDK::Instance().RequestPermissions(permissionNameArr);
}

}  // namespace DRNormalTool
