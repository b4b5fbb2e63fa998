#include "host/ui/WidgetFields.h"

#include <limits>

#include "platform/core/FiniteFloat.h"

namespace widget_fields {

namespace {
std::string Named(const char* key, const char* what) {
    return std::string("field \"") + key + "\" " + what;
}
}  // namespace

bool CheckObject(const nlohmann::json& fields, const char* type) {
    if (fields.is_null()) {
        return false;
    }
    if (!fields.is_object()) {
        throw engine::ArgumentError(std::string(type) + " fields must be a JSON object");
    }
    return true;
}

void ReadFloat(const nlohmann::json& fields, const char* key, float& out) {
    auto it = fields.find(key);
    if (it == fields.end()) {
        return;
    }
    std::optional<float> value =
        it->is_number() ? engine::FiniteFloat(it->get<double>()) : std::nullopt;
    if (!value) {
        throw engine::ArgumentError(Named(key, "must be a finite number"));
    }
    out = *value;
}

void ReadInt(const nlohmann::json& fields, const char* key, int& out) {
    auto it = fields.find(key);
    if (it == fields.end()) {
        return;
    }
    const bool fits =
        it->is_number_unsigned()
            ? it->get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
            : it->is_number_integer() && it->get<int64_t>() >= std::numeric_limits<int>::min() &&
                  it->get<int64_t>() <= std::numeric_limits<int>::max();
    if (!fits) {
        throw engine::ArgumentError(Named(key, "must be a 32-bit integer"));
    }
    out = static_cast<int>(it->get<int64_t>());
}

void ReadBool(const nlohmann::json& fields, const char* key, bool& out) {
    auto it = fields.find(key);
    if (it == fields.end()) {
        return;
    }
    if (!it->is_boolean()) {
        throw engine::ArgumentError(Named(key, "must be a boolean"));
    }
    out = it->get<bool>();
}

void ReadCurve(const nlohmann::json& fields, const char* key,
               std::shared_ptr<engine::AnimationCurve>& out) {
    auto it = fields.find(key);
    if (it == fields.end()) {
        return;
    }
    if (it->is_null()) {
        out.reset();
        return;
    }
    try {
        out = engine::AnimationCurve::FromJson(*it);
    } catch (const engine::ArgumentError& bad) {
        throw engine::ArgumentError(Named(key, ": ") + bad.what());
    }
}

}  // namespace widget_fields
