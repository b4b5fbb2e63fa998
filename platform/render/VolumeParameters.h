// The typed parameters of post-processing settings: a bool, a float with a lower limit and a
// float clamped to a range. Every write, the constructor's included, keeps the value within the
// limits (NaN becomes the lower limit); the override state starts off.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/render/VolumeComponent.h"

namespace engine {

class BoolParameter : public VolumeParameter {
public:
    explicit BoolParameter(bool value = false) : value_(value) {}

    bool value() const { return value_; }
    void set_value(bool value) { value_ = value; }

private:
    bool value_;
};

class MinFloatParameter : public VolumeParameter {
public:
    MinFloatParameter(float value, float min) : min_(min) { set_value(value); }

    float value() const { return value_; }
    void set_value(float value) { value_ = std::isnan(value) ? min_ : std::max(value, min_); }
    float min() const { return min_; }

private:
    float min_;
    float value_ = 0.0f;
};

class ClampedFloatParameter : public VolumeParameter {
public:
    ClampedFloatParameter(float value, float min, float max) : min_(min), max_(max) {
        set_value(value);
    }

    float value() const { return value_; }
    void set_value(float value) {
        value_ = std::isnan(value) ? min_ : std::clamp(value, min_, max_);
    }
    float min() const { return min_; }
    float max() const { return max_; }

private:
    float min_;
    float max_;
    float value_ = 0.0f;
};

}  // namespace engine
