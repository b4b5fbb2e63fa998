// Object storage for the scripts: the abstract storage client `OSS` with its five slots and the
// plain operations built on them (credentials fetched as JSON, downloads turned into textures
// and sprites), and the enumerations of the component that the scripts use.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/callbacks/CallbackTypes.h"

enum class OSSServer : int32_t { ALI = 0, AWS = 1 };

enum class OSSInitMode : int32_t { URL = 1, TOKEN = 2 };

class OSS {
public:
    using UploadCallback = callbacks::System_Action_bool;
    // (true, the bytes) or (false, null); runs on the main thread.
    using BytesCallback = std::function<void(bool, std::shared_ptr<std::vector<uint8_t>>)>;

    virtual ~OSS() = default;

    // Slot 1 to 5.
    virtual void Init(const std::string& endPoint, const std::string& accessKeyId,
                      const std::string& secretKeyId, const std::string& securityToken) = 0;
    virtual void UpdateLoad(const std::string& bucketName, const std::string& objectName,
                            const std::string& uploadFilePath, UploadCallback callback) = 0;
    virtual void UpdateLoadAsyn(const std::string& bucketName, const std::string& objectName,
                                const std::string& uploadFilePath, UploadCallback callback) = 0;
    virtual void DeleteObject(const std::string& bucketName, const std::string& objectName,
                              UploadCallback callback) = 0;
    virtual void GetObjectToLocal(const std::string& bucketName, const std::string& objectName,
                                  const std::string& savePath, bool force,
                                  BytesCallback callback) = 0;

    // Fetches the credentials from url (blocking) and calls slot 1 with them. Throws, leaving the
    // client as it was, for an unreachable address, a reply that is no JSON object or one
    // without "AccessKeyId", "AccessKeySecret" or "SecurityToken".
    void Init(const std::string& endpoint, const std::string& url);
    // A blocking GET; the body as text. Throws for any failure; the message names no address.
    static std::string Url2Json(const std::string& url);
    static void WriteFile(const std::string& savePath, const std::string& content);

    // Downloads (slot 5), then on the main thread a texture of the bytes (it takes the image's
    // own size): callback(true, texture); a failed download or bytes that do not decode:
    // callback(false, null), the latter logged.
    void GetTexture(const std::string& bucketName, const std::string& objectName,
                    const std::string& savePath, bool force, int width, int height,
                    callbacks::System_Action_bool_engine_Texture2D callback);
    // As GetTexture, then a sprite over the whole texture, pivot (0, 0), 100 pixels per unit.
    void GetSprite(const std::string& bucketName, const std::string& objectName,
                   const std::string& savePath, bool force, int width, int height,
                   callbacks::System_Action_bool_engine_Sprite callback);
};
