// Builds the mesh of a posed skeleton: one quad per slot that shows an attachment, in draw order,
// and one sub-mesh per run of slots drawn with the same material.
#pragma once

#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace middleware::skeleton {

class MaterialOverrideMap;
class Skeleton;
class SkeletonDataAsset;

// Fills `mesh` and returns the material of each sub-mesh, the atlas material replaced through
// `overrides` when it has an entry there.
std::vector<engine::Material*> BuildSkeletonMesh(const Skeleton& skeleton,
                                                 const SkeletonDataAsset& asset,
                                                 const MaterialOverrideMap* overrides,
                                                 engine::Mesh& mesh);

}  // namespace middleware::skeleton
