// An image that accepts a touch only where its sprite is opaque enough: the touch is mapped into
// sprite pixels by the image type (simple and filled scale, sliced and tiled keep the borders),
// then into the sprite's texture, whose bilinear alpha must reach `alphaThreshold`. A texture
// that cannot be read accepts every touch, with the error logged at each test.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/ui/Image.h"

class AlphaCheckImage : public engine::Image {
public:
    static constexpr const char* kTypeName = "AlphaCheckImage";
    static void Register();

    // <= 0 accepts everything, > 1 rejects everything.
    float alphaThreshold = 0.2f;

    bool IsRaycastLocationValid(const engine::Vector2& screenPoint,
                                engine::Camera* eventCamera) const override;
    // A point of the drawn rect, measured from its lower-left corner, in pixels of the active
    // sprite (which must be set).
    engine::Vector2 MapCoordinate(engine::Vector2 local, const engine::Rect& rect) const;

    // Image fields plus "alphaThreshold".
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    // The sprite border over the pixels per unit, scaled to the drawn rect and shrunk so that
    // the two borders of an axis fit in it (left, bottom, right, top).
    engine::Vector4 GetAdjustedBorders(engine::Vector4 border, const engine::Rect& rect) const;
};
