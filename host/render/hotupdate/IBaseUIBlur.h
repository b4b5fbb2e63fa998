// The blur settings that the render pipeline's hot-update module reads from a registered UI blur
// component (the component arrives as `o` in the DoUIBlur and RemoveUIBlur hooks). The host's
// blur components implement it; the host itself calls none of it. Declared in slot order.
#pragma once

#include <cstdint>
#include <memory>

namespace engine {
class Camera;
class Shader;
}  // namespace engine

namespace KVRS::Rendering {

class IBaseUIBlur {
public:
    virtual ~IBaseUIBlur() = default;

    virtual int32_t BlurIteration() const = 0;
    virtual int32_t Downsample() const = 0;
    virtual float BlurSize() const = 0;
    virtual std::shared_ptr<engine::Shader> BlurShader() const = 0;
    virtual bool IsGlobal() const = 0;
    virtual std::shared_ptr<engine::Camera> BaseBlurCam() const = 0;
    // A BaseUIBlur::BlurType value: StandardGauss 0, SgxGauss 1.
    virtual int32_t BaseBlurType() const = 0;
    virtual bool BaseStaticBlur() const = 0;
    // The component's set-up has run and its clean-up has not.
    virtual bool Initialized() const = 0;
    // A layer mask kept on the component for the pipeline; the host never sets it.
    virtual int32_t CullingMask() const = 0;
    virtual void CullingMask(int32_t value) = 0;
};

}  // namespace KVRS::Rendering
