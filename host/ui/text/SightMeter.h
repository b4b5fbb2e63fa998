// Shows its own local position as the read-out "(x,y)": each coordinate truncated toward zero and
// written with at least three digits, the minus sign in front ("(012,-003)"). The read-out text
// is the text on MeterTF, taken at start. Main thread only.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/ui/Text.h"

class SightMeter : public engine::Component {
public:
    static constexpr const char* kTypeName = "SightMeter";
    static void Register();

    engine::Handle<engine::Transform> MeterTF;  // set in the template
    engine::Handle<engine::Text> text;          // MeterTF's text, taken at start

    // The read-out of a position.
    static std::string Format(float x, float y);

    void Start() override;
    void Update() override;

    // {"MeterTF": reference to a transform of the same file}, optional.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;
};
