// The plain operations of the storage client base: credentials from JSON, and downloads turned
// into textures and sprites on the main thread.
#include "host/sdk/oss/OSS.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "host/sdk/oss/OSSTexts.h"
#include "platform/assets/Sprite.h"
#include "platform/codec/ImageCodec.h"
#include "platform/core/Log.h"
#include "platform/net/Http.h"

namespace {

// Returns a string member without its quotes and any other kind as its JSON text, so a number 42
// becomes "42". A null member counts as missing and throws; an empty string passes.
std::string MemberText(const nlohmann::json& reply, const char* name) {
    auto it = reply.find(name);
    if (it == reply.end() || it->is_null()) {
        throw std::runtime_error(std::string(oss_texts::kCredentialMember) + name);
    }
    return it->is_string() ? it->get<std::string>() : it->dump();
}

// The texture made before the bytes load into it; the load gives it the picture's size, so
// what the scripts ask is only kept within sane bounds.
int PlaceholderSize(int asked) {
    // 0 or a negative size becomes 1, and 5000 becomes 2048.
    return std::clamp(asked, 1, 2048);
}

}  // namespace

void OSS::Init(const std::string& endpoint, const std::string& url) {
    const std::string text = Url2Json(url);
    // With exceptions switched off, bad JSON comes back as a discarded value, so the test below
    // can answer it and a non-object reply with the same error.
    nlohmann::json reply = nlohmann::json::parse(text, nullptr, false);
    if (reply.is_discarded() || !reply.is_object()) {
        throw std::runtime_error(oss_texts::kCredentialNotJson);
    }
    // All three members are read before the client is touched, so a missing one throws while the
    // old credentials are still in use.
    const std::string keyId = MemberText(reply, "AccessKeyId");
    const std::string secret = MemberText(reply, "AccessKeySecret");
    const std::string token = MemberText(reply, "SecurityToken");
    // Four strings select the virtual overload, so the derived client takes over from here.
    Init(endpoint, keyId, secret, token);
}

std::string OSS::Url2Json(const std::string& url) {
    const engine::HttpResult result = engine::Http::Fetch(engine::HttpRequestOptions::Get(url));
    if (!result.succeeded()) {
        // The library's text names at most the host, never the query that may carry a token.
        throw std::runtime_error(oss_texts::kCredentialFetchFailed + result.error);
    }
    return result.BodyText();
}

void OSS::WriteFile(const std::string& savePath, const std::string& content) {
    // Replaces an existing file but creates no missing parent folder. A failed open puts the
    // stream in a failed state, which the test after the write reports.
    std::ofstream out(savePath, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) {
        throw std::runtime_error("Cannot write " + savePath);
    }
}

void OSS::GetTexture(const std::string& bucketName, const std::string& objectName,
                     const std::string& savePath, bool force, int width, int height,
                     callbacks::System_Action_bool_engine_Texture2D callback) {
    // The download can finish after this method has returned, so the lambda holds copies of all it
    // needs.
    GetObjectToLocal(
        bucketName, objectName, savePath, force,
        [callback, width, height, objectName](bool ok,
                                              std::shared_ptr<std::vector<uint8_t>> bytes) {
            std::shared_ptr<engine::Texture2D> texture;
            if (ok && bytes) {
                texture = std::make_shared<engine::Texture2D>(PlaceholderSize(width),
                                                              PlaceholderSize(height));
                if (!engine::LoadImage(*texture, *bytes)) {
                    engine::Log::Error(oss_texts::kNotAnImage + objectName);
                    // Dropping the texture makes undecodable bytes reach the caller just as a
                    // failed download does: false and null.
                    texture.reset();
                }
            }
            if (callback) {
                // The flag is derived from the pointer, so the two can't disagree.
                callback(texture != nullptr, texture);
            }
        });
}

void OSS::GetSprite(const std::string& bucketName, const std::string& objectName,
                    const std::string& savePath, bool force, int width, int height,
                    callbacks::System_Action_bool_engine_Sprite callback) {
    using Done = callbacks::System_Action_bool_engine_Texture2D;
    // Wraps the sprite callback as a texture callback, so GetTexture does the download, decoding
    // and error logging, and only the last step is added here. A null texture gives a null sprite.
    Done done(Done::Base::FromFunctor(
        [callback](bool ok, std::shared_ptr<engine::Texture2D> texture) {
            std::shared_ptr<engine::Sprite> sprite;
            if (ok && texture) {
                // Uses the loaded texture's size, not the width and height asked for. A 512 x 256
                // picture gives the rectangle (0, 0, 512, 256), which at 100 pixels per unit is
                // 5.12 x 2.56 units.
                const engine::Rect whole(0.0f, 0.0f, static_cast<float>(texture->width()),
                                         static_cast<float>(texture->height()));
                sprite = std::make_shared<engine::Sprite>(texture, whole,
                                                          engine::Vector2(0.0f, 0.0f), 100.0f);
            }
            if (callback) {
                callback(sprite != nullptr, sprite);
            }
        }));
    GetTexture(bucketName, objectName, savePath, force, width, height, done);
}
