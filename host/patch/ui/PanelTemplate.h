// The update road's panels made from packaged templates under the overlay's "UIMain", and the
// parts they find by fixed paths. The road cannot go on without them, so a missing template or
// part is reported once as a failed start-up step (through `startupFailed`, which the entry
// component fills) and raised as PanelMissingError, so the caller stops before it touches it.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/core/Errors.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

// A reference from a handler to the component that armed it. Handlers sit on the component's
// own controls, which it holds through handles, so a strong handle there would keep both alive
// for ever; this one tests the component as missing once it is destroyed or freed.
template <class T>
class WeakRef {
public:
    explicit WeakRef(T* object)
        : object_(std::static_pointer_cast<T>(object->shared_from_this())) {}
    T* get() const {
        const std::shared_ptr<T> object = object_.lock();
        return object && !object->IsDestroyed() ? object.get() : nullptr;
    }

private:
    std::weak_ptr<T> object_;
};

struct PanelMissingError : engine::NullReferenceError {
    using engine::NullReferenceError::NullReferenceError;
};

class PanelTemplate {
public:
    static constexpr const char* kUIMainPath = "OverlayCamera/Overlay/UIMain";

    // Told the message of every missing template or part; empty outside the program.
    static std::function<void(const std::string&)>& startupFailed();

    // The live "OverlayCamera/Overlay/UIMain"; reported and raised when the scene lacks it.
    static engine::Transform& UIMain();
    // A copy of the packaged template `name` under "UIMain", local placement kept; reported
    // and raised when there is no such template.
    static std::shared_ptr<engine::SceneObject> Open(const std::string& name);
    // The object at `path` below `root`; reported and raised when missing (`owner` names the
    // panel in the message).
    static engine::Transform& Part(engine::Transform& root, std::string_view path,
                                   std::string_view owner);
    // The component T of the object at `path`; reported and raised when either is missing.
    template <class T>
    static T& Part(engine::Transform& root, std::string_view path, std::string_view owner,
                   std::string_view typeName) {
        T* component = Part(root, path, owner).sceneObject()->template GetComponent<T>();
        if (component == nullptr) {
            Fail(std::string(owner) + ": the part \"" + std::string(path) + "\" has no " +
                 std::string(typeName));
        }
        return *component;
    }
    // Reports the message and raises it.
    [[noreturn]] static void Fail(const std::string& message);
};
