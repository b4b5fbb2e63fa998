// What the preference panels share: the quit of their close, exit and cancel buttons, a click
// handler bound to a live component, and the whole-number size text of a byte count.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "host/patch/hash/HashUtil.h"
#include "host/patch/ui/DownloadUI.h"
#include "platform/core/Callback.h"
#include "platform/core/Object.h"

namespace DramSel::CarvoskRuntime::panel_parts {

inline engine::Callback<void()> Quit(const void* target) {
    return engine::Callback<void()>::FromFunctor([] { DownloadUI::quitAction()(); }, target);
}

// The bytes cut to a whole number (a value outside the 64-bit range is clamped, NaN is 0).
inline std::string SizeText(double bytes) {
    int64_t whole = 0;
    if (bytes >= static_cast<double>(std::numeric_limits<int64_t>::max())) {
        whole = std::numeric_limits<int64_t>::max();
    } else if (bytes <= static_cast<double>(std::numeric_limits<int64_t>::min())) {
        whole = std::numeric_limits<int64_t>::min();
    } else if (!std::isnan(bytes)) {
        whole = static_cast<int64_t>(std::trunc(bytes));
    }
    return ::HashUtil::BytesToString(whole);
}

}  // namespace DramSel::CarvoskRuntime::panel_parts
