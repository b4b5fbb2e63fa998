/*
 * Reads a JSON object into registered variables, all or nothing. Float, Int, Bool and Custom each
 * add an entry whose check validates a value and returns a setter, without writing yet. Load runs
 * every check first and the setters afterwards, so a bad field throws before any of them has run.
 * Targets are held by reference and keys by pointer, so both must outlive the call to Load.
 */
#include "host/present/timelinetools/FieldReader.h"

#include <cmath>

#include "platform/core/Errors.h"

namespace Tamber::Gameplay::Tools {

FieldReader& FieldReader::Float(const char* key, float& target) {
    std::string type = type_;
    entries_.push_back({key, [&target, key, type](const nlohmann::json& value) {
                            // The limit lies just under the largest float, about 3.4e38. A value
                            // such as 1e39 is finite as a double but would not fit after
                            // narrowing, so it is refused here.
                            if (!value.is_number() || !std::isfinite(value.get<double>()) ||
                                std::fabs(value.get<double>()) > 3.0e38) {
                                throw engine::ArgumentError(type + ": " + key +
                                                            " must be a finite number");
                            }
                            const float read = value.get<float>();
                            return std::function<void()>([&target, read] { target = read; });
                        }});
    return *this;
}

FieldReader& FieldReader::Int(const char* key, int32_t& target) {
    std::string type = type_;
    entries_.push_back({key, [&target, key, type](const nlohmann::json& value) {
                            // The type test comes first: 2.0 is a JSON float and is refused even
                            // though it is whole. 2147483648 is an integer but one past the
                            // maximum, so it fails the range test.
                            if (!value.is_number_integer() || value < INT32_MIN ||
                                value > INT32_MAX) {
                                throw engine::ArgumentError(type + ": " + key +
                                                            " must be a 32-bit integer");
                            }
                            const int32_t read = value.get<int32_t>();
                            return std::function<void()>([&target, read] { target = read; });
                        }});
    return *this;
}

FieldReader& FieldReader::Bool(const char* key, bool& target) {
    std::string type = type_;
    entries_.push_back({key, [&target, key, type](const nlohmann::json& value) {
                            if (!value.is_boolean()) {
                                throw engine::ArgumentError(type + ": " + key +
                                                            " must be a boolean");
                            }
                            const bool read = value.get<bool>();
                            return std::function<void()>([&target, read] { target = read; });
                        }});
    return *this;
}

// The loader should only validate and leave its writes to the setter it returns, or Load is no
// longer all or nothing. That setter must be callable, as Load invokes it without a test.
FieldReader& FieldReader::Custom(
    const char* key, std::function<std::function<void()>(const nlohmann::json&)> load) {
    entries_.push_back({key, std::move(load)});
    return *this;
}

void FieldReader::Load(const nlohmann::json& fields) {
    if (!fields.is_object()) {
        throw engine::ArgumentError(std::string(type_) + ": fields must be an object");
    }
    std::vector<std::function<void()>> setters;
    for (const auto& item : fields.items()) {
        const Entry* entry = nullptr;
        // The search runs to the end, so the later entry wins when a key is registered twice.
        for (const Entry& candidate : entries_) {
            if (item.key() == candidate.key) {
                entry = &candidate;
            }
        }
        if (entry == nullptr) {
            throw engine::ArgumentError(std::string(type_) + ": unknown field \"" + item.key() +
                                        "\"");
        }
        setters.push_back(entry->check(item.value()));
    }
    // Reached only when all fields passed. Variables whose keys are absent keep their values, and
    // an empty object changes nothing.
    for (auto& set : setters) {
        set();
    }
}

}  // namespace Tamber::Gameplay::Tools
