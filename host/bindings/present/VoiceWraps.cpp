// The voice components' script tables: the wave analyser (global) and the voice-driven mouth
// (in the model runtime's mouth-movement table).
#include "host/bindings/present/Puppet2dWraps.h"
#include "host/present/voice/Puppet2dVoiceMouthInput.h"
#include "host/present/voice/VoiceWaveAnalyzer.h"
#include "platform/lua/LuaBinding.h"

void VoiceWaveAnalyzerWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using C = VoiceWaveAnalyzer;
    // soundSourceName is a plain field, but SoundSource is a property: assigning it runs
    // set_SoundSource, while changing the name merely stores the text. The two capture entries are
    // fields as well, one for each side.
    Class<C, engine::Component>(state, "VoiceWaveAnalyzer")
        .Function<Fn<&C::Init>>("Init")
        .Eq()
        .ToString()
        .Field<&C::soundSourceName>("soundSourceName")
        .Field<&C::numCapturedPcmSamples>("numCapturedPcmSamples")
        .Field<&C::updateFrequency>("updateFrequency")
        .Field<&C::OnCaptureL>("OnCaptureL")
        .Field<&C::OnCaptureR>("OnCaptureR")
        .Property<&C::SoundSource, &C::set_SoundSource>("SoundSource")
        .End();
}

void middleware_model2d_MouthMovement_Puppet2dVoiceMouthInputWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using C = middleware::model2d::MouthMovement::Puppet2dVoiceMouthInput;
    // Here the name field begins with a capital, SoundSourceName, whereas the analyser above uses
    // soundSourceName. Lua keys are case-sensitive, so scripts must use the spelling of the
    // component they hold. Assigning SoundSource again goes through its setter, and Analyzer is
    // written directly.
    Class<C, engine::Component>(state, "Puppet2dVoiceMouthInput")
        .Eq()
        .ToString()
        .Field<&C::SoundSourceName>("SoundSourceName")
        .Field<&C::SampleChannel>("SampleChannel")
        .Field<&C::Gain>("Gain")
        .Field<&C::Smoothing>("Smoothing")
        .Property<&C::SoundSource, &C::set_SoundSource>("SoundSource")
        .Field<&C::Analyzer>("Analyzer")
        .End();
}
