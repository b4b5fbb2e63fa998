/*
 * Edits a local copy of the loop and installs it only after a successful insertion, so the early
 * return and the exception leave the running loop unchanged.
 */
#include "platform/core/LoopInsert.h"

#include <algorithm>
#include <string>

#include "platform/core/Errors.h"

namespace engine {

void InsertLoopSystemOnce(LoopSystem system, const char* phase, LoopPlace place,
                          const char* anchor, bool anchorRequired) {
    LoopSystem loop = FrameLoop::GetCurrentLoop();
    for (LoopSystem& entry : loop.subSystems) {
        if (entry.typeName != phase) {
            continue;
        }
        auto& systems = entry.subSystems;
        for (const LoopSystem& present : systems) {
            // A system without a type matches nothing, so it is inserted again on each call.
            if (system.type != nullptr && present.IsType(*system.type)) {
                return;
            }
        }
        auto at = systems.begin();
        if (place != LoopPlace::Head) {
            at = std::find_if(systems.begin(), systems.end(), [&](const LoopSystem& present) {
                return anchor != nullptr && present.typeName == anchor;
            });
            // Leaves the search for the throw below, which names both the phase and the anchor.
            if (at == systems.end() && anchorRequired) {
                break;
            }
            // A missing anchor leaves `at` at the end, where it must not be advanced; the
            // insertion then appends.
            if (at != systems.end() && place == LoopPlace::After) {
                ++at;
            }
        }
        systems.insert(at, std::move(system));
        FrameLoop::SetLoop(std::move(loop));
        return;
    }
    throw InvalidOperationError(std::string("the frame loop has no ") + phase + " phase" +
                                (anchorRequired && anchor != nullptr
                                     ? std::string(" with ") + anchor
                                     : std::string()));
}

}  // namespace engine
