// The base of host-side views: a component on a view template's root object that owns a
// string-keyed event table, finds the view's children by name through a path index built once,
// and shows or hides the view through two hooks that derived views may override.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/ui/EventDispatcher.h"
#include "host/ui/GameUITools.h"
#include "platform/core/Component.h"

class BaseView : public engine::Component {
public:
    BaseView();

    // Forwarded to the dispatcher; after Dispose they raise the missing-object failure.
    void AddEventListener(const std::string& type, const EventListener& function);
    void RemoveEventListener(const std::string& type, const EventListener& function);
    void DispatchEvent(IEvent& e);
    void RemoveListeners(const std::string& type);
    void RemoveAllListener();

    // The shallowest descendant that the name finds (GameUITools::FindByName); the index of
    // child paths is built at the first call and never rebuilt.
    engine::SceneObject* Find(const std::string& name);
    // One entry per name, none for a name that finds nothing.
    std::vector<engine::SceneObject*> Find(const std::vector<std::string>& names);
    // name followed by each number from begin to end (inclusive; none when end < begin).
    std::vector<engine::SceneObject*> Find(const std::string& name, int32_t begin, int32_t end);

    // The component T of what Find gives, added when missing; none when nothing is found.
    template <class T>
    T* Find(const std::string& name) {
        engine::SceneObject* found = Find(name);
        return found == nullptr ? nullptr : GameUITools::GetOrAdd<T>(found);
    }
    template <class T>
    std::vector<T*> Find(const std::vector<std::string>& names) {
        std::vector<T*> found;
        found.reserve(names.size());
        for (const std::string& name : names) {
            found.push_back(Find<T>(name));
        }
        return found;
    }
    template <class T>
    std::vector<T*> Find(const std::string& name, int32_t begin, int32_t end) {
        return Find<T>(RangeNames(name, begin, end));
    }

    // Flips the showing flag and calls ToShow.
    void Show();
    // Sets the flag and calls ToShow when it changes; otherwise nothing.
    void Show(bool isShowing);
    bool showing() const { return isShowing; }

    // Dispose, then destroys the view's object (at the end of the frame).
    void Destroy();
    // Empties the event table and drops the dispatcher.
    virtual void Dispose();

    EventDispatcher* eventDispatcher() const { return dispatcher.get(); }

protected:
    // Runs on every change of the flag; the default calls BaseShow.
    virtual void ToShow();
    // Activates the object while showing, deactivates it otherwise.
    virtual void BaseShow();

private:
    static std::vector<std::string> RangeNames(const std::string& name, int32_t begin, int32_t end);
    EventDispatcher& Dispatcher() const;

    std::optional<std::vector<std::string>> nameList;  // none until the first Find
    std::unique_ptr<EventDispatcher> dispatcher;
    bool isShowing = false;
};
