/*
 * Keeps the bound account ids and the parameters of a user event. Setting, reading and clearing an
 * id go through FieldOf, which picks the field by an exact match of the platform key. The IsBind
 * checks rest on GetBindInfo, so a platform counts as bound only while its field holds a non-empty
 * text.
 */
#include "host/sdk/dramsel/DramselSdkRecords.h"

#include "host/sdk/dramsel/DramselTexts.h"
#include "platform/core/Log.h"

std::optional<std::string>* DramselSdkUserBindInfo::FieldOf(const std::string& platform) {
    if (platform == APPLE) {
        return &applekey;
    }
    if (platform == FACEBOOK) {
        return &facebookKey;
    }
    if (platform == GOOGLE) {
        return &googleKey;
    }
    if (platform == PHONE) {
        return &phoneKey;
    }
    return nullptr;
}

void DramselSdkUserBindInfo::SetBindInfo(const std::string& platform,
                                         std::optional<std::string> key) {
    if (auto* field = FieldOf(platform)) {
        *field = std::move(key);
        return;
    }
    engine::Log::Info(dramsel_texts::kNotSupported + platform);
}

std::string DramselSdkUserBindInfo::GetBindInfo(const std::string& platform) const {
    if (auto* field = const_cast<DramselSdkUserBindInfo*>(this)->FieldOf(platform)) {
        return field->value_or("");
    }
    return "";
}

// Clearing stores an empty text, not an absent value; GetBindInfo gives "" for both, so the IsBind
// check turns false either way. An unknown key changes nothing.
void DramselSdkUserBindInfo::UnBindInfo(const std::optional<std::string>& platform) {
    if (!platform) {
        return;
    }
    if (auto* field = FieldOf(*platform)) {
        *field = "";
    }
}

bool DramselSdkUserBindInfo::IsBindFaceBook() const {
    return !GetBindInfo(FACEBOOK).empty();
}
bool DramselSdkUserBindInfo::IsBindApple() const {
    return !GetBindInfo(APPLE).empty();
}
bool DramselSdkUserBindInfo::IsBindGoogle() const {
    return !GetBindInfo(GOOGLE).empty();
}
bool DramselSdkUserBindInfo::IsBindPhone() const {
    return !GetBindInfo(PHONE).empty();
}

void DramselUserEvent::AddParam(std::string key, std::string data) {
    if (!param) {
        param = std::make_shared<TextDictionary>();
    }
    AddText(*param, std::move(key), std::move(data));
}
