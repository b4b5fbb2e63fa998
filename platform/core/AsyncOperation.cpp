/*
 * Advances an operation's progress and finishes it once; reports after that are ignored.
 */
#include "platform/core/AsyncOperation.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AsyncOperation::SetProgress(float progress) {
    if (done_ || !std::isfinite(progress)) {
        return;
    }
    progress_ = std::max(progress_, std::clamp(progress, 0.0f, 1.0f));
}

void AsyncOperation::Complete() {
    if (done_) {
        return;
    }
    // State is final before listeners run, so a nested Complete returns at once.
    done_ = true;
    progress_ = 1.0f;
    completed.Invoke(*this);
}

}  // namespace engine
