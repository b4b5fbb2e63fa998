// The interface every account SDK manager implements. No host code calls a manager through it;
// it fixes what the managers share.
#pragma once

#include <optional>
#include <string>

#include "host/sdk/account/SdkTypes.h"

class ISDKMgr {
public:
    virtual ~ISDKMgr() = default;
    virtual LoginType loginType() const = 0;
    virtual void set_isPlatform(bool value) = 0;
    virtual bool get_isPlatform() const = 0;
    // Sets isPlatform, then calls the script function "GoLoginScene".
    virtual void GoLoginScene() = 0;
    // The activity call: the activity's method apiName, with no argument when jsonStr is none.
    virtual void callSdkApi(const std::string& apiName,
                            const std::optional<std::string>& jsonStr) = 0;
};
