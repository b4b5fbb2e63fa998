/*
 * Renders cameras off screen, reads the pixels back into textures, and blends or saves them. Each
 * TakePhoto overload follows one path: check the camera, render it through a CameraRender, which
 * makes its texture the active target, then read from that target while the CameraRender is still
 * in scope. TakePhotoMultiCam takes one picture per camera and lays them over each other in list
 * order. The saving methods go through Save, which turns failures into a log line and false, while
 * a missing camera or texture still throws.
 */
#include "host/shell/media/ScreenShooter.h"

#include <algorithm>
#include <exception>
#include <filesystem>

#include "platform/assets/TextFile.h"
#include "platform/capture/ScreenFrame.h"
#include "platform/codec/ImageCodec.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/device/Screen.h"
#include "platform/render/RenderTexturePool.h"

namespace {

using engine::Camera;
using engine::RenderTarget;
using engine::RenderTexture;
using engine::RenderTexturePool;

// Gives the temporary texture a depth buffer, so that nearer geometry hides farther geometry in
// the render.
constexpr int32_t kDepthBits = 16;

// One render of a camera into a temporary texture, made the active target; the camera's target,
// the active target and the temporary texture are put back however the caller leaves.
class CameraRender {
public:
    CameraRender(Camera& camera, int32_t width, int32_t height)
        : camera_(camera),
          texture_(RenderTexturePool::GetTemporary(width, height, kDepthBits,
                                                   engine::RenderTextureFormat::ARGB32)) {
        // The target has to be set before Render, or the picture would not land in the temporary
        // texture. It becomes the active target afterwards, ready for ReadPixels.
        camera_.set_targetTexture(engine::Handle<engine::Object>(texture_));
        camera_.Render();
        RenderTarget::SetActive(texture_);
    }
    ~CameraRender() {
        // The camera and the active target let go of the texture before it returns to the pool,
        // where the next request may be given the same one.
        camera_.set_targetTexture(nullptr);
        RenderTarget::SetActive(nullptr);
        RenderTexturePool::ReleaseTemporary(texture_);
    }
    // A copy would release the same texture to the pool a second time.
    CameraRender(const CameraRender&) = delete;
    CameraRender& operator=(const CameraRender&) = delete;
    const RenderTexture& texture() const { return *texture_; }

private:
    // Held by reference, so the camera must outlive this object.
    Camera& camera_;
    std::shared_ptr<RenderTexture> texture_;
};

// A rectangle side truncated toward zero; NaN and sides beyond int32 give 0, which the texture
// then refuses.
int32_t TruncatedSide(float side) {
    // Casting a float outside the int32 range is undefined, hence the test first; NaN fails both
    // comparisons. 12.9 becomes 12, and 0.9 becomes 0.
    if (side > -2147483648.0f && side < 2147483648.0f) {
        return static_cast<int32_t>(side);
    }
    return 0;
}

// Runs before any texture is requested, so a null or destroyed camera throws with no render state
// touched.
Camera& Require(Camera* camera) {
    if (camera == nullptr || !engine::Object::IsAlive(camera)) {
        throw engine::NullReferenceError();
    }
    return *camera;
}

}  // namespace

ScreenShooter::Texture ScreenShooter::TakePhoto(Camera* camera) const {
    Camera& cam = Require(camera);
    const int32_t screenWidth = engine::Screen::width();
    const int32_t screenHeight = engine::Screen::height();
    CameraRender render(cam, screenWidth, screenHeight);
    auto picture = std::make_shared<engine::Texture2D>(width, height, format, false);
    // Centres the crop: a 1920 x 1080 screen and a 1280 x 720 shooter give x = 320 and y = 180.
    // With a shooter wider than the screen, say 1000 against 800, x would be -100 and is held at
    // 0, and the source is cut to 800 columns, so the read writes only that part of the picture.
    const float x = std::max(0.0f, static_cast<float>(screenWidth - width) * 0.5f);
    const float y = std::max(0.0f, static_cast<float>(screenHeight - height) * 0.5f);
    const engine::Rect source(x, y, static_cast<float>(std::min(width, render.texture().width())),
                              static_cast<float>(std::min(height, render.texture().height())));
    engine::ReadPixels(*picture, source, 0, 0);
    picture->Apply();
    return picture;
}

ScreenShooter::Texture ScreenShooter::TakePhoto(Camera* camera, int32_t w, int32_t h) {
    Camera& cam = Require(camera);
    CameraRender render(cam, w, h);
    // Made while render is in scope: if the texture refuses the size and throws, the destructor
    // still releases the render.
    auto picture = std::make_shared<engine::Texture2D>(w, h, engine::TextureFormat::ARGB32, false);
    engine::ReadPixels(
        *picture, engine::Rect(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)), 0, 0);
    picture->Apply();
    return picture;
}

