// Delivery of one event to the handlers of an object: Execute runs every enabled component of
// the target that implements the handler interface; ExecuteHierarchy bubbles from the target up
// its ancestors to the first object that handles the event; GetEventHandler finds that object
// without sending anything. A failing handler is logged and the others still run.
#pragma once

#include <exception>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/EventHandlers.h"

namespace engine {

class ExecuteEvents {
public:
    template <class H>
    using EventFunction = void (*)(H& handler, BaseEventData& eventData);

    // The event functions, one per handler interface. Each checks that the record is of the
    // kind its handler takes and throws ArgumentError otherwise.
    static void pointerEnterHandler(IPointerEnterHandler& handler, BaseEventData& eventData);
    static void pointerExitHandler(IPointerExitHandler& handler, BaseEventData& eventData);
    static void pointerDownHandler(IPointerDownHandler& handler, BaseEventData& eventData);
    static void pointerUpHandler(IPointerUpHandler& handler, BaseEventData& eventData);
    static void pointerClickHandler(IPointerClickHandler& handler, BaseEventData& eventData);
    static void initializePotentialDrag(IInitializePotentialDragHandler& handler,
                                        BaseEventData& eventData);
    static void beginDragHandler(IBeginDragHandler& handler, BaseEventData& eventData);
    static void dragHandler(IDragHandler& handler, BaseEventData& eventData);
    static void endDragHandler(IEndDragHandler& handler, BaseEventData& eventData);
    static void dropHandler(IDropHandler& handler, BaseEventData& eventData);
    static void scrollHandler(IScrollHandler& handler, BaseEventData& eventData);
    static void selectHandler(ISelectHandler& handler, BaseEventData& eventData);
    static void deselectHandler(IDeselectHandler& handler, BaseEventData& eventData);
    static void updateSelectedHandler(IUpdateSelectedHandler& handler, BaseEventData& eventData);
    static void moveHandler(IMoveHandler& handler, BaseEventData& eventData);
    static void submitHandler(ISubmitHandler& handler, BaseEventData& eventData);
    static void cancelHandler(ICancelHandler& handler, BaseEventData& eventData);

    // True when at least one handler of `target` received the event.
    template <class H>
    static bool Execute(SceneObject* target, BaseEventData& eventData, EventFunction<H> functor);

    // The first object from `root` upwards that handled the event, or null.
    template <class H>
    static SceneObject* ExecuteHierarchy(SceneObject* root, BaseEventData& eventData,
                                         EventFunction<H> functor);

    template <class H>
    static bool CanHandleEvent(SceneObject* target) {
        return !Handlers<H>(target).empty();
    }

    // The first object from `root` upwards with an enabled handler of H, or null.
    template <class H>
    static SceneObject* GetEventHandler(SceneObject* root);

private:
    // The receiving components, held so that a handler may destroy objects safely.
    template <class H>
    static std::vector<std::shared_ptr<Component>> Handlers(SceneObject* target);
};

template <class H>
std::vector<std::shared_ptr<Component>> ExecuteEvents::Handlers(SceneObject* target) {
    std::vector<std::shared_ptr<Component>> found;
    if (!Object::IsAlive(target)) {
        return found;
    }
    for (const auto& component : target->components()) {
        if (dynamic_cast<H*>(component.get()) != nullptr && component->isActiveAndEnabled()) {
            found.push_back(component);
        }
    }
    return found;
}

template <class H>
bool ExecuteEvents::Execute(SceneObject* target, BaseEventData& eventData,
                            EventFunction<H> functor) {
    const auto handlers = Handlers<H>(target);
    for (const auto& component : handlers) {
        if (component->IsDestroyed()) {
            continue;  // an earlier handler destroyed it
        }
        try {
            functor(*dynamic_cast<H*>(component.get()), eventData);
        } catch (const std::exception& error) {
            Log::Exception(error);
        }
    }
    return !handlers.empty();
}

template <class H>
SceneObject* ExecuteEvents::ExecuteHierarchy(SceneObject* root, BaseEventData& eventData,
                                             EventFunction<H> functor) {
    for (SceneObject* object = root; Object::IsAlive(object); object = object->parent()) {
        if (Execute<H>(object, eventData, functor)) {
            return object;
        }
    }
    return nullptr;
}

template <class H>
SceneObject* ExecuteEvents::GetEventHandler(SceneObject* root) {
    for (SceneObject* object = root; Object::IsAlive(object); object = object->parent()) {
        if (CanHandleEvent<H>(object)) {
            return object;
        }
    }
    return nullptr;
}

}  // namespace engine
