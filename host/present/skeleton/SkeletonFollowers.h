// Attaching objects to bones, shared by the world and the UI character: a holder named
// "follower_" + bone under the model carries the bone follower, and attached objects hang under
// it; detaching only hides them in the hierarchy.
#pragma once

#include <string>

#include "platform/core/Transform.h"
#include "platform/middleware/skeleton/BoneFollower.h"

namespace skeleton_followers {

enum class Kind { World, Interface };

// Throws engine::NullReferenceError for a missing model or child.
engine::Transform* AddFollower(Kind kind, const std::string& boneName, engine::Transform* model,
                               engine::Transform* child);
// Null when the model has no such attached child.
engine::Transform* DelFollower(const std::string& boneName, engine::Transform* model,
                               const std::string& childName);

}  // namespace skeleton_followers
