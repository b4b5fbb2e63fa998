// Reading the key setting's JSON; plain code so the packer can compile it without the host.
#include "host/shell/scripthost/ScriptBundleKey.h"

#include <nlohmann/json.hpp>

#include "host/shell/scripthost/ScriptBundleTexts.h"

namespace Morvandel {
namespace {

// Being noreturn, it lets callers use an iterator or value right after the check that guards it.
[[noreturn]] void Malformed(const std::string& what) {
    throw ScriptBundleKeyError(std::string(scriptbundle_texts::kKeyMalformed) + what);
}

uint32_t ReadUnsigned(const nlohmann::json& json, const char* field, uint64_t limit) {
    auto it = json.find(field);
    if (it == json.end()) {
        Malformed(std::string("no field \"") + field + "\"");
    }
    // The type test comes first, as get would throw json's own error on a string; negative numbers
    // and fractions fail it too. With limit 255, 256 is refused, so the callers' narrowing casts
    // lose nothing.
    if (!it->is_number_unsigned() || it->get<uint64_t>() > limit) {
        Malformed(std::string("\"") + field + "\" must be an integer from 0 to " +
                  std::to_string(limit));
    }
    return static_cast<uint32_t>(it->get<uint64_t>());
}

}  // namespace

ScriptBundleKey ScriptBundleKey::FromJson(const nlohmann::json& json) {
    if (!json.is_object()) {
        Malformed("not a JSON object");
    }
    // Runs before the fields are read, so a misspelt "sede" is reported as unknown rather than
    // "seed" as missing.
    for (const auto& item : json.items()) {
        const std::string& name = item.key();
        if (name != "key" && name != "delta" && name != "seed" && name != "multiplier" &&
            name != "addend") {
            Malformed("unknown field \"" + name + "\"");
        }
    }
    ScriptBundleKey key;
    auto table = json.find("key");
    // The length must match exactly, because the loop below indexes the JSON array by the table's
    // size. The 19 in the message is literal and has to follow that size.
    if (table == json.end() || !table->is_array() || table->size() != key.table.size()) {
        Malformed("\"key\" must be an array of 19 unsigned 32-bit integers");
    }
    for (size_t i = 0; i < key.table.size(); ++i) {
        const auto& word = (*table)[i];
        // Checked before the cast could drop high bits: 4294967295 passes, 4294967296 does not.
        if (!word.is_number_unsigned() || word.get<uint64_t>() > UINT32_MAX) {
            Malformed("\"key\"[" + std::to_string(i) + "] is not an unsigned 32-bit integer");
        }
        key.table[i] = static_cast<uint32_t>(word.get<uint64_t>());
    }
    key.delta = ReadUnsigned(json, "delta", UINT32_MAX);
    key.seed = static_cast<uint8_t>(ReadUnsigned(json, "seed", 255));
    key.multiplier = static_cast<uint8_t>(ReadUnsigned(json, "multiplier", 255));
    key.addend = static_cast<uint8_t>(ReadUnsigned(json, "addend", 255));
    return key;
}

}  // namespace Morvandel
