// Pictures of what cameras show: a camera rendered into a temporary render texture of the
// screen's size and the centre of it cropped to the shooter's size, several cameras composited
// by alpha, and pictures saved as JPEG or PNG where the caller says. The scripts make and use it;
// inside the host nothing calls it. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Collections.h"
#include "platform/core/Object.h"
#include "platform/core/Rect.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture2D.h"

class ScreenShooter {
public:
    using Texture = std::shared_ptr<engine::Texture2D>;
    using CameraList = System::Collections::Generic::List<engine::Handle<engine::Camera>>;

    ScreenShooter(int32_t width, int32_t height, engine::TextureFormat format)
        : width(width), height(height), format(format) {}

    int32_t width;
    int32_t height;
    engine::TextureFormat format;
    std::string savePath;  // declared; nothing reads or writes it

    // The centre of the screen-sized frame, width x height in the shooter's format. A missing
    // camera raises NullReferenceError; a width or height below 1 raises ArgumentError.
    Texture TakePhoto(engine::Camera* camera) const;
    // The camera rendered at w x h, the whole frame, 32-bit ARGB.
    static Texture TakePhoto(engine::Camera* camera, int32_t w, int32_t h);
    // The camera rendered at w x h, the rectangle's part (its size truncated), 32-bit ARGB; the
    // texture's object text is logged at info level. A rectangle beyond the frame raises
    // ArgumentError.
    static Texture TakePhoto(engine::Camera* camera, int32_t w, int32_t h,
                             const engine::Rect& rect);
    // The cameras' pictures blended in list order; an empty list raises ArgumentError.
    Texture TakePhotoMultiCam(const CameraList& cameras) const;

    // The picture saved as JPEG; false (with an error log line) when it cannot be saved.
    bool Take(engine::Camera* camera, const std::string& savePath) const;
    bool TakeMultiCam(const CameraList& cameras, const std::string& savePath) const;
    // JPEG when jpg is set, else PNG; a failure is logged and leaves no file.
    static void SaveTextureToLocal(const std::string& savePath, engine::Texture2D* texture,
                                   bool jpg);
    // The texture after a JPEG encoding and decoding (a lossy pass); the same texture.
    Texture EncodeToJPG(Texture texture) const;

    // The blend of one pixel layer over another into result, texel by texel, column by column:
    // rgb = top.rgb * top.a + base.rgb * (1 - top.a), alpha 1. All three are width x height.
    static void BlendOver(const engine::Texture2D& base, const engine::Texture2D& top,
                          engine::Texture2D& result);

private:
    // Saves; the error text on failure.
    static bool Save(const std::string& savePath, const engine::Texture2D& texture, bool jpg);
};
