/*
 * Registers the terrain component with the component registry under its type name.
 */
#include "platform/render/Terrain.h"

#include "platform/core/ComponentRegistry.h"

namespace engine {

void Terrain::Register() {
    ComponentRegistry::Register<Terrain>(kTypeName);
}

}  // namespace engine
