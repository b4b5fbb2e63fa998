/*
 * Reads the edition's settings from a packaged JSON asset and checks every field before handing
 * them out. FromPackage loads the asset and passes its data to FromJson, which first refuses
 * unknown names, then reads the three required fields and the optional ones. Each broken rule ends
 * in Malformed, which throws EditionSettingsError with the asset's name, so a caller gets a fully
 * checked object or an exception, never a partly filled one.
 */
#include "host/patch/version/EditionSettings.h"

#include <cctype>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "host/patch/version/VersionTexts.h"
#include "platform/assets/Package.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SettingsAsset.h"
#include "platform/net/IpAddress.h"

namespace {

const std::string& AssetName() {
    static const std::string name = std::string(version_texts::kEditionSettingPath) + ".asset";
    return name;
}

// Being noreturn, it lets the checks below go straight on: ReadText may use its iterator after the
// test for a missing field.
[[noreturn]] void Malformed(const std::string& what) {
    throw EditionSettingsError(version_texts::kEditionMalformed + AssetName() + ": " + what);
}

// Absence is an error here, so optional fields are tested with contains before the call. An
// optional field that is present but empty is still refused.
std::string ReadText(const nlohmann::json& json, const char* field) {
    auto it = json.find(field);
    if (it == json.end()) {
        Malformed(std::string("no field \"") + field + "\"");
    }
    if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
        Malformed(std::string("\"") + field + "\" must be a text that is not empty");
    }
    return it->get<std::string>();
}

// Letters, digits, '-' and '.': the value goes into the server-state address and the version
// query's connection as it stands.
bool IsHostName(const std::string& text) {
    // 253 characters is the longest a DNS name can be in text form. An empty text would pass this
    // function; ReadText has refused it for whole fields, and the publisherWebHost check tests for
    // it separately.
    if (text.size() > 253) {
        return false;
    }
    for (unsigned char c : text) {
        if (!std::isalnum(c) && c != '-' && c != '.') {
            return false;
        }
    }
    return true;
}

// 4 letters, 2 digits, a letter, 8 digits.
bool IsSandboxKey(const std::string& key) {
    // The length is 4 + 2 + 1 + 8 = 15. Indexes 0 to 3 and 6 must be letters; 4, 5 and 7 to 14
    // must be digits.
    if (key.size() != 15) {
        return false;
    }
    for (size_t i = 0; i < key.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(key[i]);
        const bool letter = i < 4 || i == 6;
        if (letter ? !std::isalpha(c) : !std::isdigit(c)) {
            return false;
        }
    }
    return true;
}

}  // namespace

EditionSettings EditionSettings::FromJson(const nlohmann::json& json) {
    if (!json.is_object()) {
        Malformed("not a JSON object");
    }
    for (const auto& item : json.items()) {
        const std::string& name = item.key();
        // A misspelled optional field would otherwise go unnoticed and leave its default in place.
        // A new setting must be added to this list as well as read below.
        if (name != "gatewayHost" && name != "proxyGatewayAddress" && name != "gameHomePage" &&
            name != "storageRegion" && name != "formPostUserAgent" && name != "conversionHost" &&
            name != "sdkSandboxKey" && name != "sdkKeyOffset" && name != "publisherWebHost") {
            Malformed("unknown field \"" + name + "\"");
        }
    }
    EditionSettings settings;
    settings.gatewayHost = ReadText(json, "gatewayHost");
    if (!IsHostName(settings.gatewayHost)) {
        Malformed("\"gatewayHost\" must be a host name (letters, digits, '-' and '.')");
    }
    settings.proxyGatewayAddress = ReadText(json, "proxyGatewayAddress");
    const auto address = engine::IpAddress::Parse(settings.proxyGatewayAddress);
    // An address that parses but belongs to another family, such as IPv6, is refused too.
    if (!address || address->family() != engine::AddressFamily::InterNetwork) {
        Malformed("\"proxyGatewayAddress\" must be an IPv4 address");
    }
    settings.gameHomePage = ReadText(json, "gameHomePage");
    if (!settings.gameHomePage.starts_with("https://") &&
        !settings.gameHomePage.starts_with("http://")) {
        Malformed("\"gameHomePage\" must be an http:// or https:// address");
    }
    // When an optional field is absent, the member keeps the default it has in EditionSettings.
    if (json.contains("storageRegion")) {
        settings.storageRegion = ReadText(json, "storageRegion");
        if (!IsHostName(settings.storageRegion)) {
            Malformed("\"storageRegion\" must be letters, digits, '-' and '.'");
        }
    }
    if (json.contains("formPostUserAgent")) {
        settings.formPostUserAgent = ReadText(json, "formPostUserAgent");
        for (unsigned char c : settings.formPostUserAgent) {
            // Covers the bytes below 0x20, line breaks among them, and 0x7f. Bytes from 0x80 up
            // pass, so UTF-8 text is accepted.
            if (c < 0x20 || c == 0x7f) {
                Malformed("\"formPostUserAgent\" must hold no control characters");
            }
        }
    }
    if (json.contains("conversionHost")) {
        settings.conversionHost = ReadText(json, "conversionHost");
        if (!settings.conversionHost.starts_with("https://") &&
            !settings.conversionHost.starts_with("http://")) {
            Malformed("\"conversionHost\" must be an http:// or https:// address");
        }
    }
    if (json.contains("sdkSandboxKey")) {
        settings.sdkSandboxKey = ReadText(json, "sdkSandboxKey");
        if (!IsSandboxKey(settings.sdkSandboxKey)) {
            // The value is a secret: the message names the rule only.
            Malformed("\"sdkSandboxKey\" must be 4 letters, 2 digits, a letter and 8 digits");
        }
    }
    if (auto it = json.find("sdkKeyOffset"); it != json.end()) {
        // The unsigned test must come before the signed ones: 18446744073709551615 read as int64_t
        // would become -1 and pass the range check. A number with a fraction, such as 1.0, is
        // refused as no integer.
        if (!it->is_number_integer() ||
            (it->is_number_unsigned() && it->get<uint64_t>() > INT32_MAX) ||
            it->get<int64_t>() < INT32_MIN || it->get<int64_t>() > INT32_MAX) {
            Malformed("\"sdkKeyOffset\" must be a 32-bit integer");
        }
        settings.sdkKeyOffset = static_cast<int32_t>(it->get<int64_t>());
    }
    if (json.contains("publisherWebHost")) {
        settings.publisherWebHost = ReadText(json, "publisherWebHost");
        const std::string& host = settings.publisherWebHost;
        if (!host.starts_with("https://") || host.size() == 8 || !IsHostName(host.substr(8))) {
            Malformed("\"publisherWebHost\" must be https:// followed by a host name");
        }
    }
    return settings;
}

EditionSettings EditionSettings::FromPackage() {
    auto setting =
        engine::Resources::Load<engine::SettingsAsset>(version_texts::kEditionSettingPath);
    if (!setting) {
        // The loader gives nothing both for no file and for a file that is no JSON.
        std::error_code ignored;
        // Looks for the file itself to tell the two cases apart: present means its content could
        // not be read as JSON, otherwise it is reported as missing. With the error_code overload,
        // a file system error counts as no file instead of throwing another exception type.
        if (engine::Package::IsOpen() &&
            std::filesystem::is_regular_file(
                std::filesystem::path(engine::Package::resourcesPath()) / AssetName(), ignored)) {
            Malformed("not a JSON document");
        }
        throw EditionSettingsError(version_texts::kEditionMissing + AssetName());
    }
    return FromJson(setting->data());
}
