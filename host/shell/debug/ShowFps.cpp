/*
 * Measures the frame rate and writes it, coloured, into the text of an overlay panel. Awake finds
 * and activates the panel and keeps a handle to its text; Update then adds each frame to running
 * totals until the interval has run out, formats the mean and the slowest rate, and starts the
 * totals again. Without a panel or a text the counting goes on and nothing is shown. The interval
 * is the one setting loaded and saved.
 */
#include "host/shell/debug/ShowFps.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "host/shell/debug/DebugTexts.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/Text.h"

namespace {

// Two decimals, independent of the locale.
std::string Fixed2(float value) {
    // Room for any float: the largest has 39 digits before the point, and sign, point and two
    // decimals bring it to 43.
    char digits[64];
    const auto result =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 2);
    return result.ec == std::errc() ? std::string(digits, result.ptr) : std::string("0.00");
}

// The panel, active or not: found by its path, or below its parent when it is inactive.
engine::SceneObject* FindPanel() {
    const std::string path = DebugTexts::kFpsPanel;
    if (engine::SceneObject* panel = engine::SceneObject::Find(path)) {
        return panel;
    }
    // The lookup by full path can miss an inactive panel, so the parent is looked up and asked for
    // the child by name.
    const size_t slash = path.rfind('/');
    engine::SceneObject* parent = engine::SceneObject::Find(path.substr(0, slash));
    engine::Transform* child = parent ? parent->transform()->Find(path.substr(slash + 1)) : nullptr;
    return child ? child->sceneObject() : nullptr;
}

}  // namespace

void ShowFps::Register() {
    engine::ComponentRegistry::Register<ShowFps>(kTypeName);
}

const char* ShowFps::ColorOf(float rate) {
    // The bounds are strict: exactly 30 is cyan, exactly 20 yellow and exactly 10 red. NaN fails
    // each comparison and ends up red.
    if (rate > 30.0f)
        return DebugTexts::kRateGreen;
    if (rate > 20.0f)
        return DebugTexts::kRateCyan;
    if (rate > 10.0f)
        return DebugTexts::kRateYellow;
    return DebugTexts::kRateRed;
}

std::string ShowFps::Format(float mean, float slowest) {
    return std::string(DebugTexts::kFpsOpen) + ColorOf(mean) + DebugTexts::kFpsLabel +
           Fixed2(mean) + DebugTexts::kFpsBreak + ColorOf(slowest) + DebugTexts::kWorstLabel +
           Fixed2(slowest) + DebugTexts::kFpsClose;
}

void ShowFps::Awake() {
    // Set before the panel is looked for, so the first interval is a full one even when Awake
    // returns early.
    timeleft = updateInterval;
    engine::SceneObject* panel = FindPanel();
    if (panel == nullptr) {
        engine::Log::Error(std::string("ShowFps: no \"") + DebugTexts::kFpsPanel + "\"");
        return;
    }
    panel->SetActive(true);
    if (auto* label = panel->GetComponent<engine::Text>()) {
        text = engine::Handle<engine::Text>(
            std::static_pointer_cast<engine::Text>(label->shared_from_this()));
    }
}

void ShowFps::Update() {
    const float dt = engine::Time::unscaledDeltaTime();
    // A frame without elapsed time would add an infinite rate to the sum, so it isn't counted at
    // all.
    if (dt == 0.0f) {
        return;
    }
    timeleft -= dt;
    // The mean is taken over rates, not over time: frames of 0.01 s and 0.04 s add 100 and 25 and
    // give 62.5, although two frames in 0.05 s make 40 per second.
    accum += 1.0f / dt;
    ++frames;
    if (dt > worst) {
        worst = dt;
    }
    if (timeleft > 0.0f) {
        return;
    }
    // The current frame is already counted, so the divisor is at least 1.
    const float mean = accum / static_cast<float>(frames);
    const float slowest = 1.0f / worst;
    if (engine::Text* label = text.get()) {
        label->set_text(Format(mean, slowest));
    }
    accum = 0.0f;
    frames = 0;
    worst = 0.0f;
    // Starts from the full interval again; the time by which this frame overshot the last one is
    // dropped.
    timeleft = updateInterval;
}

void ShowFps::LoadFields(const nlohmann::json& fields) {
    if (fields.is_null()) {
        return;
    }
    if (!fields.is_object()) {
        throw engine::ArgumentError("ShowFps fields must be a JSON object");
    }
    // A missing key keeps the present interval. A loaded one reaches timeleft at Awake or at the
    // next refresh, not at once.
    if (auto it = fields.find("updateInterval"); it != fields.end()) {
        if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() <= 0.0 ||
            it->get<double>() > 3600.0) {
            throw engine::ArgumentError("field \"updateInterval\" must be a positive number");
        }
        updateInterval = static_cast<float>(it->get<double>());
    }
}

nlohmann::json ShowFps::SaveFields() const {
    return {{"updateInterval", updateInterval}};
}
