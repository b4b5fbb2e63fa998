/*
 * Creates panels and finds their parts, sending each failure through Fail, which reports it and
 * then throws, so callers need no null checks.
 */
#include "host/patch/ui/PanelTemplate.h"

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"

std::function<void(const std::string&)>& PanelTemplate::startupFailed() {
    static std::function<void(const std::string&)> slot;
    return slot;
}

void PanelTemplate::Fail(const std::string& message) {
    // The slot may be empty, and calling an empty std::function would throw std::bad_function_call
    // in place of the error below.
    if (startupFailed()) {
        startupFailed()(message);
    }
    throw PanelMissingError(message);
}

engine::Transform& PanelTemplate::UIMain() {
    engine::SceneObject* uiMain = engine::SceneObject::Find(kUIMainPath);
    if (uiMain == nullptr) {
        Fail(std::string("the start scene has no \"") + kUIMainPath + "\"");
    }
    return *uiMain->transform();
}

std::shared_ptr<engine::SceneObject> PanelTemplate::Open(const std::string& name) {
    // The parent is resolved first, so a scene without it is reported before the template is
    // tried.
    engine::Transform& parent = UIMain();
    auto panel = engine::Resources::InstantiateTemplate(name, &parent);
    if (!panel) {
        Fail("the package has no interface template \"" + name + "\"");
    }
    return panel;
}

engine::Transform& PanelTemplate::Part(engine::Transform& root, std::string_view path,
                                       std::string_view owner) {
    engine::Transform* found = root.Find(path);
    if (found == nullptr) {
        Fail(std::string(owner) + " has no part \"" + std::string(path) + "\"");
    }
    return *found;
}
