/*
 * Finds a model's parameters and drawables by walking its object tree through two named children.
 * Nothing is cached, so FindParameter builds the whole parameter list again for each lookup.
 */
#include "platform/middleware/model2d/Model2D.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/middleware/model2d/DrawableRenderer.h"
#include "platform/middleware/model2d/Model2DParameter.h"

namespace middleware::model2d {
namespace {

// Gives null when the component has no transform or the named child is absent; the lists below
// then come out empty.
engine::SceneObject* Child(const engine::Component& model, const char* name) {
    engine::Transform* own = model.transform();
    engine::Transform* child = own ? own->Find(name) : nullptr;
    return child ? child->sceneObject() : nullptr;
}

}  // namespace

std::vector<engine::Handle<Model2DParameter>> Model2D::Parameters() const {
    std::vector<engine::Handle<Model2DParameter>> out;
    if (engine::SceneObject* root = Child(*this, kParametersName)) {
        // Only direct children are visited, and a child with several parameter components adds
        // each of them.
        for (const auto& child : root->children()) {
            for (Model2DParameter* parameter : child->GetComponents<Model2DParameter>()) {
                out.push_back(engine::HandleOf(parameter));
            }
        }
    }
    return out;
}

Model2DParameter* Model2D::FindParameter(std::string_view name) const {
    for (const auto& parameter : Parameters()) {
        if (parameter && parameter->parameterName() == name) {
            return parameter.get();
        }
    }
    return nullptr;
}

std::vector<engine::Handle<DrawableRenderer>> Model2D::Drawables() const {
    std::vector<engine::Handle<DrawableRenderer>> out;
    if (engine::SceneObject* root = Child(*this, kDrawablesName)) {
        // Unlike Parameters, this searches the whole subtree, so drawables may sit in nested
        // groups.
        for (DrawableRenderer* drawable : root->GetComponentsInChildren<DrawableRenderer>(true)) {
            out.push_back(engine::HandleOf(drawable));
        }
    }
    return out;
}

}  // namespace middleware::model2d
