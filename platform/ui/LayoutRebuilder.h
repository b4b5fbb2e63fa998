// Rebuilds the layout of a tree: marking a rect queues the topmost enabled layout group above
// it (or the rect itself when it carries a controller) for the next canvas update; a forced
// rebuild runs at once. The rebuild calculates the horizontal input (children first), places
// horizontally (parents first, a self-sizing controller before the groups of its object), then
// the same vertically. Marks made while a rebuild runs are dropped: that rebuild settles them.
#pragma once

#include "platform/core/Object.h"
#include "platform/ui/CanvasUpdateRegistry.h"

namespace engine {

class RectTransform;

class LayoutRebuilder : public ICanvasElement {
public:
    explicit LayoutRebuilder(RectTransform* root);

    static void MarkLayoutForRebuild(RectTransform* rect);
    static void ForceRebuildLayoutImmediate(RectTransform* layoutRoot);
    // True while a layout rebuild places or measures.
    static bool isRebuilding();
    // Forgets the queued roots (tests).
    static void Reset();

    void Rebuild(CanvasUpdate executing) override;
    void LayoutComplete() override;
    void GraphicUpdateComplete() override {}
    Transform* canvasElementTransform() const override;
    Object* canvasElementOwner() const override;

private:
    Handle<RectTransform> root_;
};

}  // namespace engine
