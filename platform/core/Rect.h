// Axis-aligned 2D rectangle given by its corner (x, y) and size. A negative size is kept as
// given: xMin is always x and xMax always x + width, as the engine's Rect behaves.
#pragma once

#include <string>

#include "platform/core/Vector2.h"

namespace engine {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float width_, float height_)
        : x(x_), y(y_), width(width_), height(height_) {}
    constexpr Rect(const Vector2& position, const Vector2& size)
        : x(position.x), y(position.y), width(size.x), height(size.y) {}

    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }
    static const Rect zero;

    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }
    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 min() const { return {xMin(), yMin()}; }
    constexpr Vector2 max() const { return {xMax(), yMax()}; }

    void set_position(const Vector2& p) {
        x = p.x;
        y = p.y;
    }
    void set_size(const Vector2& s) {
        width = s.x;
        height = s.y;
    }
    void set_center(const Vector2& c) {
        x = c.x - width / 2.0f;
        y = c.y - height / 2.0f;
    }
    // Moving one edge keeps the opposite one in place.
    void set_xMin(float value);
    void set_yMin(float value);
    void set_xMax(float value) { width = value - x; }
    void set_yMax(float value) { height = value - y; }

    // Min edges inclusive, max edges exclusive; with allowInverse a negative size counts as the
    // mirrored rectangle.
    bool Contains(const Vector2& point, bool allowInverse = false) const;
    // Shared area of non-zero size; with allowInverse, negative sizes are ordered first.
    bool Overlaps(const Rect& other, bool allowInverse = false) const;
    std::string ToString() const;
};

inline constexpr Rect Rect::zero{0.0f, 0.0f, 0.0f, 0.0f};

constexpr bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
constexpr bool operator!=(const Rect& a, const Rect& b) {
    return !(a == b);
}

}  // namespace engine
