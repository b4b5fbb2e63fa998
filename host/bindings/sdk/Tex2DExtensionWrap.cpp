// The texture codec's script table; each function's overloads are told apart by their count.
#include "host/bindings/sdk/CaptureWraps.h"
#include "host/sdk/capture/Tex2DExtension.h"
#include "platform/lua/LuaBinding.h"

namespace {

using engine::Texture2D;
using Bytes = std::vector<uint8_t>;
using T = Tex2DExtension;

// The casts choose between overloads whose plain address would be ambiguous. These are static
// functions, so the types are ordinary function pointers and the texture is an explicit first
// argument.
constexpr auto kExrWithFlags =
    static_cast<Bytes (*)(Texture2D&, engine::ExrOptions)>(&T::EncodeToEXR);
constexpr auto kExr = static_cast<Bytes (*)(Texture2D&)>(&T::EncodeToEXR);
constexpr auto kJpgWithQuality = static_cast<Bytes (*)(Texture2D&, int)>(&T::EncodeToJPG);
constexpr auto kJpg = static_cast<Bytes (*)(Texture2D&)>(&T::EncodeToJPG);
constexpr auto kLoadMarked = static_cast<bool (*)(Texture2D&, const Bytes&, bool)>(&T::LoadImage);
constexpr auto kLoad = static_cast<bool (*)(Texture2D&, const Bytes&)>(&T::LoadImage);

}  // namespace

void Tex2DExtensionWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    // With the texture counted, EncodeToEXR and EncodeToJPG take two arguments or one, and
    // LoadImage takes three or two. A further overload must keep its count distinct from those
    // already listed under its name.
    Class<Tex2DExtension>(state, "Tex2DExtension")
        .Function<Fn<kExrWithFlags>, Fn<kExr>>("EncodeToEXR")
        .Function<Fn<kJpgWithQuality>, Fn<kJpg>>("EncodeToJPG")
        .Function<Fn<&T::EncodeToPNG>>("EncodeToPNG")
        .Function<Fn<kLoadMarked>, Fn<kLoad>>("LoadImage")
        .New<Ctor<>>()
        .ToString()
        .End();
}
