// The timeline stand-in: clips start, run and pause as the director's play head crosses them,
// behaviours are copies of their clip's template made when the graph is built, markers reach the
// receivers on the bound object, and the JSON reader checks every field.
#include "TimelineFixture.h"

namespace timeline_test {
namespace {

using engine::PlayableDirector;
using engine::PlayState;

// One owner object with a director on it and an empty timeline. Member order matters: director is
// initialised from owner, so owner has to be declared first. The director pointer does not own
// anything; the component lives on owner.
struct Scene {
    std::shared_ptr<engine::SceneObject> owner = engine::SceneObject::Create("Owner");
    PlayableDirector* director = owner->AddComponent<PlayableDirector>();
    std::shared_ptr<tl::TimelineAsset> asset = std::make_shared<tl::TimelineAsset>("t");

    // The label is set before the clip joins the track, and the track shares the returned asset,
    // so a test can still change or read the template afterwards.
    std::shared_ptr<RecordClip> AddClip(tl::TrackAsset& track, std::string label, double start,
                                        double duration, double clipIn = 0.0) {
        auto clip = std::make_shared<RecordClip>();
        clip->templ.label = std::move(label);
        track.AddClip(tl::TimelineClip{"", start, duration, clipIn, clip});
        return clip;
    }
    // Steps all directors, not just this scene's. The default of 0.25 is exact in binary floating
    // point, so play head times add up without rounding and can be compared as printed text.
    void Steps(int count, float dt = 0.25f) {
        for (int i = 0; i < count; ++i) {
            PlayableDirector::StepAll(dt);
        }
    }
};

// Two clips lie end to end: a covers 0 to 0.5 and b covers 0.5 to 1, with a clip-in of 0.25. Local
// time is the play head minus the start plus the clip-in, so b starts at 0.5 - 0.5 + 0.25 = 0.25.
TEST_F(TimelineTest, ClipsStartRunAndPauseAlongThePlayHeadAndTheGraphStopsAtTheEnd) {
    Scene scene;
    auto* track = scene.asset->AddTrack<RecordTrack>("rec");
    auto a = scene.AddClip(*track, "a", 0.0, 0.5);
    scene.AddClip(*track, "b", 0.5, 0.5, 0.25);
    scene.director->set_playableAsset(scene.asset);
    scene.director->Play();
    EXPECT_EQ(Take(), (Lines{"track.create:Owner"})) << "the track hook runs first, once";
    EXPECT_EQ(a->templ.owner, "Owner");

    a->templ.label = "changed";  // the clip's behaviour is a copy made by Play
    // The first step evaluates time 0 without advancing, so five steps visit 0, 0.25, 0.5, 0.75
    // and 1. A clip's end is exclusive: at 0.5 a pauses before b plays. At 1 b pauses at local
    // time 1 - 0.5 + 0.25 = 0.75, and then the graph stops both behaviours in clip order.
    scene.Steps(5);
    EXPECT_EQ(Take(), (Lines{"a.play@0", "a.frame@0", "a.frame@0.25", "a.pause@0.5", "b.play@0.25",
                             "b.frame@0.25", "b.frame@0.5", "b.pause@0.75", "a.stop", "b.stop"}));
    // Reaching the end leaves the director as Stop does: the time is back at 0 and the graph is
    // gone, so the extra step below has nothing to run.
    EXPECT_EQ(scene.director->state(), PlayState::Paused);
    EXPECT_EQ(scene.director->time(), 0.0);
    EXPECT_FALSE(scene.director->hasGraph());
    scene.Steps(1);
    EXPECT_TRUE(Take().empty());
}

// Follows one clip through a pause, a resume, a disabled spell and a stop, with a step taken in
// each standstill to show that it leaves no frame line and does not move the play head.
TEST_F(TimelineTest, PauseResumeAndStopAndDisabledDirectorsStandStill) {
    Scene scene;
    auto* track = scene.asset->AddTrack<RecordTrack>("rec");
    scene.AddClip(*track, "a", 0.0, 2.0);
    scene.director->set_playableAsset(scene.asset);
    scene.director->Play();
    scene.Steps(2);
    scene.director->Pause();
    scene.Steps(1);
    scene.director->Play();
    scene.Steps(1);
    scene.director->set_enabled(false);
    // This step falls while the director is disabled, so no frame at 0.75 appears and the last
    // pause is still at 0.5.
    scene.Steps(1);
    scene.director->set_enabled(true);
    scene.director->Stop();
    EXPECT_EQ(Take(), (Lines{"track.create:Owner", "a.play@0", "a.frame@0", "a.frame@0.25",
                             "a.pause@0.25", "a.play@0.5", "a.frame@0.5", "a.pause@0.5", "a.stop"}));
    EXPECT_EQ(scene.director->time(), 0.0);
}

TEST_F(TimelineTest, PlayOnAwakeAndDestroyStopTheGraph) {
    // The object is built detached so that the timeline is set before the scene adopts it and
    // Start runs.
    auto owner = engine::SceneObject::CreateDetached("Owner");
    auto* director = owner->AddComponent<PlayableDirector>();
    auto asset = std::make_shared<tl::TimelineAsset>("t");
    auto* track = asset->AddTrack<RecordTrack>("rec");
    auto clip = std::make_shared<RecordClip>();
    clip->templ.label = "a";
    track->AddClip({"", 0.0, 1.0, 0.0, clip});
    director->set_playableAsset(asset);
    auto scene = engine::SceneManager::CreateScene("s");
    scene->Adopt(owner);
    engine::FrameLoop::Step(0.1f);  // Start plays
    EXPECT_EQ(director->state(), PlayState::Playing);
    // The journal holds a single frame, at time 0, so the frame step above only started the
    // director and this call makes its first evaluation. The 0.25 is not added yet, which is why
    // the later pause is also at 0.
    PlayableDirector::StepAll(0.25f);
    // Destroying the owner takes the same path as a stop: the running clip is paused first, then
    // told that the graph stopped.
    engine::Object::DestroyImmediate(owner.get());
    EXPECT_EQ(Take(), (Lines{"track.create:Owner", "a.play@0", "a.frame@0", "a.pause@0", "a.stop"}));
}

// Checks where the step sits in the frame loop, then runs whole frames at half speed to show that
// the director follows scaled time.
TEST_F(TimelineTest, TheTimelineStepHeadsPreLateUpdateOnScaledTime) {
    engine::InstallTimelineStep();
    engine::InstallTimelineStep();  // once
    const engine::LoopSystem loop = engine::FrameLoop::GetCurrentLoop();
    for (const engine::LoopSystem& phase : loop.subSystems) {
        if (phase.typeName == engine::loop_names::kPreLateUpdate) {
            // Two entries are needed before the indexing below. The second must differ from the
            // first, which shows that installing twice did not add the step twice.
            ASSERT_GE(phase.subSystems.size(), 2u);
            EXPECT_EQ(phase.subSystems[0].typeName, "DirectorUpdate");
            EXPECT_NE(phase.subSystems[1].typeName, "DirectorUpdate");
        }
    }
    Scene scene;
    auto* track = scene.asset->AddTrack<RecordTrack>("rec");
    scene.AddClip(*track, "a", 0.0, 4.0);
    // Frame steps run Start, which would play the director by itself; this test calls Play by hand
    // instead.
    scene.director->playOnAwake = false;
    scene.director->set_playableAsset(scene.asset);
    scene.director->Play();
    engine::Time::set_timeScale(0.5f);
    // The first frame evaluates time 0. The second advances by 0.25 * 0.5 = 0.125, which is the
    // last time in the journal.
    engine::FrameLoop::Step(0.25f);
    engine::FrameLoop::Step(0.25f);
    // The scale is put back before the check, so a failing expectation cannot leave the half speed
    // behind.
    engine::Time::set_timeScale(1.0f);
    EXPECT_EQ(Take(), (Lines{"track.create:Owner", "a.play@0", "a.frame@0", "a.frame@0.125"}));
}

// Covers three destinations: a bound track reaches the receivers on its bound object, a track that
// could be bound but is not delivers nothing, and a track without a binding kind reaches the
// owner. There are no clips, so the last marker, at 0.75, sets the end of the timeline.
TEST_F(TimelineTest, NotificationMarkersReachTheReceiversOnTheBoundObjectOnce) {
    Scene scene;
    auto bound = engine::SceneObject::Create("Bound");
    bound->AddComponent<Receiver>();
    // Two receivers on one object, so each notification for it is expected twice.
    bound->AddComponent<Receiver>();
    scene.owner->AddComponent<Receiver>();
    auto* rec = scene.asset->AddTrack<RecordTrack>("rec");
    auto* unbound = scene.asset->AddTrack<RecordTrack>("unbound");
    auto* markers = scene.asset->AddTrack<MarkerTrack>("markers");
    auto signal = [](std::string text, double time) {
        auto marker = std::make_shared<NamedSignal>();
        marker->text = std::move(text);
        marker->time = time;
        return marker;
    };
    rec->AddMarker(signal("zero", 0.0));
    rec->AddMarker(signal("half", 0.5));
    // This marker sits at a time that is stepped on but is not a notification, so it must leave no
    // line.
    auto plain = std::make_shared<PlainMarker>();
    plain->time = 0.25;
    rec->AddMarker(plain);
    unbound->AddMarker(signal("lost", 0.25));
    markers->AddMarker(signal("owner", 0.75));
    scene.director->set_playableAsset(scene.asset);
    scene.director->SetGenericBinding(rec, engine::HandleOf(bound.get()));
    scene.director->Play();
    // Drops the two "track.create" lines, one per RecordTrack; MarkerTrack has no such hook.
    Take();
    // Visits 0 and 0.25. The signal at 0 arrives on the first step, while "lost" and the plain
    // marker at 0.25 leave nothing.
    scene.Steps(2);
    EXPECT_EQ(Take(), (Lines{"notify:zero", "notify:zero"}));
    // Visits 0.5 and 0.75, and the second of these is also the end of the timeline, so the graph
    // stops after delivering "owner".
    scene.Steps(2);
    EXPECT_EQ(Take(), (Lines{"notify:half", "notify:half", "notify:owner"}));

    scene.director->Play();
    // The jump skips the signal at 0, and the next step evaluates 0.5 itself before advancing, so
    // "half" arrives and "owner" at 0.75 does not.
    scene.director->set_time(0.5);  // a set time delivers what sits at it
    scene.Steps(1);
    EXPECT_EQ(Take(), (Lines{"track.create:Owner", "track.create:Owner", "notify:half",
                             "notify:half"}))
        << "the end of the timeline stopped it, so Play built a new graph";
}

// Stops its director from inside its per-frame step.
struct StoppingBehaviour : tl::ClipBehaviourOf<StoppingBehaviour> {
    // Stop runs in the middle of the director's own step and calls OnBehaviourPause before the
    // step goes on, so "paused" directly follows "stop it".
    void ProcessFrame(const tl::FrameInfo& info) override {
        Journal().push_back("stop it");
        info.director->Stop();
    }
    void OnBehaviourPause(const tl::FrameInfo&) override { Journal().push_back("paused"); }
};
// Keeps RecordClip's type name, so a RecordTrack accepts it, but offers another template, so the
// graph gets a StoppingBehaviour.
struct StoppingClip : RecordClip {
    StoppingBehaviour stopping;
    const tl::ClipBehaviour* templateBehaviour() const override { return &stopping; }
};
// Destroys the object it is told about.
struct Destroyer : engine::Component, tl::NotificationReceiver {
    // Not owned, and must be set before the first notification arrives.
    engine::Object* victim = nullptr;
    void OnNotify(engine::PlayableDirector&, tl::Notification&) override {
        Journal().push_back("destroying");
        engine::Object::DestroyImmediate(victim);
    }
};

// Both halves change the director while it is stepping: first a clip stops it, then a receiver
// destroys its owner in the same step. The step has to finish without touching the torn-down
// graph.
TEST_F(TimelineTest, BehavioursAndReceiversMayStopOrDestroyTheirDirector) {
    Scene scene;
    auto* track = scene.asset->AddTrack<RecordTrack>("rec");
    track->AddClip({"", 0.0, 1.0, 0.0, std::make_shared<StoppingClip>()});
    scene.AddClip(*track, "after", 0.0, 1.0);
    scene.director->set_playableAsset(scene.asset);
    scene.director->Play();
    scene.Steps(1);
    EXPECT_EQ(Take(), (Lines{"track.create:Owner", "stop it", "paused", "after.stop"}))
        << "the clip after the stop is not started, only told that the graph stopped";
    EXPECT_FALSE(scene.director->hasGraph());

    auto bound = engine::SceneObject::Create("Bound");
    // The destroyer is added before the Receiver, so it is notified first. The "notify:late" line
    // then shows that the remaining receivers are still told after the director is gone.
    auto* destroyer = bound->AddComponent<Destroyer>();
    destroyer->victim = scene.owner.get();
    bound->AddComponent<Receiver>();
    auto marker = std::make_shared<NamedSignal>();
    marker->text = "late";
    track->AddMarker(marker);
    scene.director->SetGenericBinding(track, engine::HandleOf(bound.get()));
    // Taken before the destruction, because scene.director must not be used afterwards. The
    // handle's raw pointer can still be asked whether the object was destroyed.
    const engine::Handle<PlayableDirector> held = engine::HandleOf(scene.director);
    scene.director->Play();
    scene.Steps(1);
    // The clip stops the graph before the marker is delivered, yet the notification collected in
    // that step still goes out.
    EXPECT_EQ(Take(), (Lines{"track.create:Owner", "stop it", "paused", "after.stop", "destroying",
                             "notify:late"}));
    EXPECT_TRUE(held.raw()->IsDestroyed());
    scene.Steps(1);
    EXPECT_TRUE(Take().empty());
}

// A SceneObject track refuses a transform, a track of kind None refuses even a scene object, and a
// null track is refused too.
TEST_F(TimelineTest, BindingsFitTheTrackKindAndADestroyedOneIsMissing) {
    Scene scene;
    auto* rec = scene.asset->AddTrack<RecordTrack>("rec");
    auto* markers = scene.asset->AddTrack<MarkerTrack>("markers");
    scene.director->set_playableAsset(scene.asset);
    auto bound = engine::SceneObject::Create("Bound");
    EXPECT_THROW(scene.director->SetGenericBinding(rec, engine::HandleOf(bound->transform())),
                 engine::ArgumentError);
    EXPECT_THROW(scene.director->SetGenericBinding(markers, engine::HandleOf(bound.get())),
                 engine::ArgumentError);
    EXPECT_THROW(scene.director->SetGenericBinding(nullptr, engine::HandleOf(bound.get())),
                 engine::ArgumentError);
    scene.director->SetGenericBinding(rec, engine::HandleOf(bound.get()));
    EXPECT_EQ(scene.director->GetGenericBinding(rec), bound.get());
    // The local shared pointer still holds the object here, so the null result comes from its
    // destroyed state, not from freed memory.
    engine::Object::DestroyImmediate(bound.get());
    EXPECT_EQ(scene.director->GetGenericBinding(rec), nullptr);
}

// Each row spoils one thing and is otherwise valid. PlainClip derives from RecordClip in C++ and
// is still refused, since the track compares type names and not classes.
TEST_F(TimelineTest, TracksRefuseClipsOfAnotherTypeOrOutOfRange) {
    RecordTrack track;
    auto plain = std::make_shared<PlainClip>();
    auto rec = std::make_shared<RecordClip>();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        tl::TimelineClip clip;
        const char* what;
    } cases[] = {
        {{"", 0, 1, 0, nullptr}, "needs an asset"},
        {{"", 0, 1, 0, plain}, "holds RecordClip clips, not PlainClip"},
        {{"", -1, 1, 0, rec}, "must be finite"},
        {{"", 0, inf, 0, rec}, "must be finite"},
        {{"", 0, 1, -0.5, rec}, "clipIn"},
    };
    for (const auto& item : cases) {
        try {
            track.AddClip(item.clip);
            ADD_FAILURE() << item.what;
        } catch (const engine::ArgumentError& error) {
            // Only a part of the message is compared, so its wording around that part may change.
            // Another exception type is not caught here and fails the test.
            EXPECT_NE(std::string(error.what()).find(item.what), std::string::npos) << error.what();
        }
    }
    // A refused clip must leave the track as it was.
    EXPECT_TRUE(track.clips().empty());
}

// Reads one file that uses nearly every key and checks that each value lands in its place,
// including the defaults of keys left out.
TEST_F(TimelineTest, TheReaderBuildsTracksClipsAndMarkersByTypeName) {
    auto asset = tl::TimelineReader::Read(R"({
        "name": "Intro",
        "tracks": [
          {"type": "RecordTrack", "name": "rec", "clips": [
             {"type": "RecordClip", "name": "first", "start": 0, "duration": 0.5, "clipIn": 0.25,
              "fields": {"label": "x"}}],
           "markers": [{"type": "NamedSignal", "time": 0.5,
                        "fields": {"text": "hi", "retroactive": true}}]},
          {"type": "MarkerTrack", "muted": true}
        ]})");
    EXPECT_EQ(asset->name(), "Intro");
    ASSERT_EQ(asset->tracks().size(), 2u);
    const auto& rec = *asset->tracks()[0];
    EXPECT_EQ(rec.name, "rec");
    ASSERT_EQ(rec.clips().size(), 1u);
    EXPECT_EQ(rec.clips()[0].displayName, "first");
    EXPECT_EQ(rec.clips()[0].clipIn, 0.25);
    // The asset is held by its base type; the cast relies on the reader having built the type
    // named in the JSON.
    EXPECT_EQ(static_cast<RecordClip&>(*rec.clips()[0].asset).templ.label, "x");
    auto& signal = dynamic_cast<NamedSignal&>(*rec.markers().at(0));
    EXPECT_EQ(signal.text, "hi");
    EXPECT_TRUE(signal.retroactive);
    // Absent from the JSON, so it keeps its default.
    EXPECT_FALSE(signal.emitOnce);
    EXPECT_TRUE(asset->tracks()[1]->muted);
    // The clip ends at 0 + 0.5 and the marker also sits at 0.5, while the second track is empty,
    // so the whole timeline lasts 0.5.
    EXPECT_EQ(asset->duration(), 0.5);
}

