// TimerCenter for the scripts: one SetTimer with a single-precision delay (a whole number from a
// script reaches it too), the queries, Schedule, Pause and Resume. "New" takes a clock callback
// object; the clock's type is not in the callback type list, so a script function cannot become
// one and scripts take their sets from TimeUtil.NewEngineTimer.
#include "host/callbacks/CallbackTypes.h"
#include "host/bindings/shell/UtilityWraps.h"
#include "host/shell/timers/TimerCenter.h"
#include "platform/lua/LuaBinding.h"

namespace {

std::shared_ptr<TimerCenter> NewTimerCenter(TimerClock clock) {
    return TimerCenter::New(std::move(clock));
}

int32_t SetTimer(TimerCenter& self, const std::string& name, float delay, int32_t duration,
                 callbacks::System_Action onTimer) {
    return self.SetTimer(name, delay, duration, onTimer);
}

}  // namespace

void TimerCenterWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    Class<TimerCenter>(state, "TimerCenter")
        .Function<SelfFn<&SetTimer>>("SetTimer")
        .Function<Fn<&TimerCenter::GetTimer>>("GetTimer")
        .Function<Fn<&TimerCenter::DeleteTimer>>("DeleteTimer")
        .Function<Fn<&TimerCenter::Schedule>>("Schedule")
        .Function<Fn<&TimerCenter::Pause>>("Pause")
        .Function<Fn<&TimerCenter::Resume>>("Resume")
        .New<Fn<&NewTimerCenter>>()
        .ToString()
        .End();
}
