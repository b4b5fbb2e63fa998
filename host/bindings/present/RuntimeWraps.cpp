// The script tables of the runtimes under the deformable characters and their voices: the model
// runtime's blend mode (with its values), model, parameter, look parameter and mouth controller,
// and the sound middleware's source and output analyser.
#include "host/bindings/present/Puppet2dWraps.h"
#include "platform/lua/LuaBinding.h"
#include "platform/middleware/media/OutputAnalyzer.h"
#include "platform/middleware/media/SoundSource.h"
#include "platform/middleware/model2d/LookParameter.h"
#include "platform/middleware/model2d/Model2D.h"
#include "platform/middleware/model2d/Model2DParameter.h"
#include "platform/middleware/model2d/MouthController.h"
#include "platform/middleware/model2d/ParameterBlendMode.h"

using namespace engine::bind;

// Expects middleware.model2d to be the open table, as do the model classes below; Register does
// not open it. The mode arguments of Puppet2dChar's AddParameterValue are of this enum.
void middleware_model2d_ParameterBlendModeWrap::Register(engine::LuaState& state) {
    using middleware::model2d::ParameterBlendMode;
    // Values are taken from the enumerators themselves, so renumbering the enum carries through to
    // scripts. A new enumerator, however, has no script name until it is added here.
    Enum<ParameterBlendMode>(state, "ParameterBlendMode")
        .Value<ParameterBlendMode::Override>("Override")
        .Value<ParameterBlendMode::Additive>("Additive")
        .Value<ParameterBlendMode::Multiply>("Multiply")
        .End();
}

void middleware_model2d_Model2DWrap::Register(engine::LuaState& state) {
    using C = middleware::model2d::Model2D;
    // Registered with no members of its own, which still gives scripts a typed object they can
    // hold, compare and turn into text.
    Class<C, engine::Component>(state, "Model2D").Eq().ToString().End();
}

void middleware_model2d_Model2DParameterWrap::Register(engine::LuaState& state) {
    using C = middleware::model2d::Model2DParameter;
    // The value and its two limits are plain fields. Writing value stores the number as given,
    // with no clamping to minimum and maximum on the way; BlendToValue is the method route.
    Class<C, engine::Component>(state, "Model2DParameter")
        .Function<Fn<&C::BlendToValue>>("BlendToValue")
        .Eq()
        .ToString()
        .Field<&C::value>("value")
        .Field<&C::minimum>("minimum")
        .Field<&C::maximum>("maximum")
        .End();
}

void middleware_model2d_LookParameterWrap::Register(engine::LuaState& state) {
    using C = middleware::model2d::LookParameter;
    // Evaluate is published together with the two factors and the follow flag, so scripts can
    // change the inputs and call it on the same object.
    Class<C, engine::Component>(state, "LookParameter")
        .Function<Fn<&C::Evaluate>>("Evaluate")
        .Eq()
        .ToString()
        .Field<&C::factorX>("factorX")
        .Field<&C::factorY>("factorY")
        .Field<&C::follow>("follow")
        .End();
}

void middleware_model2d_MouthControllerWrap::Register(engine::LuaState& state) {
    using C = middleware::model2d::MouthController;
    // Both openings are bound as fields, which lets scripts write them as well as read them.
    Class<C, engine::Component>(state, "MouthController")
        .Eq()
        .ToString()
        .Field<&C::mouthOpening>("mouthOpening")
        .Field<&C::lateMouthOpening>("lateMouthOpening")
        .End();
}

void middleware_media_SoundSourceWrap::Register(engine::LuaState& state) {
    using C = middleware::media::SoundSource;
    // Belongs to the middleware.media table, unlike the model classes above, so the caller has to
    // switch tables before this call.
    Class<C, engine::Component>(state, "SoundSource")
        .Function<Fn<&C::Play>>("Play")
        .Function<Fn<&C::Stop>>("Stop")
        .Eq()
        .ToString()
        .End();
}

void middleware_media_OutputAnalyzerWrap::Register(engine::LuaState& state) {
    using C = middleware::media::OutputAnalyzer;
    // The base is the engine object and not the component, in contrast to the other classes here.
    // Naming Component instead would claim members that the analyser does not inherit.
    Class<C, engine::Object>(state, "OutputAnalyzer")
        .Function<Fn<&C::GetRms>>("GetRms")
        .Function<Fn<&C::DetachFromPlayer>>("DetachFromPlayer")
        .Function<Fn<&C::ExecutePcmCaptureCallback>>("ExecutePcmCaptureCallback")
        .Eq()
        .ToString()
        .End();
}
