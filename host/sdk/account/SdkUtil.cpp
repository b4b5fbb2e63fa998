/*
 * Converts between the managers' dictionaries and JSON text, and reads deep links. Answers are
 * flattened to one level of texts, with nested values kept as JSON text, while arguments are
 * written out in the order they were added. The deep-link parser scans for a query run, splits it
 * at '&' and takes the values of the first two pairs by position, ignoring their key names.
 */
#include "host/sdk/account/SdkUtil.h"

#include <nlohmann/json.hpp>

#include "host/sdk/account/SdkTexts.h"
#include "platform/device/DeviceProfile.h"

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Deeper answers are refused: writing a nested value back as text recurses per level.
constexpr int kMaxDepth = 128;

std::string Compact(const json& value) {
    // Indent -1 keeps the text on one line, and the replace handler stops dump from throwing on
    // bytes that are not UTF-8.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<std::string> AsText(const json& value) {
    if (value.is_null()) {
        return std::nullopt;
    }
    // Strings are taken without their JSON quotes; other values go through Compact, so 12 becomes
    // "12" and true becomes "true".
    if (value.is_string()) {
        return value.get<std::string>();
    }
    return Compact(value);
}

bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Keeps empty pieces: "a&&b" gives "a", "" and "b", and an empty text gives one empty piece, so
// the result has at least one element.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::string Trim(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsWhiteSpace(text[begin])) {
        ++begin;
    }
    while (end > begin && IsWhiteSpace(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

// The value of one "key=value" piece: the text between the first and the second '='.
std::string PairValue(const std::string& piece) {
    const std::vector<std::string> parts = Split(piece, '=');
    // "a=" splits into two parts and yields an empty value, "a" alone fails, and "a=b=c" yields
    // "b".
    if (parts.size() < 2) {
        throw DeepLinkError(sdk_texts::kDeepLinkPairWithoutValue);
    }
    return Trim(parts[1]);
}

}  // namespace

void AddText(TextDictionary& dictionary, std::string key, std::string value) {
    // The key is copied, not moved, because the error text below still needs it.
    if (!dictionary.Add(key, std::move(value))) {
        throw std::invalid_argument(sdk_texts::kSameKey + key);
    }
}

void ArgumentDictionary::Add(std::string key, ArgumentValue value) {
    // A linear search over a vector keeps the insertion order that Dictionary2Json writes out.
    for (const Entry& entry : entries_) {
        if (entry.first == key) {
            throw std::invalid_argument(sdk_texts::kSameKey + key);
        }
    }
    entries_.emplace_back(std::move(key), std::move(value));
}

AnswerDictionary SdkUtil::Json2Dictionary(const std::string& text) {
    json root;
    try {
        // The callback runs during parsing, so text nested too deep is abandoned before its whole
        // tree is built. Its exception is caught below and gets the same prefix as a syntax error;
        // returning true keeps the parsed value.
        root = json::parse(text, [](int depth, json::parse_event_t, json&) {
            if (depth > kMaxDepth) {
                throw std::runtime_error("nested deeper than " + std::to_string(kMaxDepth) +
                                         " levels");
            }
            return true;
        });
    } catch (const std::exception& error) {
        // The reader quotes the input it stopped at; an answer may carry a token there.
        std::string reason = error.what();
        if (const size_t quote = reason.find("; last read"); quote != std::string::npos) {
            reason.erase(quote);
        }
        throw std::runtime_error(sdk_texts::kJsonToDictionaryFailed + reason);
    }
    // An array or a bare number is valid JSON and gets this far, but it has no members to look up.
    if (!root.is_object()) {
        throw std::runtime_error(sdk_texts::kJsonToDictionaryFailed +
                                 std::string("not a JSON object but ") + root.type_name());
    }
    AnswerDictionary members;
    for (const auto& item : root.items()) {
        members[item.key()] = AsText(item.value());
    }
    return members;
}

std::string SdkUtil::Dictionary2Json(const ArgumentDictionary& values) {
    // ordered_json keeps insertion order where plain json would sort the keys. Starting from
    // object() makes an empty dictionary "{}" instead of "null"; the nested case below does the
    // same.
    ordered_json object = ordered_json::object();
    for (const auto& [key, value] : values.entries()) {
        struct Visitor {
            ordered_json operator()(std::monostate) const { return nullptr; }
            ordered_json operator()(const std::string& text) const { return text; }
            ordered_json operator()(int32_t number) const { return number; }
            ordered_json operator()(const TextDictionary& nested) const {
                ordered_json inner = ordered_json::object();
                for (const auto& [k, v] : nested) {
                    inner[k] = v;
                }
                return inner;
            }
        };
        object[key] = std::visit(Visitor{}, value);
    }
    return object.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

std::string SdkUtil::TextArray2Json(const std::vector<std::string>& texts) {
    return ordered_json(texts).dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

std::shared_ptr<DramselSdkDeepLink> SdkUtil::Url2DramselSdkDeepLink(const std::string& url) {
    // A plain scan for the first match of "\?([^\s]*&)+": the first '?' whose run of
    // non-white-space holds an '&', up to the run's last '&'.
    for (size_t question = url.find('?'); question != std::string::npos;
         question = url.find('?', question + 1)) {
        size_t end = question + 1;
        size_t lastAmpersand = std::string::npos;
        while (end < url.size() && !IsWhiteSpace(url[end])) {
            if (url[end] == '&') {
                lastAmpersand = end;
            }
            ++end;
        }
        if (lastAmpersand == std::string::npos) {
            // This run has no '&', so a later '?' may still match, as in "a?b c?k=1&m=2&".
            continue;
        }
        const std::string inner = url.substr(question + 1, lastAmpersand - question - 1);
        const std::vector<std::string> pieces = Split(inner, '&');
        // Text after the last '&' is not part of inner: "?page=shop&arg=5" leaves only "page=shop"
        // and fails here. The first run with an '&' decides; later ones are not tried.
        if (pieces.size() < 2) {
            throw DeepLinkError(sdk_texts::kDeepLinkTooFewPairs);
        }
        return std::make_shared<DramselSdkDeepLink>(PairValue(pieces[0]), PairValue(pieces[1]));
    }
    throw DeepLinkError(sdk_texts::kDeepLinkTooFewPairs);
}

bool SdkUtil::IsSimulator() {
    const std::string& type = engine::DeviceProfile::current().processorType;
    // The size test must come first to guard the indexing. The cast is needed because tolower is
    // undefined for negative char values.
    return type.size() >= 3 && std::tolower(static_cast<unsigned char>(type[0])) == 'x' &&
           type[1] == '8' && type[2] == '6';
}
