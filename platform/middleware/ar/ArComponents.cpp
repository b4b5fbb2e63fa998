/*
 * Enters the session, plane tracker, raycaster and plane types in the engine's component registry,
 * each under the type name its own class declares, so that the name is written in one place only.
 */
#include "platform/middleware/ar/ArComponents.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/middleware/ar/ArPlane.h"
#include "platform/middleware/ar/ArPlaneTracker.h"
#include "platform/middleware/ar/ArRaycaster.h"
#include "platform/middleware/ar/ArSession.h"

namespace middleware::ar {

void RegisterComponents() {
    engine::ComponentRegistry::Register<ArSession>(ArSession::kTypeName);
    engine::ComponentRegistry::Register<ArPlaneTracker>(ArPlaneTracker::kTypeName);
    engine::ComponentRegistry::Register<ArRaycaster>(ArRaycaster::kTypeName);
    engine::ComponentRegistry::Register<ArPlane>(ArPlane::kTypeName);
}

}  // namespace middleware::ar
