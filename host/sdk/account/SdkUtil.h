// What the account SDK managers share for the Android side's texts: the argument dictionary
// written as one compact JSON object, the reader of answer objects, and the deep-link parse.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "host/sdk/account/DramselSdkDeepLink.h"
#include "platform/core/Collections.h"

// A text-to-text dictionary in the order its keys came (the scripts see the same object).
using TextDictionary = System::Collections::Generic::Dictionary<std::string, std::string>;
// Adds the pair; a key already present is an error raised to the caller (std::invalid_argument).
void AddText(TextDictionary& dictionary, std::string key, std::string value);

// A member value of an argument dictionary: null, a text, a 32-bit integer or a nested text
// dictionary.
using ArgumentValue = std::variant<std::monostate, std::string, int32_t, TextDictionary>;

class ArgumentDictionary {
public:
    using Entry = std::pair<std::string, ArgumentValue>;
    // Throws std::invalid_argument when the key is already present.
    void Add(std::string key, ArgumentValue value);
    void Clear() { entries_.clear(); }
    const std::vector<Entry>& entries() const { return entries_; }
    size_t size() const { return entries_.size(); }

private:
    std::vector<Entry> entries_;
};

// The members of an answer object: each value as text (numbers and booleans as their JSON text,
// nested values as compact JSON); null stays null.
using AnswerDictionary = std::map<std::string, std::optional<std::string>, std::less<>>;

struct DeepLinkError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct SdkUtil {
    // Reads a JSON object. Any failure throws std::runtime_error "json 转 dictionary 异常"
    // followed directly by the reader's text.
    static AnswerDictionary Json2Dictionary(const std::string& json);
    // One compact JSON object in insertion order; "{}" when empty. Text that is not UTF-8 is
    // written with replacement characters.
    static std::string Dictionary2Json(const ArgumentDictionary& values);
    // A JSON array of texts (the product query).
    static std::string TextArray2Json(const std::vector<std::string>& texts);
    // The first "?"-run of non-white-space ending in '&', its first two '&'-separated pairs'
    // values. Throws DeepLinkError when there are not two pairs or one has no '='.
    static std::shared_ptr<DramselSdkDeepLink> Url2DramselSdkDeepLink(const std::string& url);
    // True when the device's processor type begins with "x86", ignoring case.
    static bool IsSimulator();
};
