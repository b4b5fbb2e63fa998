/*
 * Reads a curve field, telling an absent key from an explicit null.
 */
#include "host/ui/WidgetFields.h"

namespace widget_fields {

void Read(const nlohmann::json& fields, const char* key,
          std::shared_ptr<engine::AnimationCurve>& out) {
    const auto* value = Find(fields, key);
    if (value == nullptr) {
        return;
    }
    if (value->is_null()) {
        out.reset();
        return;
    }
    try {
        // Assigned only when parsing succeeds, so a malformed curve leaves the old one in place.
        out = engine::AnimationCurve::FromJson(*value);
    } catch (const engine::ArgumentError& bad) {
        Bad(key, (std::string(": ") + bad.what()).c_str());
    }
}

}  // namespace widget_fields
