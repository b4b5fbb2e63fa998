// The screen shooter's script table. TakePhoto is one name over three forms chosen by the count
// alone: shooter:TakePhoto(cam), ScreenShooter.TakePhoto(cam, w, h) and
// ScreenShooter.TakePhoto(cam, w, h, rect).
#include "host/bindings/shell/MediaWraps.h"
#include "host/shell/media/ScreenShooter.h"
#include "platform/lua/LuaBinding.h"

namespace {

using S = ScreenShooter;
using Texture = S::Texture;

// The form that needs a shooter: it takes self and calls the member overload. TakeWhole and
// TakeRect call the static overloads through S:: and take no self.
Texture TakePhotoOf(S& self, engine::Camera* camera) {
    return self.TakePhoto(camera);
}
Texture TakeWhole(engine::Camera* camera, int32_t w, int32_t h) {
    return S::TakePhoto(camera, w, h);
}
Texture TakeRect(engine::Camera* camera, int32_t w, int32_t h, const engine::Rect& rect) {
    return S::TakePhoto(camera, w, h, rect);
}
Texture TakePhotoMultiCam(S& self, const S::CameraList& cameras) {
    return self.TakePhotoMultiCam(cameras);
}
bool Take(S& self, engine::Camera* camera, const std::string& path) {
    return self.Take(camera, path);
}
bool TakeMultiCam(S& self, const S::CameraList& cameras, const std::string& path) {
    return self.TakeMultiCam(cameras, path);
}
// The texture arrives by value and is moved on, so this glue keeps no reference of its own once
// the host has taken it.
Texture EncodeToJPG(S& self, Texture texture) {
    return self.EncodeToJPG(std::move(texture));
}

}  // namespace

void ScreenShooterWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    // Counting the shooter as an argument, the TakePhoto forms receive 2 (shooter, cam), 3 (cam,
    // w, h) and 4 (cam, w, h, rect) values, so no two share a count. A further form with one of
    // these counts would break the choice.
    Class<S>(state, "ScreenShooter")
        .Function<SelfFn<&Take>>("Take")
        .Function<SelfFn<&TakeMultiCam>>("TakeMultiCam")
        .Function<SelfFn<&TakePhotoMultiCam>>("TakePhotoMultiCam")
        .Function<SelfFn<&TakePhotoOf>, Fn<&TakeWhole>, Fn<&TakeRect>>("TakePhoto")
        .Function<Fn<&S::SaveTextureToLocal>>("SaveTextureToLocal")
        .Function<SelfFn<&EncodeToJPG>>("EncodeToJPG")
        .New<Ctor<int32_t, int32_t, engine::TextureFormat>>()
        .ToString()
        .End();
}
