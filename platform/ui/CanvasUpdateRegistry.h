// The canvas update's queues. Elements ask for a layout rebuild or a graphic rebuild; the next
// canvas update (per frame, or Canvas::ForceUpdateCanvases) runs the layout queue through the
// phases pre-layout, layout and post-layout (parents before children), then the graphic queue
// through pre-render and late pre-render, then LayoutComplete and GraphicUpdateComplete. Each
// element is queued once per update; one that was destroyed while queued is skipped. An element
// that queues itself during an update waits for the next one. Main thread only.
#pragma once

#include <memory>
#include <vector>

namespace engine {

class Object;
class Transform;

enum class CanvasUpdate {
    Prelayout = 0,
    Layout = 1,
    PostLayout = 2,
    PreRender = 3,
    LatePreRender = 4,
};

class ICanvasElement {
public:
    virtual ~ICanvasElement() = default;
    virtual void Rebuild(CanvasUpdate executing) = 0;
    virtual void LayoutComplete() = 0;
    virtual void GraphicUpdateComplete() = 0;
    // The transform the element orders by (fewer ancestors first); may be null.
    virtual Transform* canvasElementTransform() const = 0;
    // The engine object whose destruction ends the element (null: the element unregisters
    // itself before it goes).
    virtual Object* canvasElementOwner() const = 0;
};

class CanvasUpdateRegistry {
public:
    // False when the element is already queued (or the queue is being run).
    static bool TryRegisterCanvasElementForLayoutRebuild(ICanvasElement* element);
    static void RegisterCanvasElementForLayoutRebuild(ICanvasElement* element) {
        TryRegisterCanvasElementForLayoutRebuild(element);
    }
    static bool TryRegisterCanvasElementForGraphicRebuild(ICanvasElement* element);
    static void RegisterCanvasElementForGraphicRebuild(ICanvasElement* element) {
        TryRegisterCanvasElementForGraphicRebuild(element);
    }
    static void UnRegisterCanvasElementForRebuild(ICanvasElement* element);
    static bool IsRebuildingLayout();
    static bool IsRebuildingGraphics();

    // Runs both queues; the canvas update calls it.
    static void PerformUpdate();
    // Empties both queues (tests, runtime reset).
    static void Reset();
};

}  // namespace engine
