/*
 * The Read functions look up one key each and pass numbers through FiniteFloat, which rejects bad
 * values through Bad. CheckObject is meant to run first: it lets null through as well as an
 * object, and the readers then leave their outputs unchanged.
 */
#include "host/ui/input/InputDetail.h"

#include <cmath>

#include "platform/lua/LuaException.h"

namespace input_detail {

std::string FailureText(const std::exception& failure) {
    std::string text = failure.what();
    // Only a script failure with a nonempty traceback gets the extra lines; any other failure
    // gives its plain message.
    if (const auto* script = dynamic_cast<const engine::LuaException*>(&failure)) {
        if (!script->traceback().empty()) {
            text += "\n" + script->traceback();
        }
    }
    return text;
}

namespace {

[[noreturn]] void Bad(const char* key, const char* what) {
    throw engine::ArgumentError(std::string("field \"") + key + "\" must be " + what);
}

float FiniteFloat(const nlohmann::json& value, const char* key) {
    if (!value.is_number()) {
        Bad(key, "a number");
    }
    const double number = value.get<double>();
    // The bound lies just below the largest float, about 3.4e38, so the narrowing cast below
    // cannot overflow. A double such as 1e39 is finite but is refused here.
    if (!std::isfinite(number) || std::fabs(number) > 3.0e38) {
        Bad(key, "a finite number");
    }
    return static_cast<float>(number);
}

}  // namespace

void CheckObject(const nlohmann::json& fields, const char* type) {
    if (!fields.is_object() && !fields.is_null()) {
        throw engine::ArgumentError(std::string(type) + " fields must be a JSON object");
    }
}

void ReadFloat(const nlohmann::json& fields, const char* key, float& out) {
    if (fields.is_object()) {
        if (auto it = fields.find(key); it != fields.end()) {
            out = FiniteFloat(*it, key);
        }
    }
}

void ReadBool(const nlohmann::json& fields, const char* key, bool& out) {
    if (fields.is_object()) {
        if (auto it = fields.find(key); it != fields.end()) {
            if (!it->is_boolean()) {
                Bad(key, "true or false");
            }
            out = it->get<bool>();
        }
    }
}

void ReadVector2(const nlohmann::json& fields, const char* key, engine::Vector2& out) {
    if (fields.is_object()) {
        if (auto it = fields.find(key); it != fields.end()) {
            if (!it->is_array() || it->size() != 2) {
                Bad(key, "an array of two numbers");
            }
            // Both elements are converted before the assignment, so a bad second number leaves the
            // old vector whole.
            out = {FiniteFloat((*it)[0], key), FiniteFloat((*it)[1], key)};
        }
    }
}

}  // namespace input_detail
