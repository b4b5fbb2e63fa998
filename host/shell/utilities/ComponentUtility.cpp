// Object and transform helpers of ComponentUtility.
#include "host/shell/utilities/ComponentUtility.h"

#include <algorithm>
#include <memory>

#include "host/shell/utilities/UtilityTexts.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Quaternion.h"
#include "platform/render/SkinnedMeshRenderer.h"

using engine::Transform;

namespace {

// Maps only ASCII a to z, whatever the locale; other bytes, such as those of multi-byte UTF-8
// characters, pass through unchanged.
std::string Upper(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) {
        return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    });
    return upper;
}

// Compares names exactly, case included, and looks at immediate children only. Among siblings of
// the same name the first in child order wins.
Transform* DirectChild(const Transform& parent, std::string_view name) {
    for (int i = 0; i < parent.childCount(); ++i) {
        Transform* child = parent.GetChild(i);
        if (child->name() == name) {
            return child;
        }
    }
    return nullptr;
}

}  // namespace

// Returns the component GetComponent finds and adds one only when there is none, so a caller need
// not check first.
engine::Component* ComponentUtility::GetAddComponent(engine::SceneObject* object,
                                                     std::string_view componentType) {
    Require(object);
    if (engine::Component* found = object->GetComponent(componentType)) {
        return found;
    }
    // Checked only when something has to be added, so an unregistered type name ends in an
    // ArgumentError that carries the name and never reaches AddComponent.
    if (!engine::ComponentRegistry::Contains(componentType)) {
        throw engine::ArgumentError(std::string(utility_texts::kUnknownComponentType) +
                                    std::string(componentType));
    }
    return object->AddComponent(componentType);
}

engine::Vector3 ComponentUtility::GetLocalEulerAngles(Transform* transform) {
    Require(transform);
    return transform->localEulerAngles();
}

void ComponentUtility::SetLocalEulerAngles(Transform* transform, const engine::Vector3& angles) {
    Require(transform);
    transform->set_localEulerAngles(angles);
}

// Climbs from the descendant, then joins the names in reverse: for R with child A and grandchild B
// it gives "A/B", without R's own name. The root itself gives an empty path. When root is null or
// not an ancestor, the climb runs to the top and the path starts with the topmost name.
std::string ComponentUtility::CalculateTransformPath(Transform* root, Transform* descendant) {
    Require(descendant);
    std::vector<std::string> names;
    for (Transform* at = descendant; at != nullptr && at != root; at = at->parent()) {
        names.push_back(at->name());
    }
    std::string path;
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        // The second test covers an empty first name, which leaves path empty although a separator
        // is due: the names "" and "B" give "/B", not "B".
        if (!path.empty() || name != names.rbegin()) {
            path += '/';
        }
        path += *name;
    }
    return path;
}

// Goes down one direct child per part, so "A/B" needs B immediately below A. An empty path counts
// as one empty part and looks for a child with an empty name; it does not return root. With
// siblings of equal names, a path from CalculateTransformPath can lead to a different sibling.
Transform* ComponentUtility::ResolveTransformPath(Transform* root, std::string_view path) {
    Require(root);
    Transform* at = root;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        const std::string_view part = path.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        at = DirectChild(*at, part);
        // Ends at a missing part with null, or after the last part with its match.
        if (at == nullptr || slash == std::string_view::npos) {
            return at;
        }
        start = slash + 1;
    }
}

Transform* ComponentUtility::FindInChildren(Transform* root, std::string_view name,
                                            bool includeHidden) {
    // A null root gives null, and an empty name gives the root itself, without a search.
    if (root == nullptr || name.empty()) {
        return root;
    }
    engine::SceneObject* object = root->sceneObject();
    Require(object);
    const std::string wanted = Upper(name);
    // Ignores ASCII case, unlike ResolveTransformPath, and takes the first match in the order
    // GetComponentsInChildren delivers.
    for (Transform* candidate : object->GetComponentsInChildren<Transform>(includeHidden)) {
        if (Upper(candidate->name()) == wanted) {
            return candidate;
        }
    }
    return nullptr;
}

void ComponentUtility::ResetLocalCoords(Transform* transform, bool includeScale) {
    Require(transform);
    transform->set_localPosition(engine::Vector3(0.0f, 0.0f, 0.0f));
    transform->set_localRotation(engine::Quaternion::identity);
    if (includeScale) {
        transform->set_localScale(engine::Vector3(1.0f, 1.0f, 1.0f));
    }
}

// Copies local values, not world ones, so the two transforms coincide only when their parents are
// placed alike.
void ComponentUtility::SetLocalCoordsFrom(Transform* transform, Transform* source) {
    Require(transform);
    Require(source);
    transform->set_localPosition(source->localPosition());
    transform->set_localRotation(source->localRotation());
    transform->set_localScale(source->localScale());
}

// Puts a new object between the transform and its parent. It first gets the same parent and the
// same local values, so it stands where the transform stands, and only then takes the transform as
// its child. The parent has to be read before that last step, after which it would be the new
// object itself.
Transform* ComponentUtility::InsertParentInChain(Transform* transform, std::string name) {
    Require(transform);
    std::shared_ptr<engine::SceneObject> inserted = engine::SceneObject::Create(std::move(name));
    Transform* insertedTransform = inserted->transform();
    insertedTransform->SetParent(transform->parent(), false);
    SetLocalCoordsFrom(insertedTransform, transform);
    transform->SetParent(insertedTransform, true);
    return insertedTransform;
}

// A null or destroyed renderer, or one without a mesh, gives an empty list, so callers need no
// check of their own.
std::vector<std::string> ComponentUtility::GetBlendShapeNames(
    const engine::SkinnedMeshRenderer* renderer) {
    if (renderer == nullptr || renderer->IsDestroyed() || !renderer->sharedMesh) {
        return {};
    }
    return renderer->sharedMesh->blendShapeNames;
}

// Matches the name exactly and returns its position in the mesh's list, the first one for
// duplicates. -1 stands for an unknown name and equally for a renderer that GetBlendShapeNames
// answers with an empty list.
int ComponentUtility::GetBlendShapeIndex(const engine::SkinnedMeshRenderer* renderer,
                                         std::string_view name) {
    const std::vector<std::string> names = GetBlendShapeNames(renderer);
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}
