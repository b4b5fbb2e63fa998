/*
 * Gives scripts one entry point to object storage by forwarding their calls to a shared OSS
 * client. Awake registers the instance and chooses the server, then Start fetches the client for
 * it; until then each forwarded call throws from Client(). InitWithArgs has to supply credentials
 * before transfers can reach the storage. With debug on, calls are logged before they are
 * forwarded.
 */
#include "host/sdk/oss/OSSStarter.h"

#include <nlohmann/json.hpp>

#include "host/sdk/oss/AliOSSMgr.h"
#include "host/sdk/oss/OSSTexts.h"
#include "platform/assets/ObjectTreeReader.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"

namespace {

// "{0}", "{1}" and "{2}" replaced by the arguments.
std::string Format(std::string text, std::initializer_list<std::string_view> arguments) {
    // Fills the marks in order, each at its first occurrence only: "{0}/{1}" with "a" and "b"
    // gives "a/b". An argument whose mark is absent is skipped.
    std::size_t index = 0;
    for (std::string_view argument : arguments) {
        const std::string mark = "{" + std::to_string(index++) + "}";
        const std::size_t at = text.find(mark);
        if (at != std::string::npos) {
            text.replace(at, mark.size(), argument);
        }
    }
    return text;
}

}  // namespace

OSSStarter* OSSStarter::ins() {
    // Null before an Awake has registered an instance and after that instance's OnDestroy.
    return _ins.get();
}

void OSSStarter::Awake() {
    // The first instance to wake keeps the place; a later one still works by itself but isn't
    // returned by ins().
    if (_ins.get() == nullptr) {
        _ins = engine::HandleOf(this);
    }
    server = OSSServer::ALI;
}

void OSSStarter::Start() {
    // For any other server the client stays null, and Client() throws on use.
    if (server == OSSServer::ALI) {
        client = AliOSSMgr::ins();
    }
}

void OSSStarter::OnDestroy() {
    // Destroying an unregistered duplicate must not clear the registered instance. Once cleared,
    // the place stays empty until another Awake.
    if (_ins.get() == this) {
        _ins = nullptr;
    }
}

// Fields that are absent keep their present values, and null input changes nothing. Fields are
// applied one after another, so a throw on a later field leaves the earlier ones already set.
void OSSStarter::LoadFields(const nlohmann::json& fields) {
    if (fields.is_null()) {
        return;
    }
    if (!fields.is_object()) {
        throw engine::ArgumentError("OSSStarter fields must be a JSON object");
    }
    // Both names fill templateObject; when both are present, "prefab" is read last and wins.
    // SaveFields writes only "templateObject".
    for (const char* name : {"templateObject", "prefab"}) {
        if (auto it = fields.find(name); it != fields.end()) {
            if (!it->is_null() && !(it->is_object() && it->contains("instanceID"))) {
                throw engine::ArgumentError(std::string("OSSStarter field \"") + name +
                                            "\" must be a reference");
            }
            templateObject =
                engine::HandleOf(engine::ReferencedObject<engine::SceneObject>(*it));
        }
    }
    if (auto it = fields.find("debug"); it != fields.end()) {
        if (!it->is_boolean()) {
            throw engine::ArgumentError("OSSStarter field \"debug\" must be true or false");
        }
        debug = it->get<bool>();
    }
    if (auto it = fields.find("_initMode"); it != fields.end()) {
        // The type test comes first, so text or 2.0 is refused with ArgumentError instead of
        // reaching get. Reading 64 bits keeps a large number from being narrowed into range:
        // 4294967297 would turn into 1 as 32 bits.
        if (!it->is_number_integer() || (it->get<int64_t>() != 1 && it->get<int64_t>() != 2)) {
            throw engine::ArgumentError("OSSStarter field \"_initMode\" must be 1 or 2");
        }
        _initMode = static_cast<OSSInitMode>(it->get<int>());
    }
}

nlohmann::json OSSStarter::SaveFields() const {
    nlohmann::json fields = {{"debug", debug}, {"_initMode", static_cast<int>(_initMode)}};
    // A null reference is left out, and LoadFields then keeps whatever the target instance holds.
    if (const engine::SceneObject* tpl = templateObject.get()) {
        fields["templateObject"] = {{"instanceID", tpl->GetInstanceID()}};
    }
    return fields;
}

