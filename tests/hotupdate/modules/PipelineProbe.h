// What the tests' pipeline module offers the tests through its own type: the test creates the
// type found by TypeUtils::Get and drives the module's asset hook calls through this interface.
// The interface's one type identity is in the test program (PipelineProbe.cpp).
#pragma once

#include <memory>
#include <string>

#include "platform/modules/ModuleObject.h"

namespace engine {
class AssetBundle;
class Object;
}  // namespace engine

namespace hotupdate_test {

class PipelineProbe : public engine::ModuleObject {
public:
    ~PipelineProbe() override;

    // Calls loadAssetBundleDel for the bundle and keeps what arrives.
    virtual void LoadBundle(const std::string& bundleName) = 0;
    // Calls loadObjectDel(bundle, asset, any type, ..., clearRef, false) and keeps what arrives.
    virtual void LoadObject(const std::string& bundleName, const std::string& assetName,
                            bool clearRef) = 0;
    // Calls releaseAssetBundleDel(bundle, false, false).
    virtual void ReleaseBundle(const std::string& bundleName) = 0;

    virtual std::shared_ptr<engine::AssetBundle> bundle() const = 0;
    virtual std::shared_ptr<engine::Object> object() const = 0;
    virtual int deliveries() const = 0;
};

}  // namespace hotupdate_test
