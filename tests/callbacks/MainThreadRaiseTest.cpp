// A script callback raised by host code on another thread runs on the main thread, when the
// dispatcher runs, and never on the raising thread.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "host/callbacks/MainThreadRaise.h"
#include "platform/core/Dispatcher.h"
#include "tests/callbacks/CallbackFixture.h"

using namespace callbacks;

namespace {

// The dispatcher queue is static and outlives a test, so it is emptied on both sides. The
// destructor clears it before the base fixture closes the script state, so that no posted call is
// left to run into a state that is gone.
class MainThreadRaiseTest : public CallbackFixture {
protected:
    MainThreadRaiseTest() { engine::Dispatcher::Clear(); }
    ~MainThreadRaiseTest() override { engine::Dispatcher::Clear(); }

    std::string Seen() {
        lua_getglobal(L(), "seen");
        // Gives "nil" until a callback has set `seen`.
        std::string seen = lua_isstring(L(), -1) ? lua_tostring(L(), -1) : "nil";
        lua_pop(L(), 1);
        return seen;
    }
};

TEST_F(MainThreadRaiseTest, RaisedOnAnotherThreadRunsAtTheNextDispatch) {
    Run("fn = function(n, text) seen = (seen or '') .. n .. text end");
    const auto callback =
        DelegateFactoryBase::CreateDelegate<System_Action_int_string>(Function("fn"));
    // Capturing `callback` by reference is fine because the worker is joined before it goes out of
    // scope. The join also makes the pending count exact: two raises, two posts, run in posting
    // order to give "1a2b".
    std::thread worker([&callback] {
        RaiseOnMainThread(callback, 1, std::string("a"));
        RaiseOnMainThread(callback, 2, "b");
    });
    worker.join();
    EXPECT_EQ(Seen(), "nil");
    EXPECT_EQ(engine::Dispatcher::PendingCount(), 2u);
    engine::Dispatcher::RunPending();
    EXPECT_EQ(Seen(), "1a2b");
}

TEST_F(MainThreadRaiseTest, RaisedOnTheMainThreadRunsAtOnce) {
    Run("fn = function(n, text) seen = n .. text end");
    // Nothing runs the dispatcher here, so `seen` can only be set by a direct call.
    RaiseOnMainThread(DelegateFactoryBase::CreateDelegate<System_Action_int_string>(Function("fn")),
                      3, "c");
    EXPECT_EQ(Seen(), "3c");
    EXPECT_EQ(engine::Dispatcher::PendingCount(), 0u);
    // No entries, nothing to run or post.
    std::thread worker([] { RaiseOnMainThread(System_Action_int_string(), 4, "d"); });
    worker.join();
    EXPECT_EQ(engine::Dispatcher::PendingCount(), 0u);
}

}  // namespace
