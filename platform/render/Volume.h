// The post-processing volume component: a priority, a blend weight and a profile of settings.
// Every volume owns its profile (made on first use) unless one is given to share.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/render/VolumeProfile.h"

namespace engine {

class Volume : public Component {
public:
    static constexpr const char* kTypeName = "Volume";

    Volume();
    ~Volume() override;

    // Registers the component type under kTypeName; start-up code calls it.
    static void Register();

    // Volumes of higher priority are applied over those of lower priority.
    float priority = 0.0f;
    // Blend weight, authored in 0..1.
    float weight = 1.0f;

    // The volume's own profile, made empty on first use.
    VolumeProfile* profile();
    const std::shared_ptr<VolumeProfile>& profileShared();
    void set_profile(std::shared_ptr<VolumeProfile> profile) {
        profile_ = std::move(profile);
        own_profile_ = false;
    }
    bool HasProfile() const { return profile_ != nullptr; }

    void OnDestroy() override;

    // Fields: priority, weight (finite numbers); each optional. Throws ArgumentError.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    bool own_profile_ = false;  // the profile was made here, so it goes with the volume
    std::shared_ptr<VolumeProfile> profile_;
};

}  // namespace engine
