/*
 * Gives a view its event table, child lookup and visibility switch. Event calls pass through
 * Dispatcher(), which throws once Dispose has dropped the table, while lookups and Show do not
 * depend on it. Both Show overloads store the flag before calling ToShow, because BaseShow takes
 * the state from it.
 */
#include "host/ui/BaseView.h"

#include "platform/core/Errors.h"

BaseView::BaseView() : dispatcher(std::make_unique<EventDispatcher>()) {}

EventDispatcher& BaseView::Dispatcher() const {
    if (!dispatcher) {
        throw engine::NullReferenceError();  // disposed: the view has no event table any more
    }
    return *dispatcher;
}

void BaseView::AddEventListener(const std::string& type, const EventListener& function) {
    Dispatcher().AddEventListener(type, function);
}

void BaseView::RemoveEventListener(const std::string& type, const EventListener& function) {
    Dispatcher().RemoveEventListener(type, function);
}

void BaseView::DispatchEvent(IEvent& e) {
    Dispatcher().DispatchEvent(e);
}

void BaseView::RemoveListeners(const std::string& type) {
    Dispatcher().RemoveListeners(type);
}

void BaseView::RemoveAllListener() {
    Dispatcher().RemoveAllListener();
}

engine::SceneObject* BaseView::Find(const std::string& name) {
    engine::SceneObject* self = sceneObject();
    if (!nameList) {
        nameList = GameUITools::GetAllFindNames(self);
    }
    return GameUITools::FindByName(self, *nameList, name);
}

std::vector<engine::SceneObject*> BaseView::Find(const std::vector<std::string>& names) {
    std::vector<engine::SceneObject*> found;
    found.reserve(names.size());
    for (const std::string& name : names) {
        // Misses are stored as null too, which keeps each result at the index of its name.
        found.push_back(Find(name));
    }
    return found;
}

std::vector<engine::SceneObject*> BaseView::Find(const std::string& name, int32_t begin,
                                                 int32_t end) {
    return Find(RangeNames(name, begin, end));
}

// The number is appended without padding: "item" from 9 to 11 gives item9, item10 and item11.
std::vector<std::string> BaseView::RangeNames(const std::string& name, int32_t begin, int32_t end) {
    std::vector<std::string> names;
    // 64-bit steps, so an end at the top of the range does not wrap.
    for (int64_t i = begin; i <= end; ++i) {
        names.push_back(name + std::to_string(i));
    }
    return names;
}

void BaseView::Show() {
    isShowing = !isShowing;
    ToShow();
}

void BaseView::Show(bool showing) {
    // The flag starts false whatever the object's real state, so Show(false) on a fresh view
    // returns here and does not deactivate an active object.
    if (showing == isShowing) {
        return;
    }
    isShowing = showing;
    ToShow();
}

void BaseView::ToShow() {
    BaseShow();
}

void BaseView::BaseShow() {
    sceneObject()->SetActive(isShowing);
}

void BaseView::Destroy() {
    // Runs first so that a derived Dispose still has the view's object to work with.
    Dispose();
    engine::Object::Destroy(sceneObject());
}

void BaseView::Dispose() {
    // The check lets Dispose run twice, as when a caller disposes the view and later calls
    // Destroy.
    if (dispatcher) {
        dispatcher->RemoveAllListener();
    }
    dispatcher.reset();
}
