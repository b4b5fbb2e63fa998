// Tells the scripts whether the device supports AR: a routine on the component waits for the AR
// framework's availability check and hands the session state (0 to 7) to the scripts' callback.
#pragma once

#include "host/callbacks/CallbackTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

class ARChecker : public engine::Component {
public:
    static constexpr const char* kTypeName = "ARChecker";

    // Starts the check as a routine of this component; callBack (when set) gets the state in
    // the frame the check completes.
    void StartCheck(callbacks::System_Action_int callBack);

private:
    static engine::Routine Check(callbacks::System_Action_int callBack);
};
