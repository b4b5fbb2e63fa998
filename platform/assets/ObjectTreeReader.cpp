/*
 * Turns JSON into detached scene objects in two passes. TreeBuilder::Build walks the tree
 * depth-first, creates objects and components, records their paths and queues the component
 * fields; LoadFields then replaces the reference objects in those fields with instance ids and
 * hands them to the components. The passes must run in that order, since a field may name an
 * object that comes later in the file. A scene shares one builder among its roots, so references
 * may cross from one root to another. Fail reports faults as AssetFormatError with the file and
 * the object's path.
 */
#include "platform/assets/ObjectTreeReader.h"

#include <map>

#include "platform/assets/JsonDocument.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Transform.h"

namespace engine {
namespace {

// One component waiting for the second pass. The fields are a copy because Resolve rewrites them
// while the source document is const; type and path serve the error messages.
struct PendingFields {
    Component* component;
    std::string type;
    std::string path;
    nlohmann::json fields;
};

// Builds objects depth-first, then resolves references and loads the component fields.
class TreeBuilder {
public:
    TreeBuilder(std::string_view what, const AssetLookup& assets) : what_(what), lookup_(assets) {}

    std::shared_ptr<SceneObject> Build(const nlohmann::json& json, SceneObject* parent,
                                       const std::string& parentPath, int depth);
    void LoadFields();

private:
    [[noreturn]] void Fail(const std::string& path, const std::string& fault) const {
        throw AssetFormatError(what_ + ": object \"" + path + "\": " + fault);
    }
    void AddComponents(SceneObject& object, const nlohmann::json& list, const std::string& path);
    void Resolve(nlohmann::json& fields, const PendingFields& owner);
    Object* ResolveAsset(const nlohmann::json& name, const PendingFields& owner);

