// The lens flare jobs. Products are single precision; the visibility power, the screen angle,
// sin and cos of the element angle and the + 0.5 of the colour and offset fields are double.
#include "host/render/LensFlareJobs.h"

#include <bit>
#include <cmath>
#include <glm/matrix.hpp>

#include "host/render/CameraUtility.h"
#include "host/render/OrderedMath.h"
#include "host/render/PackUtils.h"

namespace KVRS::Rendering {
namespace {

// A corner or extent of the atlas in eighths: 0 for a negative value, 8 for 1 and above (and
// for NaN, which min(v, 1) turns into 1); its + 0.5 is single precision.
uint32_t Eighths(float v) {
    if (v < 0.0f) {
        return 0;
    }
    const float clamped = v < 1.0f ? v : 1.0f;
    return static_cast<uint32_t>(clamped * 8.0f + 0.5f);
}

// The offset's 16-bit field, clamped so that an offset outside -2 .. 2 cannot spill into the
// atlas fields (a NaN gives 0, as PackUtils converts it).
uint32_t OffsetField(float offset) {
    const double value = static_cast<double>((offset * 0.25f + 0.5f) * 65535.0f) + 0.5;
    if (!(value >= 0.0)) {
        return 0;
    }
    return value >= 65535.0 ? 65535u : static_cast<uint32_t>(value);
}

}  // namespace

void BuildLensFlarePerFrameJob::Execute() const {
    const glm::vec3 translation(v[3]);
    glm::mat4 rotation = v;
    rotation[3] = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);

    const glm::vec3 back(glm::inverse(rotation)[2]);
    const glm::vec3 forward = -(back * (1.0f / ordered::Length(back)));

    const FlarePerFrameInData& in = flarePerFrameInData;
    const glm::vec3 n = in.lightDir * (1.0f / ordered::Length(in.lightDir));
    const glm::vec3 w = in.farClipPlane * n;

    glm::mat4 viewProjection;
    for (int c = 0; c < 4; ++c) {
        viewProjection[c] = ordered::Mul(p, rotation[c]);
    }
    const glm::vec4 clip = ordered::Mul(viewProjection, glm::vec4(w, 1.0f));
    const glm::vec2 ndc(clip.x / clip.w, clip.y / clip.w);
    const glm::vec2 size(viewport.z, viewport.w);
    const glm::vec2 screen = (ndc * 0.5f + 0.5f) * size + glm::vec2(viewport.x, viewport.y);

    float a = 10.0f * ordered::Dot(forward, n) - 9.0f;
    if (std::isnan(a) || a > 1.0f) {
        a = 1.0f;
    }
    const double visible = a < 0.0f ? 0.0 : static_cast<double>(a);

    const glm::vec2 o = screen - size * 0.5f;
    const double degrees =
        std::atan2(static_cast<double>(o.x), static_cast<double>(o.y)) * 57.29578;

    FlarePerFrameOutData out;
    out.lightDir = glm::vec4(n, 1.0f);
    out.realOffset = glm::vec3(o.x, o.y, static_cast<float>(degrees));
    out.scaleFix = viewport.z / 1080.0f;
    out.screenPoint = glm::vec3(screen, in.farClipPlane);
    out.inoutTerm = static_cast<float>(std::pow(visible, 4.0));
    out.viewportPoint = CameraUtility::ScreenToViewportPoint(out.screenPoint, viewport);
    out.meshCount = in.count;
    out.worldSpacePos = translation + 0.95f * w;
    out.invHalfScreen = glm::vec2(1.0f / viewport.z, 1.0f / viewport.w);
    flarePerFrameOutData.buffer[0] = out;
}

void BuildLensFlareInstanceJob::Execute(int32_t i) const {
    const FlarePerFrameOutData& frame = flarePerFrameOutData.buffer[0];
    if (i >= frame.meshCount || frame.screenPoint.z < 0.0f) {
        return;
    }
    const FlareElementData& e = flareElementDataArray[i];
    const float degrees = (e.autoRotate == 1 ? -frame.realOffset.z : 45.0f) + e.angle;
    const double r = static_cast<double>(degrees * 0.017453292f);

    const glm::vec2 size = (e.inScale + (e.outScale - e.inScale) * frame.inoutTerm) * frame.scaleFix;
    const double len = static_cast<double>(std::sqrt(size.x * size.x + size.y * size.y));

    const glm::vec4 color(static_cast<float>(e.color.r) / 255.0f,
                          static_cast<float>(e.color.g) / 255.0f,
                          static_cast<float>(e.color.b) / 255.0f,
                          static_cast<float>(e.color.a) / 255.0f);
    const glm::vec4& uv = e.uvMaxMin;
    const uint32_t atlas = Eighths(uv.y) << 16 | Eighths(uv.x) << 20 | Eighths(uv.w - uv.y) << 24 |
                           Eighths(uv.z - uv.x) << 28;

    instanceData[i] = glm::uvec4(std::bit_cast<uint32_t>(static_cast<float>(len * std::sin(r))),
                                 std::bit_cast<uint32_t>(static_cast<float>(len * std::cos(r))),
                                 PackUtils::PackFloat4ToUInt(color), OffsetField(e.offset) | atlas);
}

}  // namespace KVRS::Rendering
