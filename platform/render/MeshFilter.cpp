/*
 * Enters the MeshFilter component type in the registry under its type name.
 */
#include "platform/render/MeshFilter.h"

#include "platform/core/ComponentRegistry.h"

namespace engine {

void MeshFilter::Register() {
    ComponentRegistry::Register<MeshFilter>(kTypeName);
}

}  // namespace engine