    std::string what_;
    // Held by reference, so the caller's lookup must outlive the builder; the readers below keep
    // the builder as a local variable.
    const AssetLookup& lookup_;
    std::vector<std::shared_ptr<Object>> assets_;  // alive until the fields are loaded
    std::map<std::string, SceneObject*> paths_;  // first object of each path
    std::vector<PendingFields> pending_;
};

std::shared_ptr<SceneObject> TreeBuilder::Build(const nlohmann::json& json, SceneObject* parent,
                                                const std::string& parentPath, int depth) {
    // The child has no name yet, so the fault is reported under its parent's path, which is empty
    // for a top-level object.
    if (!json.is_object()) {
        Fail(parentPath, "a child is not a JSON object");
    }
    std::string name = "GameObject";
    if (auto it = json.find("name"); it != json.end()) {
        if (!it->is_string()) {
            Fail(parentPath, "\"name\" is not a string");
        }
        name = it->get<std::string>();
    }
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    // The root has depth 0, so an object 128 steps below it is accepted and one at 129 fails
    // before it is created. The limit bounds this recursion.
    if (depth > kMaxTreeDepth) {
        Fail(path, "the tree is nested deeper than " + std::to_string(kMaxTreeDepth) + " levels");
    }
    auto object = SceneObject::CreateDetached(name);
    // try_emplace leaves an existing entry alone: with two children "Ok" under "Panel", the path
    // "Panel/Ok" means the one built first.
    paths_.try_emplace(path, object.get());
    if (parent != nullptr) {
        object->transform()->SetParent(parent->transform(), false);
    }
    if (auto it = json.find("layer"); it != json.end()) {
        // The value is compared as int64_t before it narrows to int, so 4294967297 is refused
        // instead of wrapping to 1. A number written as 3.0 is not an integer here.
        if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > 31) {
            Fail(path, "\"layer\" must be an integer from 0 to 31");
        }
        object->set_layer(it->get<int>());
    }
    if (auto it = json.find("tag"); it != json.end()) {
        if (!it->is_string()) {
            Fail(path, "\"tag\" is not a string");
        }
        object->set_tag(it->get<std::string>());
    }
    if (auto it = json.find("transform"); it != json.end()) {
        try {
            // Loaded at once instead of being queued in pending_, so "$ref" and "$asset" are not
            // resolved inside a transform.
            object->transform()->LoadFields(*it);
        } catch (const std::exception& error) {
            Fail(path, std::string("transform: ") + error.what());
        }
    }
    if (auto it = json.find("components"); it != json.end()) {
        AddComponents(*object, *it, path);
    }
    if (auto it = json.find("children"); it != json.end()) {
        if (!it->is_array()) {
            Fail(path, "\"children\" is not an array");
        }
        for (const auto& child : *it) {
            // The returned handle is dropped; paths_ and pending_ hold raw pointers and rely on
            // the parent link to keep the child alive.
            Build(child, object.get(), path, depth + 1);
        }
    }
    if (auto it = json.find("active"); it != json.end()) {
        if (!it->is_boolean()) {
            Fail(path, "\"active\" is not true or false");
        }
        object->SetActive(it->get<bool>());
    }
    return object;
}

void TreeBuilder::AddComponents(SceneObject& object, const nlohmann::json& list,
                                const std::string& path) {
    if (!list.is_array()) {
        Fail(path, "\"components\" is not an array");
    }
    for (const auto& item : list) {
        auto type = item.is_object() ? item.find("type") : item.end();
        if (!item.is_object() || type == item.end() || !type->is_string()) {
            Fail(path, "a component needs a string \"type\"");
        }
        const std::string typeName = type->get<std::string>();
        if (!ComponentRegistry::Contains(typeName)) {
            Fail(path, "unknown component type \"" + typeName + "\"");
        }
        Component* component = nullptr;
        try {
            component = object.AddComponent(typeName);
        } catch (const std::exception& error) {
            Fail(path, "component \"" + typeName + "\": " + error.what());
        }
        if (auto enabled = item.find("enabled"); enabled != item.end()) {
            if (!enabled->is_boolean()) {
                Fail(path, "component \"" + typeName + "\": \"enabled\" is not true or false");
            }
            component->set_enabled(enabled->get<bool>());
        }
        auto fields = item.find("fields");
        // A component without "fields" is queued with an empty object, so its LoadFields still
        // runs.
        pending_.push_back(
            {component, typeName, path, fields == item.end() ? nlohmann::json::object() : *fields});
    }
}

Object* TreeBuilder::ResolveAsset(const nlohmann::json& name, const PendingFields& owner) {
    if (!name.is_string()) {
        Fail(owner.path, "component \"" + owner.type + "\": \"$asset\" is not a string");
    }
    const std::string text = name.get<std::string>();
    std::shared_ptr<Object> asset = lookup_ ? lookup_(text) : nullptr;
    if (!asset) {
        Fail(owner.path, "component \"" + owner.type + "\": asset \"" + text +
                             "\" names nothing the file's container holds");
    }
    // The component receives just an id, and ReferencedObject finds nothing once the object behind
    // an id is gone, so the handle must be held here.
    assets_.push_back(asset);
    return asset.get();
}

void TreeBuilder::Resolve(nlohmann::json& fields, const PendingFields& owner) {
    // Iterative walk: fields come from outside and may nest deeply.
    std::vector<nlohmann::json*> stack{&fields};
    while (!stack.empty()) {
        // Pointers on the stack stay valid because a replacement changes only the popped value,
        // whose children were not pushed, and no container on the stack is resized.
        nlohmann::json* value = stack.back();
        stack.pop_back();
        // An object counts as a reference when "$asset" or "$ref" is its single key; with a second
        // key beside it, it is ordinary data and its children are walked.
        if (value->is_object() && value->size() == 1 && value->contains("$asset")) {
            Object* asset = ResolveAsset((*value)["$asset"], owner);
            *value = nlohmann::json{{"instanceID", asset->GetInstanceID()}};
            continue;
        }
        if (value->is_object() && value->size() == 1 && value->contains("$ref")) {
            const auto& ref = (*value)["$ref"];
            if (!ref.is_string()) {
                Fail(owner.path, "component \"" + owner.type + "\": \"$ref\" is not a string");
            }
            const std::string text = ref.get<std::string>();
            // For "Panel/Ok#Button" hash is 8: the path is "Panel/Ok" and the component type
            // "Button". Without '#', hash is npos and substr takes the whole text.
            const size_t hash = text.find('#');
            auto target = paths_.find(text.substr(0, hash));
            Object* found = target == paths_.end() ? nullptr : target->second;
            if (found != nullptr && hash != std::string::npos) {
                found = target->second->GetComponent(std::string_view(text).substr(hash + 1));
            }
            if (found == nullptr) {
                Fail(owner.path, "component \"" + owner.type + "\": reference \"" + text +
                                     "\" names nothing in the file");
            }
            *value = nlohmann::json{{"instanceID", found->GetInstanceID()}};
            continue;
        }
        if (value->is_structured()) {
            for (auto& child : *value) {
                stack.push_back(&child);
            }
        }
    }
}

// Components load in build order, an object's own before those of its children. Each has its
// references resolved just before its load, and assets_ is emptied only after the last one.
void TreeBuilder::LoadFields() {
    for (auto& item : pending_) {
        Resolve(item.fields, item);
        try {
            item.component->LoadFields(item.fields);
        } catch (const std::exception& error) {
            Fail(item.path, "component \"" + item.type + "\": " + error.what());
        }
    }
    assets_.clear();
}

}  // namespace

std::shared_ptr<SceneObject> BuildObjectTree(const nlohmann::json& root, std::string_view what,
                                             const AssetLookup& assets) {
    TreeBuilder builder(what, assets);
    auto object = builder.Build(root, nullptr, "", 0);
    builder.LoadFields();
    return object;
}

std::shared_ptr<SceneObject> ReadObjectTree(std::span<const uint8_t> bytes, std::string_view what,
                                            const AssetLookup& assets) {
    return BuildObjectTree(ParseJsonDocument(bytes, what), what, assets);
}

SceneFile ReadSceneFile(std::span<const uint8_t> bytes, std::string_view what,
                        const AssetLookup& assets) {
    const nlohmann::json json = ParseJsonDocument(bytes, what);
    auto roots = json.is_object() ? json.find("roots") : json.end();
    if (!json.is_object() || roots == json.end() || !roots->is_array()) {
        throw AssetFormatError(std::string(what) + ": a scene needs an array \"roots\"");
    }
    SceneFile scene;
    if (auto name = json.find("name"); name != json.end()) {
        if (!name->is_string()) {
            throw AssetFormatError(std::string(what) + ": \"name\" is not a string");
        }
        scene.name = name->get<std::string>();
    }
    TreeBuilder builder(what, assets);
    for (const auto& root : *roots) {
        scene.roots.push_back(builder.Build(root, nullptr, "", 0));
    }
    builder.LoadFields();
    return scene;
}

}  // namespace engine
