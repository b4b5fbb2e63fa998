/*
 * Publishes the time functions as a static table without instances or a constructor, so scripts
 * call them on the table itself, as in TimeUtil.GetSystemTime, with no object before the dot.
 */
#include "host/bindings/shell/UtilityWraps.h"
#include "host/shell/timers/TimeUtil.h"
#include "host/shell/timers/TimerCenter.h"
#include "platform/lua/LuaBinding.h"

void TimeUtilWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    StaticLib(state, "TimeUtil")
        .Function<Fn<&TimeUtil::NewEngineTimer>>("NewEngineTimer")
        .Function<Fn<&TimeUtil::DescLeftTime>>("DescLeftTime")
        .Function<Fn<&TimeUtil::GetSystemTime>>("GetSystemTime")
        .Function<Fn<&TimeUtil::TickToMilliSec>>("TickToMilliSec")
        .End();
}
