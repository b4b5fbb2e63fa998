// Rect edges and containment tests.
#include "platform/core/Rect.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {

// Rebuilds the rectangle from its sorted edges: x 5 with width -3 has edges 5 and 2, so it becomes
// x 2 with width 3.
Rect Ordered(const Rect& r) {
    return Rect::MinMaxRect(std::min(r.xMin(), r.xMax()), std::min(r.yMin(), r.yMax()),
                            std::max(r.xMin(), r.xMax()), std::max(r.yMin(), r.yMax()));
}

}  // namespace

void Rect::set_xMin(float value) {
    // The right edge must be read before x changes. With x 2 and width 4, moving xMin to 3 keeps
    // the edge at 6 and leaves width 3.
    float right = x + width;
    x = value;
    width = right - x;
}

void Rect::set_yMin(float value) {
    float top = y + height;
    y = value;
    height = top - y;
}

bool Rect::Contains(const Vector2& point, bool allowInverse) const {
    Rect r = allowInverse ? Ordered(*this) : *this;
    return point.x >= r.xMin() && point.x < r.xMax() && point.y >= r.yMin() && point.y < r.yMax();
}

bool Rect::Overlaps(const Rect& other, bool allowInverse) const {
    Rect a = *this;
    Rect b = other;
    if (allowInverse) {
        a = Ordered(a);
        b = Ordered(b);
    }
    // Strict comparisons, so rectangles that merely share an edge do not overlap.
    return b.x + b.width > a.x && b.x < a.x + a.width && b.y + b.height > a.y &&
           b.y < a.y + a.height;
}

std::string Rect::ToString() const {
    char text[128];
    std::snprintf(text, sizeof text, "(x:%.2f, y:%.2f, width:%.2f, height:%.2f)", x, y, width,
                  height);
    return text;
}

}  // namespace engine
