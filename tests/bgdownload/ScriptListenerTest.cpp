// A listener made from a script function (real LuaJIT, the callback factory) runs on the main
// thread: reports from the library's thread are posted and run, in report order, at the next
// dispatcher step; a report on the main thread runs it at once. A host listener given the same
// reports runs on the reporting thread.
#include <thread>

#include "host/sdk/DownloadTool.h"
#include "host/sdk/download/DrDownloadEvent.h"
#include "platform/core/Dispatcher.h"
#include "tests/callbacks/CallbackFixture.h"

namespace {

using DRDownloadCore::DrDownloadEvent;
using DRNormalTool::DownloadTool;

class ScriptListenerTest : public CallbackFixture {
protected:
    ScriptListenerTest() {
        engine::Dispatcher::Clear();
        DrDownloadEvent::Instance().Reset();
    }
    ~ScriptListenerTest() override {
        DrDownloadEvent::Instance().Reset();
        engine::Dispatcher::RunPending();
        engine::Dispatcher::Clear();
    }
};

TEST_F(ScriptListenerTest, ScriptListenersRunOnTheMainThreadInReportOrder) {
    Run("seen = {}\n"
        "single = function(r, path, size, md5, msg) seen[#seen + 1] = 'single ' .. r .. path .. tonumber(size) .. md5 .. msg end\n"
        "all = function(r, msg) seen[#seen + 1] = 'all ' .. r .. msg end\n"
        "progress = function(o, t, c, f, s) seen[#seen + 1] = 'progress ' .. tonumber(o) .. t .. c .. f .. s end");
    DownloadTool::SetSingleTaskCallback(
        DelegateFactoryBase::CreateDelegate<DRDownloadCore::SingleTaskDelegate>(Function("single")));
    DownloadTool::SetAllTaskCallback(
        DelegateFactoryBase::CreateDelegate<DRDownloadCore::AllTaskDelegate>(Function("all")));
    DownloadTool::SetProgressCallback(
        DelegateFactoryBase::CreateDelegate<DRDownloadCore::ProgressDelegate>(Function("progress")));
    std::thread library([] {
        auto& hub = DrDownloadEvent::Instance();
        hub.HandleProgress(5000000000, 2, 0, 0, "1KB/s");
        hub.HandleSingleTask(0, "a", 1, "m", "x");
        hub.HandleSingleTask(1, "b", 2, "n", "y");
        hub.HandleAllTask(1, "done");
    });
    library.join();
    Run("assert(#seen == 0, 'nothing ran on the library thread')");
    engine::Dispatcher::RunPending();
    Run("assert(#seen == 4, #seen)\n"
        "assert(seen[1]:find('^progress 5000000000') and seen[1]:find('200 *1KB/s$'), seen[1])\n"
        "assert(seen[2] == 'single 0a1mx', seen[2])\n"
        "assert(seen[3] == 'single 1b2ny', seen[3])\n"
        "assert(seen[4] == 'all 1done', seen[4])");
    // On the main thread the listener runs at once.
    DrDownloadEvent::Instance().HandleAllTask(0, "now");
    Run("assert(seen[5] == 'all 0now', tostring(seen[5]))");
}

TEST_F(ScriptListenerTest, AHostListenerRunsOnTheReportingThread) {
    std::thread::id ran;
    DownloadTool::SetAllTaskCallback(DRDownloadCore::AllTaskDelegate::Base::FromFunctor(
        [&](int, const callbacks::Str&) { ran = std::this_thread::get_id(); }, &ran));
    std::thread::id reporter;
    std::thread library([&] {
        reporter = std::this_thread::get_id();
        DrDownloadEvent::Instance().HandleAllTask(0, "");
    });
    library.join();
    EXPECT_EQ(ran, reporter);
    EXPECT_EQ(engine::Dispatcher::PendingCount(), 0u);
}

// A script listener replaced while a report from the library's thread still holds it is let go
// of on the main thread; its posted call still runs there.
TEST_F(ScriptListenerTest, AReplacedScriptListenerStillRunsItsPostedReport) {
    Run("count = 0; fn = function() count = count + 1 end");
    DownloadTool::SetAllTaskCallback(
        DelegateFactoryBase::CreateDelegate<DRDownloadCore::AllTaskDelegate>(Function("fn")));
    std::thread library([] { DrDownloadEvent::Instance().HandleAllTask(0, ""); });
    library.join();
    DownloadTool::SetAllTaskCallback({});
    engine::Dispatcher::RunPending();
    Run("assert(count == 1, count)");
}

}  // namespace
