// Publishes a scene light to the deformable characters' shaders once per frame: its position
// (point and spot lights) or forward direction (directional lights) as "_LightPosition", with
// the keyword "Point" or "DIRECTIONAL", and its colour, intensity and range. It only enables
// keywords, never disables one. Main thread only.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Light.h"

class Puppet2dLightPosSetter : public engine::Component {
public:
    static constexpr const char* kTypeName = "Puppet2dLightPosSetter";
    static void Register();

    engine::Handle<engine::Light> Light;

    void Update() override { Publish(); }
    // The editor's settings check publishes too; nothing calls it in the running host.
    void OnValidate() { Publish(); }
    // Nothing when Light is missing.
    void Publish() const;

    // Fields: Light (a reference to a light of the same file), optional. Throws
    // engine::ArgumentError.
    void LoadFields(const nlohmann::json& fields) override;
};
