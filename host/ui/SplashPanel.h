// The opening splash: fades the first configured picture in and out once over 2 x interval
// seconds and then calls back; a pointer or touch release skips the rest. Only the first
// configured item is ever shown. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Callback.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"

class SplashPanel : public engine::Component {
public:
    static constexpr const char* kTypeName = "SplashPanel";
    // Registers the component type for scenes and templates.
    static void Register();

    // Starts the splash; `callback` runs exactly once when it is over or skipped (at once,
    // inside this call, when no item is configured).
    void Splash(engine::Callback<void()> callback);

    void Update() override;
    void OnDestroy() override;

    // {"items": [reference, ...], "interval": seconds}
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

    // The splash pictures; each is an object whose images fade together.
    std::vector<engine::Handle<engine::SceneObject>> items;
    // Seconds of the fade-in, and again of the fade-out, of one item.
    float interval = 1.0f;
    int32_t curIndex = 0;

private:
    void ShowItem(int32_t index);
    void Finish();

    engine::Callback<void()> callback;
};