// Each row pairs a text with a part of the expected message, often with the place, such as "track
// 0 clip 0", counted from zero. The number 1e400 does not fit a double, so the JSON parser itself
// refuses it. For a label of the wrong type only the place is checked, because the rest of the
// message is not RecordClip's own.
TEST_F(TimelineTest, TheReaderRefusesEveryBadFieldWithItsPlace) {
    const struct {
        const char* text;
        const char* what;
    } cases[] = {
        {"[", "not valid JSON"},
        {"[]", "file: must be an object"},
        {R"({"tracks": [], "extra": 1})", "unknown key \"extra\""},
        {R"({"name": 3})", "name must be a string"},
        {R"({"tracks": {}})", "tracks must be an array"},
        {R"({"tracks": [{"name": "x"}]})", "track 0: needs \"type\""},
        {R"({"tracks": [{"type": "Nope"}]})", "unknown track type \"Nope\""},
        {R"({"tracks": [{"type": "RecordTrack", "muted": 1}]})", "muted must be a boolean"},
        {R"({"tracks": [{"type": "RecordTrack", "clips": [{"type": "RecordClip", "start": 0}]}]})",
         "track 0 clip 0: needs \"duration\""},
        {R"({"tracks": [{"type": "RecordTrack", "clips": [
            {"type": "RecordClip", "start": -1, "duration": 1}]}]})",
         "start must be a number of seconds"},
        {R"({"tracks": [{"type": "RecordTrack", "clips": [
            {"type": "RecordClip", "start": 0, "duration": 1e400}]}]})",
         "not valid JSON"},
        {R"({"tracks": [{"type": "RecordTrack", "clips": [
            {"type": "PlainClip", "start": 0, "duration": 1}]}]})",
         "holds RecordClip clips, not PlainClip"},
        {R"({"tracks": [{"type": "RecordTrack", "clips": [
            {"type": "RecordClip", "start": 0, "duration": 1, "fields": {"label": 1}}]}]})",
         "track 0 clip 0: "},
        {R"({"tracks": [{"type": "RecordTrack", "clips": [
            {"type": "RecordClip", "start": 0, "duration": 1, "fields": {"other": 1}}]}]})",
         "takes only label"},
        {R"({"tracks": [{"type": "RecordTrack", "clips": [
            {"type": "RecordClip", "start": 0, "duration": 1, "speed": 2}]}]})",
         "unknown key \"speed\""},
        {R"({"tracks": [{"type": "RecordTrack", "markers": [{"type": "NamedSignal"}]}]})",
         "track 0 marker 0: needs \"time\""},
        {R"({"tracks": [{"type": "RecordTrack", "markers": [{"type": "Other", "time": 0}]}]})",
         "unknown marker type \"Other\""},
        {R"({"tracks": [{"type": "RecordTrack", "markers": [
            {"type": "NamedSignal", "time": 0, "fields": {"emitOnce": "yes"}}]}]})",
         "emitOnce must be a boolean"},
        {R"({"tracks": [{"type": "RecordTrack", "markers": [
            {"type": "NamedSignal", "time": 0, "fields": {"colour": 1}}]}]})",
         "takes no fields"},
    };
    for (const auto& item : cases) {
        try {
            tl::TimelineReader::Read(item.text);
            ADD_FAILURE() << "read: " << item.text;
        } catch (const engine::ArgumentError& error) {
            // The input is printed with the actual message, since the rows share one loop and a
            // bare failure would not tell which one broke.
            EXPECT_NE(std::string(error.what()).find(item.what), std::string::npos)
                << item.text << " -> " << error.what();
        }
    }
    EXPECT_THROW(tl::TimelineReader::Read(std::string(tl::TimelineReader::kMaxBytes + 1, ' ')),
                 engine::ArgumentError);
}

}  // namespace
}  // namespace timeline_test
