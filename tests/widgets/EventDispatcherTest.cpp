// The string-keyed event table of host-side views: listener runs per dispatch, the type entry's
// life, the target a dispatch sets, failures that end a dispatch, and a disposed view.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "host/ui/BaseView.h"
#include "host/ui/EventDispatcher.h"
#include "platform/core/Errors.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"

namespace {

// Listeners that note their name; each name is its own method, so adding one twice is two
// equal entries.
struct Journal {
    // Shared by all the listeners of one journal, so its order is the order in which they ran. A
    // and B add the event type, as in "A:open"; Fail adds only its name.
    std::vector<std::string> calls;
    void A(IEvent& e) { calls.push_back("A:" + e.type()); }
    void B(IEvent& e) { calls.push_back("B:" + e.type()); }
    // Notes the call before throwing, so a test can tell that the listener was reached.
    void Fail(IEvent&) {
        calls.push_back("Fail");
        throw std::runtime_error("listener failed");
    }
    // Binds to this journal's address, so the journal must outlive any dispatch that reaches it.
    // Two results for the same method compare equal, which lets a test remove a listener with a
    // newly made one.
    EventListener Of(void (Journal::*method)(IEvent&)) { return EventListener::Bind(this, method); }
};

TEST(EventDispatcherTest, ListenersRunOncePerAdditionInOrderAndRemoveTakesTheLastOne) {
    EventDispatcher dispatcher;
    Journal journal;
    dispatcher.AddEventListener("open", journal.Of(&Journal::A));
    dispatcher.AddEventListener("open", journal.Of(&Journal::B));
    dispatcher.AddEventListener("open", journal.Of(&Journal::A));
    dispatcher.AddEventListener("Open", journal.Of(&Journal::B));  // another key: case counts
    dispatcher.DispatchEvent("open", {});
    // A was added twice and runs twice, in its two places around B.
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"A:open", "B:open", "A:open"}));

    journal.calls.clear();
    dispatcher.RemoveEventListener("open", journal.Of(&Journal::A));
    dispatcher.DispatchEvent("open", {});
    // Taking the last equal entry from A, B, A leaves A, B; taking the first would have left B, A.
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"A:open", "B:open"}));

    journal.calls.clear();
    dispatcher.RemoveEventListener("closed", journal.Of(&Journal::A));  // no entry: ignored
    // Drops the remaining A and B of "open" in one call, while the "Open" entry keeps its
    // listener.
    dispatcher.RemoveListeners("open");
    dispatcher.DispatchEvent("open", {});
    dispatcher.DispatchEvent("Open", {});
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"B:Open"}));
}

TEST(EventDispatcherTest, TargetIsSetOnlyWhileTheTypeHasListeners) {
    EventDispatcher dispatcher;
    Journal journal;
    dispatcher.AddEventListener("tick", journal.Of(&Journal::A));
    // The event is made here and not by the dispatcher, so its target can still be read after the
    // dispatch.
    CustomEvent first("tick", {});
    dispatcher.DispatchEvent(first);
    EXPECT_EQ(first.target(), &dispatcher);

    dispatcher.RemoveEventListener("tick", journal.Of(&Journal::A));  // the last one: type gone
    // A new event is needed, since the first one already carries a target from its dispatch.
    CustomEvent second("tick", {});
    dispatcher.DispatchEvent(second);
    EXPECT_EQ(second.target(), nullptr);
    EXPECT_EQ(journal.calls.size(), 1u);

    // An empty listener for a new type makes an entry that reaches nobody but sets the target.
    dispatcher.AddEventListener("empty", EventListener());
    CustomEvent third("empty", {});
    EXPECT_NO_THROW(dispatcher.DispatchEvent(third));
    EXPECT_EQ(third.target(), &dispatcher);

    // Also removes the entry that held only an empty listener, so the next event of that type gets
    // no target.
    dispatcher.RemoveAllListener();
    CustomEvent fourth("empty", {});
    dispatcher.DispatchEvent(fourth);
    EXPECT_EQ(fourth.target(), nullptr);
}

TEST(EventDispatcherTest, TypeAndDataFormMakesACustomEventTargetedAtTheDispatcher) {
    EventDispatcher dispatcher;
    const CustomEvent* seen = nullptr;
    std::string payload;
    IEventDispatcher* target = nullptr;
    // The listener copies out the payload and the target while the event is alive. The pointer in
    // seen is later compared with null only, as the dispatcher's own event may be gone by then.
    dispatcher.AddEventListener("score", EventListener::FromFunctor([&](IEvent& e) {
                                    seen = dynamic_cast<CustomEvent*>(&e);
                                    payload = std::any_cast<std::string>(e.eventData());
                                    target = e.target();
                                }));
    // The data has to be a std::string: std::any_cast asks for the exact type and would throw for
    // a plain literal, which is stored as a const char*.
    dispatcher.DispatchEvent("score", std::string("42"));
    EXPECT_NE(seen, nullptr);
    EXPECT_EQ(payload, "42");
    EXPECT_EQ(target, &dispatcher);
}

TEST(EventDispatcherTest, AFailingListenerEndsTheDispatchAndReachesTheCaller) {
    EventDispatcher dispatcher;
    Journal journal;
    dispatcher.AddEventListener("go", journal.Of(&Journal::A));
    dispatcher.AddEventListener("go", journal.Of(&Journal::Fail));
    dispatcher.AddEventListener("go", journal.Of(&Journal::B));
    // The exception passes through DispatchEvent unchanged. B stands after Fail in the list, so it
    // is missing from the journal below.
    EXPECT_THROW(dispatcher.DispatchEvent("go", {}), std::runtime_error);
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"A:go", "Fail"}));
}

TEST(EventDispatcherTest, ViewForwardsToItsDispatcherAndRefusesEventsOnceDisposed) {
    // This test uses no fixture, so it resets the engine's state itself, before making the object
    // and again at the end.
    engine::Runtime::Reset();
    auto object = engine::SceneObject::Create("View");
    auto* view = object->AddComponent<BaseView>();
    Journal journal;
    view->AddEventListener("open", journal.Of(&Journal::A));
    CustomEvent e("open", {});
    view->DispatchEvent(e);
    // The target is the view's inner dispatcher, not the view on which DispatchEvent was called.
    EXPECT_EQ(e.target(), view->eventDispatcher());
    EXPECT_EQ(journal.calls.size(), 1u);

    // Disposing drops the dispatcher, and from then on each forwarding call below throws instead
    // of being ignored, removals included.
    view->Dispose();
    EXPECT_EQ(view->eventDispatcher(), nullptr);
    EXPECT_THROW(view->DispatchEvent(e), engine::NullReferenceError);
    EXPECT_THROW(view->AddEventListener("open", journal.Of(&Journal::A)),
                 engine::NullReferenceError);
    EXPECT_THROW(view->RemoveEventListener("open", journal.Of(&Journal::A)),
                 engine::NullReferenceError);
    EXPECT_THROW(view->RemoveListeners("open"), engine::NullReferenceError);
    EXPECT_THROW(view->RemoveAllListener(), engine::NullReferenceError);
    // Still the one call from before Dispose: the refused dispatch did not reach the listener.
    EXPECT_EQ(journal.calls.size(), 1u);
    engine::Runtime::Reset();
}

}  // namespace
