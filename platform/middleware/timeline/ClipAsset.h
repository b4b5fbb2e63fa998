// A clip asset: the authored part of a clip type. It holds a template behaviour and makes each
// clip's behaviour as a copy of it when the director builds its graph.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/middleware/timeline/ClipBehaviour.h"
#include "platform/middleware/timeline/TimelineTypes.h"

namespace engine {
class SceneObject;
}

namespace middleware::timeline {

class ClipAsset {
public:
    virtual ~ClipAsset() = default;

    // The registered type name (set by the type registry or the clip type itself).
    virtual const char* typeName() const = 0;
    virtual ClipCaps clipCaps() const { return ClipCaps::None; }

    // The template that clip behaviours are copied from; null makes clips without behaviour.
    virtual const ClipBehaviour* templateBehaviour() const = 0;

    // A new behaviour for one clip; `owner` carries the director. The default copies the
    // template; types override it to hand the template something first.
    virtual std::shared_ptr<ClipBehaviour> CreateBehaviour(engine::SceneObject& owner);

    // Authored values from the timeline file (untrusted): types check them and throw
    // ArgumentError; the default takes an empty object only.
    virtual void LoadFields(const nlohmann::json& fields);
};

}  // namespace middleware::timeline
