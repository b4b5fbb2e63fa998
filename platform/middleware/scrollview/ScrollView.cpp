#include "platform/middleware/scrollview/ScrollView.h"

namespace middleware::scrollview::detail {

namespace {
constexpr int kMaxCells = 256;  // a guard against an interval set to almost nothing
}

int CellsForInterval(float interval) {
    const double cells = std::ceil(1.0 / interval) + 1.0;
    return static_cast<int>(std::clamp(cells, 1.0, static_cast<double>(kMaxCells)));
}

}  // namespace middleware::scrollview::detail
