// The component through which the scripts reach object storage: it hands every request to the
// storage client in use (`AliOSSMgr` for server 0) and logs the arguments while `debug` is set,
// never the credentials.
#pragma once

#include <memory>
#include <string>

#include "host/sdk/oss/OSS.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"

class OSSStarter : public engine::Component {
public:
    static constexpr const char* kTypeName = "OSSStarter";

    OSSServer server = OSSServer::ALI;
    OSSInitMode _initMode = OSSInitMode::TOKEN;
    // A template set in the scene; the scripts may read it, the host does not use it.
    engine::Handle<engine::SceneObject> templateObject;
    bool debug = true;
    std::shared_ptr<OSS> client;

    // The first component that woke (null when none, or once it is destroyed).
    static OSSStarter* ins();
    int initMode() const { return static_cast<int>(_initMode); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // Scene and template fields, each optional: "templateObject" (a reference; "prefab" is the
    // same field), "debug" (bool), "_initMode" (1 or 2).
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

    // The credentials fetched from url; the log names the address without query and fragment.
    void InitWithArgs(const std::string& endpoint, const std::string& url);
    void InitWithArgs(const std::string& endpoint, const std::string& accessKeyId,
                      const std::string& secretKeyId, const std::string& securityToken);
    void UpdateLoad(const std::string& bucketName, const std::string& objectName,
                    const std::string& uploadFilePath, callbacks::System_Action_bool callback);
    void AsynUpdateLoad(const std::string& bucketName, const std::string& objectName,
                        const std::string& uploadFilePath, callbacks::System_Action_bool callback);
    void DeleteObject(const std::string& bucketName, const std::string& objectName,
                      callbacks::System_Action_bool callback);
    void GetTexture(const std::string& bucketName, const std::string& objectName,
                    const std::string& savePath, bool force, int width, int height,
                    callbacks::System_Action_bool_engine_Texture2D callback);
    void GetSprite(const std::string& bucketName, const std::string& objectName,
                   const std::string& savePath, bool force, int width, int height,
                   callbacks::System_Action_bool_engine_Sprite callback);

    // The address as logged: without its query and fragment.
    static std::string LoggedAddress(const std::string& url);

private:
    OSS& Client() const;
    static inline engine::Handle<OSSStarter> _ins;
};
