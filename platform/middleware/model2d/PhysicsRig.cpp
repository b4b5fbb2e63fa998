/*
 * Parses the text of a physics rig and checks it strictly against the expected shape. FromJson
 * checks the root and the version, then passes each settings entry to ReadSetting, which leans on
 * the small helpers for keys, names, numbers and arrays. A broken rule ends in Fail, so the caller
 * gets a complete rig or an exception, not a partial rig. The `where` text grows on the way down
 * so that a message can name the exact place.
 */
#include "platform/middleware/model2d/PhysicsRig.h"

#include <initializer_list>
#include <nlohmann/json.hpp>

#include "platform/core/Errors.h"
#include "platform/core/FiniteFloat.h"

namespace middleware::model2d {
namespace {

using Json = nlohmann::json;

// Never returns, so code after a check may rely on the condition it tested. A message reads like
// "physics rig: settings[0].inputs[2].weight must be a finite number".
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw engine::ArgumentError("physics rig: " + where + " " + what);
}

// Without this check, a misspelt optional key such as "smoothtime" would go unnoticed and its
// default would be used.
void OnlyKeys(const Json& object, const std::string& where,
              std::initializer_list<const char*> keys) {
    for (const auto& [key, value] : object.items()) {
        bool known = false;
        for (const char* allowed : keys) {
            known = known || key == allowed;
        }
        if (!known) {
            Fail(where, "has an unknown field \"" + key + "\"");
        }
    }
}

// The reference points into `object`, so it is valid only while the parsed document lives.
const Json& Member(const Json& object, const std::string& where, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) {
        Fail(where, std::string("lacks the field \"") + key + "\"");
    }
    return *it;
}

// Only an absent key gives the fallback; a key that is present but null or of another type is an
// error.
float Number(const Json& object, const std::string& where, const char* key, float fallback) {
    auto it = object.find(key);
    if (it == object.end()) {
        return fallback;
    }
    std::optional<float> value =
        it->is_number() ? engine::FiniteFloat(it->get<double>()) : std::nullopt;
    if (!value) {
        Fail(where + "." + key, "must be a finite number");
    }
    return *value;
}

// The limit counts bytes, not characters. Passing false for `required` lets an empty text through,
// but the type and length checks still apply.
std::string Name(const Json& value, const std::string& where, bool required) {
    if (!value.is_string()) {
        Fail(where, "must be a text");
    }
    const auto& text = value.get_ref<const std::string&>();
    if ((required && text.empty()) || text.size() > PhysicsRig::kMaxNameLength) {
        Fail(where, "must be a text of 1 to 256 bytes");
    }
    return text;
}

const Json& Ports(const Json& setting, const std::string& where, const char* key) {
    const Json& ports = Member(setting, where, key);
    if (!ports.is_array() || ports.empty() || ports.size() > PhysicsRig::kMaxPorts) {
        Fail(where + "." + key, "must be an array of 1 to 64 entries");
    }
    return ports;
}

PhysicsSetting ReadSetting(const Json& setting, const std::string& where) {
    if (!setting.is_object()) {
        Fail(where, "must be an object");
    }
    OnlyKeys(setting, where, {"name", "inputs", "outputs", "smoothTime"});
    PhysicsSetting out;
    if (auto it = setting.find("name"); it != setting.end()) {
        out.name = Name(*it, where + ".name", false);
    }
    const Json& inputs = Ports(setting, where, "inputs");
    for (size_t i = 0; i < inputs.size(); ++i) {
        const std::string at = where + ".inputs[" + std::to_string(i) + "]";
        if (!inputs[i].is_object()) {
            Fail(at, "must be an object");
        }
        OnlyKeys(inputs[i], at, {"parameter", "weight"});
        // The parameter name must be present and not empty, while an absent weight counts as 1.
        out.inputs.push_back({Name(Member(inputs[i], at, "parameter"), at + ".parameter", true),
                              Number(inputs[i], at, "weight", 1.0f)});
    }
    const Json& outputs = Ports(setting, where, "outputs");
    for (size_t i = 0; i < outputs.size(); ++i) {
        const std::string at = where + ".outputs[" + std::to_string(i) + "]";
        if (!outputs[i].is_object()) {
            Fail(at, "must be an object");
        }
        OnlyKeys(outputs[i], at, {"parameter", "scale"});
        out.outputs.push_back({Name(Member(outputs[i], at, "parameter"), at + ".parameter", true),
                               Number(outputs[i], at, "scale", 1.0f)});
    }
    // The struct's own initial value serves as the fallback, so the default is kept in one place.
    // Zero is accepted.
    out.smoothTime = Number(setting, where, "smoothTime", out.smoothTime);
    if (out.smoothTime < 0.0f) {
        Fail(where + ".smoothTime", "must not be below 0");
    }
    return out;
}

}  // namespace

std::shared_ptr<const PhysicsRig> PhysicsRig::FromJson(std::string_view text) {
    // The final false turns parse exceptions off; bad JSON comes back as a discarded value and is
    // reported through Fail like the other errors.
    const Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) {
        Fail("file", "is not valid JSON");
    }
    if (!root.is_object()) {
        Fail("file", "must hold a JSON object");
    }
    OnlyKeys(root, "file", {"version", "settings"});
    const Json& version = Member(root, "file", "version");
    // The integer test comes first, so 1.0 is refused although it equals 1.
    if (!version.is_number_integer() || version.get<int64_t>() != kVersion) {
        Fail("version", "must be 1");
    }
    const Json& settings = Member(root, "file", "settings");
    // An empty array is accepted here, unlike for inputs and outputs, and gives a rig that moves
    // nothing.
    if (!settings.is_array() || settings.size() > kMaxSettings) {
        Fail("settings", "must be an array of at most 256 entries");
    }
    auto rig = std::make_shared<PhysicsRig>();
    for (size_t i = 0; i < settings.size(); ++i) {
        rig->settings.push_back(ReadSetting(settings[i], "settings[" + std::to_string(i) + "]"));
    }
    return rig;
}

}  // namespace middleware::model2d
