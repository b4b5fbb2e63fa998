// Post-processing settings: the base of every settings kind that a volume profile holds, and the
// base of its parameters. A parameter takes part in the blend only while its override is on, so
// settings added to a profile start with every override off and change nothing until a caller
// turns one on.
#pragma once

#include <vector>

#include "platform/core/Object.h"

namespace engine {

// One setting of a settings kind; the typed parameters derive from it.
class VolumeParameter {
public:
    virtual ~VolumeParameter() = default;

    bool overrideState() const { return override_state_; }
    void set_overrideState(bool state) { override_state_ = state; }

private:
    bool override_state_ = false;
};

// A settings kind (an engine object, so scripts and handles can hold it).
class VolumeComponent : public Object {
public:
    VolumeComponent();
    ~VolumeComponent() override;

    // Whether the settings take part at all.
    bool active = true;

    // The parameters in the order the kind tracked them.
    const std::vector<VolumeParameter*>& parameters() const { return parameters_; }
    void SetAllOverridesTo(bool state);

protected:
    // A kind tracks each of its parameter members once, in its constructor; the members live as
    // long as the settings object.
    void Track(VolumeParameter& parameter) { parameters_.push_back(&parameter); }

private:
    std::vector<VolumeParameter*> parameters_;
};

}  // namespace engine
