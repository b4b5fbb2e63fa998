// The animation-event and timeline-signal relays: callbacks set, replaced and cleared, events an
// animator fires by method name, and signals a director delivers to the bound object.
#include "PresentFixture.h"
#include "host/present/DftCommonSignal.h"
#include "host/present/relays/DftAniEvent.h"
#include "host/present/relays/DftCommonSignalReceiver.h"
#include "platform/core/AnimationEventMethods.h"
#include "platform/middleware/timeline/TimelineReader.h"
#include "platform/render/Animator.h"

namespace present_test {
namespace {

namespace tl = middleware::timeline;

// Sends animation events and timeline signals to the relay components and records what comes out
// of their callbacks. An event goes from the animator through a table of method names to the
// relay, which calls the callback set for it; a signal goes from a timeline marker through the
// director to the receiver on the bound object. The method table is shared by the process, so
// SetUp clears it before registering and TearDown clears it again.
class RelaysTest : public PresentTest {
protected:
    void SetUp() override {
        PresentTest::SetUp();
        engine::AnimationEventMethods::Clear();
        DftAniEvent::Register();
        DftCommonSignalReceiver::Register();
        DftCommonSignal::RegisterMarker();
    }
    void TearDown() override {
        engine::AnimationEventMethods::Clear();
        PresentTest::TearDown();
    }
    // A callback that notes "<tag> <object name>".
    callbacks::System_Action_engine_Object Noting(std::string tag) {
        // The tag is captured by value because the parameter is gone when the callback runs. A
        // missing object is noted as "nil", so it shows up as a wrong line and not as a crash.
        return engine::Callback<void(std::shared_ptr<engine::Object>)>::FromFunctor(
            [this, tag](std::shared_ptr<engine::Object> object) {
                seen.push_back(tag + " " + (object ? object->name() : "nil"));
            },
            this);
    }
    std::vector<std::string> seen;
};

TEST_F(RelaysTest, AniEventCallsItsCallbacksWithItsObjectOnceSet) {
    auto object = engine::SceneObject::Create("hero");
    auto* relay = object->AddComponent<DftAniEvent>();
    auto* animator = object->AddComponent<engine::Animator>();
    engine::AnimationEvent event;
    event.functionName = "OnTrigger";
    // The result of 1 shows that the relay's method was found and called, although the relay had
    // no callback to pass the event to.
    EXPECT_EQ(animator->FireEvent(event), 1);
    EXPECT_TRUE(seen.empty()) << "dropped while the callback is empty";

    relay->SetTriggerEvent(Noting("trigger"));
    relay->SetStartEvent(Noting("start"));
    relay->SetEndEvent(Noting("end"));
    // The events are fired in a different order from the one in which the callbacks were set, so
    // callbacks wired to the wrong method would show in the list.
    for (const char* name : {"OnAniStart", "OnTrigger", "OnAniEnd"}) {
        event.functionName = name;
        animator->FireEvent(event);
    }
    EXPECT_EQ(seen, (Lines{"start hero", "trigger hero", "end hero"}));

    seen.clear();
    relay->SetTriggerEvent(Noting("again"));
    relay->OnTrigger();
    // An empty callback takes the place of the old one, and the trigger that follows goes nowhere.
    relay->SetTriggerEvent({});
    relay->OnTrigger();
    EXPECT_EQ(seen, (Lines{"again hero"})) << "replaced, then cleared";
}

TEST_F(RelaysTest, ACommonAnimationEventArrivesWholeAndNothingAfterOnDestroy) {
    auto object = engine::SceneObject::Create("hero");
    auto* relay = object->AddComponent<DftAniEvent>();
    auto* animator = object->AddComponent<engine::Animator>();
    std::vector<engine::AnimationEvent> received;
    // Captures received by reference, so the list has to outlive the callback. The event is taken
    // by value and stored whole, which lets the fields be checked after the call.
    relay->SetCommonEvent(engine::Callback<void(engine::AnimationEvent)>::FromFunctor(
        [&](engine::AnimationEvent event) { received.push_back(event); }, this));
    relay->SetStartEvent(Noting("start"));
    auto prop = engine::SceneObject::Create("prop");
    engine::AnimationEvent event;
    event.functionName = "OnCommonTrigger";
    event.floatParameter = 0.5f;
    event.intParameter = -3;
    event.stringParameter = "swing";
    event.objectReferenceParameter = engine::Handle<engine::Object>(prop);
    EXPECT_EQ(animator->FireEvent(event), 1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].functionName, "OnCommonTrigger");
    EXPECT_EQ(received[0].floatParameter, 0.5f);
    EXPECT_EQ(received[0].intParameter, -3);
    EXPECT_EQ(received[0].stringParameter, "swing");
    // Compares addresses: the event carries a reference to the prop itself, not to a copy of it.
    EXPECT_EQ(received[0].objectReferenceParameter.get(), prop.get());