ScreenShooter::Texture ScreenShooter::TakePhoto(Camera* camera, int32_t w, int32_t h,
                                                const engine::Rect& rect) {
    Camera& cam = Require(camera);
    CameraRender render(cam, w, h);
    // The picture takes whole sides, so a rectangle 100.7 wide gives a picture 100 wide.
    const int32_t pictureWidth = TruncatedSide(rect.width);
    const int32_t pictureHeight = TruncatedSide(rect.height);
    auto picture = std::make_shared<engine::Texture2D>(pictureWidth, pictureHeight,
                                                       engine::TextureFormat::ARGB32, false);
    engine::Log::Info(picture->name() + " (engine.Texture2D)");
    engine::ReadPixels(*picture, rect, 0, 0);
    picture->Apply();
    return picture;
}

void ScreenShooter::BlendOver(const engine::Texture2D& base, const engine::Texture2D& top,
                              engine::Texture2D& result) {
    // The size of result drives both loops and one index serves all three textures, so base and
    // top must have the same width and height as result.
    const int32_t w = result.width();
    const int32_t h = result.height();
    const std::span<const engine::Color32> under = base.GetPixelData();
    const std::span<const engine::Color32> over = top.GetPixelData();
    std::vector<engine::Color32> out = result.GetPixels32();
    // One pixel at a time, column by column, as the pictures are read.
    for (int32_t x = 0; x < w; ++x) {
        for (int32_t y = 0; y < h; ++y) {
            // Texels lie row by row: with w = 4, x = 1 and y = 2 the index is 9.
            const size_t i =
                static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
            const engine::Color b(under[i]);
            const engine::Color t(over[i]);
            // Top red 1.0 at alpha 0.25 over base red 0.2 gives 0.25 + 0.15 = 0.4. The alpha of
            // the base plays no part, and the result is opaque.
            out[i] = engine::Color32(engine::Color(t.r * t.a + b.r * (1.0f - t.a),
                                                   t.g * t.a + b.g * (1.0f - t.a),
                                                   t.b * t.a + b.b * (1.0f - t.a), 1.0f));
        }
    }
    result.SetPixels32(out);
}

ScreenShooter::Texture ScreenShooter::TakePhotoMultiCam(const CameraList& cameras) const {
    if (cameras.empty()) {
        throw engine::ArgumentError("the camera list is empty");
    }
    std::vector<Texture> pictures;
    pictures.reserve(cameras.size());
    for (const auto& camera : cameras) {
        // One missing camera throws here and ends the whole shot, with no partial picture
        // returned.
        pictures.push_back(TakePhoto(camera.get()));
    }
    // A single camera's picture is returned as it was read, unblended, so its alpha isn't forced
    // to 1 as a blend would do.
    if (pictures.size() < 2) {
        return pictures.front();
    }
    auto result = std::make_shared<engine::Texture2D>(width, height, format, false);
    BlendOver(*pictures[0], *pictures[1], *result);
    for (size_t i = 2; i < pictures.size(); ++i) {
        // The blend so far is the base of the next step and result is its destination, so the base
        // is copied out first. With three cameras, picture 1 goes over picture 0, then picture 2
        // over both; the last in the list ends on top.
        engine::Texture2D copy(width, height, format, false);
        copy.SetPixels32(result->GetPixelData());
        BlendOver(copy, *pictures[i], *result);
    }
    result->Apply();
    return result;  // the pictures and copies go with this scope
}

bool ScreenShooter::Save(const std::string& savePath, const engine::Texture2D& texture, bool jpg) {
    // Covers folder creation, encoding and writing alike: a standard exception from any of them is
    // logged and becomes false.
    try {
        const std::filesystem::path path(savePath);
        // A bare file name has no folder to create.
        if (path.has_parent_path()) {
            std::filesystem::create_directories(path.parent_path());
        }
        const std::vector<uint8_t> bytes =
            jpg ? engine::EncodeToJPG(texture, engine::kDefaultJpegQuality)
                : engine::EncodeToPNG(texture);
        engine::WriteFileAtomically(savePath, bytes);
        return true;
    } catch (const std::exception& error) {
        engine::Log::Error(error.what());
        return false;
    }
}

bool ScreenShooter::Take(Camera* camera, const std::string& path) const {
    // Taken outside the try block of Save, so a missing camera throws; false stands only for a
    // failed save.
    const Texture picture = TakePhoto(camera);
    return Save(path, *picture, true);
}

bool ScreenShooter::TakeMultiCam(const CameraList& cameras, const std::string& path) const {
    const Texture picture = TakePhotoMultiCam(cameras);
    return Save(path, *picture, true);
}

void ScreenShooter::SaveTextureToLocal(const std::string& path, engine::Texture2D* texture,
                                       bool jpg) {
    if (texture == nullptr || !engine::Object::IsAlive(texture)) {
        throw engine::NullReferenceError();
    }
    // The result is dropped, so a caller learns of a failed save only from the log.
    Save(path, *texture, jpg);
}

ScreenShooter::Texture ScreenShooter::EncodeToJPG(Texture texture) const {
    if (!texture || !engine::Object::IsAlive(texture.get())) {
        throw engine::NullReferenceError();
    }
    const std::vector<uint8_t> bytes = engine::EncodeToJPG(*texture, engine::kDefaultJpegQuality);
    // Decodes back into the texture that was passed in, so other holders of it see the changed
    // pixels too.
    engine::LoadImage(*texture, bytes);
    return texture;
}
