/*
 * Registers the skeletal-character component under its type name with the component registry.
 */
#include "host/present/SkeletonAnim.h"

#include "platform/core/ComponentRegistry.h"

void SkeletonAnim::Register() { engine::ComponentRegistry::Register<SkeletonAnim>(kTypeName); }
