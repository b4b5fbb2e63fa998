// Script threads that pause across frames. Register puts these functions into the scripts'
// `coroutine` table, with `host` the component on which the frame routines they start run:
//   coroutine.wait(seconds [, co])       resumes co (default: the running coroutine) on the
//                                        first frame at or past that many scaled seconds
//   coroutine.step([frames [, co]])      resumes it that many frames later (default 1)
//   coroutine.waitforfixedupdate([co])   after the next fixed step
//   coroutine.waitforendofframe([co])    at the end of the frame
//   coroutine.stop(co)                   cancels co's pending wait: it is never resumed by it
// Called without co, each suspends the running coroutine (and refuses the main thread). A
// failure inside a resumed coroutine is logged as "{0}\n{1}" (message, traceback). The routines
// end with their host component (a coroutine waiting then is never resumed) and go inert when
// the state is disposed. coroutine.start(f, ...) (the framework's coroutine script) makes and
// starts a coroutine that may use them.
#pragma once

namespace engine {

class Component;
class LuaState;

class LuaScriptThreads {
public:
    static void Register(LuaState& state, Component& host);
};

}  // namespace engine