    // OnDestroy is called here as a plain method. It drops the callbacks but doesn't destroy the
    // component, so the animator can still reach the relay, which then stays silent for both kinds
    // of event.
    relay->OnDestroy();  // as a script calls it
    animator->FireEvent(event);
    event.functionName = "OnAniStart";
    animator->FireEvent(event);
    EXPECT_EQ(received.size(), 1u);
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(relay->IsDestroyed());
}

// A signal of another type that travels the same way through the director, so it is the receiver
// that has to tell it apart.
struct OtherSignal : tl::SignalEmitter {};

TEST_F(RelaysTest, TheReceiverForwardsCommonSignalsOnlyWithTheirParameters) {
    auto bound = engine::SceneObject::Create("Bound");
    auto* receiver = bound->AddComponent<DftCommonSignalReceiver>();
    std::vector<std::string> signals;
    // std::to_string writes 1.5 as "1.500000", and the first four characters give "1.50". A
    // default signal with just a string comes out as "0 0.00" and that string.
    receiver->SetCommonEvent(engine::Callback<void(std::shared_ptr<DftCommonSignal>)>::FromFunctor(
        [&](std::shared_ptr<DftCommonSignal> signal) {
            signals.push_back(signal ? std::to_string(signal->intParameter) + " " +
                                           std::to_string(signal->floatParameter).substr(0, 4) +
                                           " " + signal->stringParameter
                                     : "nil");
        },
        this));

    // Provides a track for the markers to sit on. Its SceneObject binding kind lets the director
    // be given an object to which the signals are delivered.
    middleware::timeline::TimelineTypeRegistry::RegisterTrack("SignalTrack", [] {
        struct SignalTrack : tl::TrackAsset {
            SignalTrack() : TrackAsset("none", tl::BindingKind::SceneObject) {}
            const char* typeName() const override { return "SignalTrack"; }
        };
        return std::make_shared<SignalTrack>();
    });
    auto asset = tl::TimelineReader::Read(R"({"tracks": [{"type": "SignalTrack", "markers": [
        {"type": "DftCommonSignal", "time": 0.25,
         "fields": {"intParameter": 7, "floatParameter": 1.5, "stringParameter": "boss"}}]}]})");
    auto other = std::make_shared<OtherSignal>();
    other->time = 0.5;
    // Added in code because the JSON reader needs a registered type name, and this marker type is
    // registered nowhere here.
    asset->tracks()[0]->AddMarker(other);
    auto owner = engine::SceneObject::Create("Timeline");
    auto* director = owner->AddComponent<engine::PlayableDirector>();
    director->playOnAwake = false;
    director->set_playableAsset(asset);
    director->SetGenericBinding(asset->tracks()[0].get(), engine::HandleOf(bound.get()));
    director->Play();
    // The frames stand at 0, 0.25 and 0.5, so both markers are reached and just the first one
    // produces a line.
    Frames(3);
    EXPECT_EQ(signals, (Lines{"7 1.50 boss"})) << "the other marker type is ignored";

    auto signal = std::make_shared<DftCommonSignal>();
    signal->stringParameter = "script";
    receiver->OnReceiveCommonTrigger(signal);
    engine::AnimationEvent event;  // an animation event naming the receiver, with a signal
    event.functionName = "OnReceiveCommonTrigger";
    event.objectReferenceParameter = engine::Handle<engine::Object>(signal);
    // Delivers the event by method name without an animator. The signal travels as the event's
    // object reference, so the receiver has to turn it back into its own type.
    engine::AnimationEventMethods::Deliver(*bound, event);
    receiver->OnDestroy();
    // Of the three hand-made deliveries this one comes after OnDestroy and adds nothing, hence two
    // "script" lines and not three.
    receiver->OnReceiveCommonTrigger(signal);
    EXPECT_EQ(signals, (Lines{"7 1.50 boss", "0 0.00 script", "0 0.00 script"}));
}

}  // namespace
}  // namespace present_test
