// The model component on the root of a deformable 2D model. A model is an object tree: its
// parameters are components on the children of "Parameters" (in child order), its drawables
// the objects under "Drawables" that carry a drawable renderer.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace middleware::model2d {

class Model2DParameter;
class DrawableRenderer;

class Model2D : public engine::Component {
public:
    static constexpr const char* kTypeName = "Model2D";
    static constexpr const char* kParametersName = "Parameters";
    static constexpr const char* kDrawablesName = "Drawables";

    // The parameters in order, read from the tree at each call (inactive ones too).
    std::vector<engine::Handle<Model2DParameter>> Parameters() const;
    // The first parameter of that name; null when there is none.
    Model2DParameter* FindParameter(std::string_view name) const;
    // The drawable renderers under "Drawables", depth first (inactive ones too).
    std::vector<engine::Handle<DrawableRenderer>> Drawables() const;
};

}  // namespace middleware::model2d