std::string OSSStarter::LoggedAddress(const std::string& url) {
    // Cuts the query and fragment, which may carry a token, out of the log: "host/path?sign=x"
    // gives "host/path". With neither mark present, the whole text is kept.
    return url.substr(0, url.find_first_of("?#"));
}

OSS& OSSStarter::Client() const {
    if (!client) {
        throw std::runtime_error(oss_texts::kNoStarterClient);
    }
    return *client;
}

void OSSStarter::InitWithArgs(const std::string& endpoint, const std::string& url) {
    if (debug) {
        engine::Log::Info(oss_texts::kEndpoint + endpoint + oss_texts::kUrl + LoggedAddress(url));
    }
    // Two strings select the overload that fetches the credentials from the url, so this blocks
    // until the reply is in and throws when it can't be used.
    Client().Init(endpoint, url);
}

void OSSStarter::InitWithArgs(const std::string& endpoint, const std::string& accessKeyId,
                              const std::string& secretKeyId, const std::string& securityToken) {
    if (debug) {
        // Logs the endpoint alone; the key id, secret and token must stay out of the log.
        engine::Log::Info(oss_texts::kEndpoint + endpoint);
    }
    Client().Init(endpoint, accessKeyId, secretKeyId, securityToken);
}

void OSSStarter::UpdateLoad(const std::string& bucketName, const std::string& objectName,
                            const std::string& uploadFilePath,
                            callbacks::System_Action_bool callback) {
    if (debug) {
        engine::Log::Info(Format(oss_texts::kUploadArgs, {bucketName, objectName, uploadFilePath}));
    }
    // With AliOSSMgr this blocks, and the callback runs before it returns. Without prior
    // credentials it throws and makes no callback.
    Client().UpdateLoad(bucketName, objectName, uploadFilePath, std::move(callback));
}

void OSSStarter::AsynUpdateLoad(const std::string& bucketName, const std::string& objectName,
                                const std::string& uploadFilePath,
                                callbacks::System_Action_bool callback) {
    if (debug) {
        engine::Log::Info(Format(oss_texts::kUploadArgs, {bucketName, objectName, uploadFilePath}));
    }
    // Returns without waiting for the transfer; the result arrives later through the dispatcher.
    // Missing credentials are reported as false here, not thrown.
    Client().UpdateLoadAsyn(bucketName, objectName, uploadFilePath, std::move(callback));
}

void OSSStarter::DeleteObject(const std::string& bucketName, const std::string& objectName,
                              callbacks::System_Action_bool callback) {
    if (debug) {
        engine::Log::Info(Format(oss_texts::kDeleteArgs, {bucketName, objectName}));
    }
    // An object that doesn't exist also gives true, and the callback never receives false from
    // AliOSSMgr: errors leave as exceptions.
    Client().DeleteObject(bucketName, objectName, std::move(callback));
}

void OSSStarter::GetTexture(const std::string& bucketName, const std::string& objectName,
                            const std::string& savePath, bool force, int width, int height,
                            callbacks::System_Action_bool_engine_Texture2D callback) {
    if (debug) {
        engine::Log::Info(Format(oss_texts::kDownloadArgs, {bucketName, objectName, savePath}));
    }
    // Unless force is set, a file already at savePath is used without asking the storage. Width
    // and height only size the texture before the picture loads into it.
    Client().GetTexture(bucketName, objectName, savePath, force, width, height,
                        std::move(callback));
}

void OSSStarter::GetSprite(const std::string& bucketName, const std::string& objectName,
                           const std::string& savePath, bool force, int width, int height,
                           callbacks::System_Action_bool_engine_Sprite callback) {
    if (debug) {
        // Uses the same text as GetTexture, so the log doesn't tell the two calls apart.
        engine::Log::Info(Format(oss_texts::kDownloadArgs, {bucketName, objectName, savePath}));
    }
    Client().GetSprite(bucketName, objectName, savePath, force, width, height,
                       std::move(callback));
}
