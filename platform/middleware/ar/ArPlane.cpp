/*
 * Tests a point against a plane's outline by counting the edges crossed to its right; an odd count
 * means inside.
 */
#include "platform/middleware/ar/ArPlane.h"

namespace middleware::ar {

bool ArPlane::Contains(engine::Vector2 p) const {
    const size_t n = outline_.size();
    if (n < 3) {
        return false;
    }
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const engine::Vector2& a = outline_[i];
        const engine::Vector2& b = outline_[j];
        // Edges that straddle the point's row; the crossing's x decides.
        if ((a.y > p.y) != (b.y > p.y)) {
            // The straddle test guarantees that a.y and b.y differ, so the divisor is not zero.
            const float x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < x) {
                inside = !inside;
            }
        }
    }
    return inside;
}

}  // namespace middleware::ar
