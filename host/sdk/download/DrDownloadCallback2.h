// The proxy of the library's callback interface: the library calls it on its own threads, and
// each report goes straight to the hub there.
#pragma once

#include "platform/android/Java.h"

namespace DRDownloadCore {

class DrDownloadCallback2 : public android::JavaProxy {
public:
    DrDownloadCallback2();

protected:
    android::JavaValue Invoke(const std::string& method, const android::JavaArgs& args) override;
};

}  // namespace DRDownloadCore
