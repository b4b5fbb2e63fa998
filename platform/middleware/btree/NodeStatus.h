// The status of a behaviour-tree node.
#pragma once

namespace middleware::btree {

enum class NodeStatus { Failure, Success, Running, Resting, Error, Optional };

}  // namespace middleware::btree
