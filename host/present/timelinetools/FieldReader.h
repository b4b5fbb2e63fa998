// Reads a clip template's authored values from a timeline file: every key must be one the type
// names, every value of its kind and range. Values land only when the whole object is good.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Tamber::Gameplay::Tools {

class FieldReader {
public:
    explicit FieldReader(const char* type) : type_(type) {}

    FieldReader& Float(const char* key, float& target);
    FieldReader& Int(const char* key, int32_t& target);
    FieldReader& Bool(const char* key, bool& target);
    // Anything else: the loader checks and converts; it throws ArgumentError.
    FieldReader& Custom(const char* key, std::function<std::function<void()>(const nlohmann::json&)> load);

    // Checks the object and then sets every value it holds; throws ArgumentError.
    void Load(const nlohmann::json& fields);

private:
    struct Entry {
        const char* key;
        std::function<std::function<void()>(const nlohmann::json&)> check;  // returns the setter
    };
    const char* type_;
    std::vector<Entry> entries_;
};

}  // namespace Tamber::Gameplay::Tools
