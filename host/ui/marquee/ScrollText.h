// Marquee text: a label whose parent is its clipping window. A text wider (or, vertically,
// taller) than the window moves back and forth through it on the value tweens, pausing
// DELAY_TIME seconds at each end; a fitting text sits centred with clipping off. Main thread only.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Rect.h"

namespace engine {
class RectMask2D;
class RectTransform;
class Text;
}  // namespace engine

class ScrollText : public engine::Component {
public:
    static constexpr const char* kTypeName = "ScrollText";
    static void Register();

    // Units per second of a pass are 2 * SPEED: a pass covers 2w in w / SPEED seconds.
    static constexpr float SPEED = 10.0f;
    static constexpr float DELAY_TIME = 0.5f;
    static constexpr float PADDING = 4.0f;

    bool Vertical = false;

    void SetText(const std::string& content);
    // Cancels the running pass and the pause after it.
    void Clear();
    void SetVisible(bool value);
    void SetMaskEnable(bool value);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // {"Vertical": bool}, optional.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    void Init();
    void Begin();
    void StartPass();
    void Pause();

    engine::Handle<engine::Text> label_;
    engine::Handle<engine::RectTransform> label_rect_;
    engine::Handle<engine::RectTransform> window_;
    engine::Rect window_rect_;
    engine::Handle<engine::RectMask2D> clip_;
    float top_ = 0.0f;
    float bottom_ = 0.0f;
    float left_ = 0.0f;
    float right_ = 0.0f;
    float tween_time_ = 0.0f;
    bool initialised_ = false;
    bool has_content_ = false;
    std::string content_;
};
