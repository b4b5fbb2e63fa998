// The interface blurs: settings that the render pipeline's hot-update half reads through
// IBaseUIBlur once a component has registered itself with the pipeline's blur hook. The host never
// blurs. Enabling a component registers it (when its configuration is valid, at most once),
// disabling it unregisters it; the hooks are called once per transition and skipped while
// unset. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "host/render/hotupdate/IBaseUIBlur.h"
#include "platform/assets/Shader.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"

class BaseUIBlur : public engine::Component, public KVRS::Rendering::IBaseUIBlur {
public:
    enum class BlurType : int32_t { StandardGauss = 0, SgxGauss = 1 };

    // The settings the pipeline reads (IBaseUIBlur).
    int32_t BlurIteration() const override { return blurIteration; }
    int32_t Downsample() const override { return downsample; }
    float BlurSize() const override { return blurSize; }
    std::shared_ptr<engine::Shader> BlurShader() const override { return blurShader.shared(); }
    bool IsGlobal() const override { return isGlobal(); }
    std::shared_ptr<engine::Camera> BaseBlurCam() const override;
    int32_t BaseBlurType() const override { return static_cast<int32_t>(baseBlurType()); }
    bool BaseStaticBlur() const override { return baseStaticBlur(); }
    bool Initialized() const override { return m_Initialized; }
    int32_t CullingMask() const override { return m_CullingMask; }
    void CullingMask(int32_t value) override { m_CullingMask = value; }

    virtual bool isGlobal() const = 0;
    // The camera whose picture is blurred; null when missing.
    virtual engine::Camera* baseBlurCam() const = 0;
    virtual BlurType baseBlurType() const = 0;
    virtual bool baseStaticBlur() const = 0;
    virtual bool isValid() const = 0;
    virtual void set_isValid(bool value) = 0;

    // Registers with the pipeline when valid and not yet registered; a valid component without
    // a camera throws NullReferenceError "baseBlurCam cannot be null" and stays unregistered.
    virtual void Setup();
    // Unregisters, handing over the camera it has now.
    virtual void Cleanup();

    void OnEnable() override { Setup(); }
    void OnDisable() override { Cleanup(); }

    // {"blurIteration": int, "downsample": int, "blurSize": float}, and the kind's own fields.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

    int32_t blurIteration = 1;
    int32_t downsample = 1;
    float blurSize = 1.0f;
    engine::Handle<engine::Shader> blurShader;
    // True while registered with the pipeline.
    bool m_Initialized = false;
    // The pipeline's layer mask; the host only keeps it.
    int32_t m_CullingMask = 0;
};

// A blur of part of the screen: valid only while a masking camera draws after the blurred one.
class UIPartialBlur : public BaseUIBlur {
public:
    static constexpr const char* kTypeName = "UIPartialBlur";
    // Registers the component type for scenes and templates.
    static void Register();

    bool isGlobal() const override { return false; }
    engine::Camera* baseBlurCam() const override { return blurCam.get(); }
    BlurType baseBlurType() const override { return BlurType::StandardGauss; }
    bool baseStaticBlur() const override { return false; }
    bool isValid() const override { return isValid_; }
    void set_isValid(bool value) override { isValid_ = value; }
    void Setup() override;

    // The base fields and {"blurCam": reference, "maskCam": reference, "sharedRes": bool}.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

    engine::Handle<engine::Camera> blurCam;
    engine::Handle<engine::Camera> maskCam;
    // Kept for the pipeline; the host never reads it.
    bool sharedRes = false;

private:
    bool isValid_ = false;
};
