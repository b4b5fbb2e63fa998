/*
 * Returns the process-wide engine state to its start-up values in one fixed order: scenes and
 * their objects go first, while the queues, schedulers and log that their destroy handlers may use
 * are still in place.
 */
#include "platform/core/Runtime.h"

#include "platform/core/ApplicationEvents.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/EngineInternal.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace engine {

void Runtime::Reset() {
    SceneManager::Reset();
    Object::ProcessDestroyQueue();
    Object::ClearDestroyQueue();
    RoutineScheduler::Reset();
    DelayedCalls::Reset();
    Lifecycle::Reset();
    Dispatcher::Clear();
    Log::DeliverQueued();
    FrameLoop::Reset();
    TimeControl::UseRealClock(false);
    TimeControl::Reset();
    ApplicationEvents::ResetQuitting();
}

}  // namespace engine
