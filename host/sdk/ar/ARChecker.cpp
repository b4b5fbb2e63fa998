/*
 * Waits for the availability check only while the state is None or CheckingAvailability, then
 * reads the state again for the callback, because the value taken before the wait may be out of
 * date.
 */
#include "host/sdk/ar/ARChecker.h"

#include "platform/middleware/ar/ArSession.h"

using middleware::ar::ArSession;
using middleware::ar::SessionState;

void ARChecker::StartCheck(callbacks::System_Action_int callBack) {
    StartRoutine(Check(std::move(callBack)));
}

engine::Routine ARChecker::Check(callbacks::System_Action_int callBack) {
    const SessionState state = ArSession::state();
    if (state == SessionState::None || state == SessionState::CheckingAvailability) {
        co_yield ArSession::CheckAvailability();
    }
    if (!callBack.empty()) {
        callBack.Invoke(static_cast<int>(ArSession::state()));
    }
}
