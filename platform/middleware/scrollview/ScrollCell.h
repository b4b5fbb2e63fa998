// One cell of a scroll view: a component on a copy of the view's cell template, told which
// data entry it shows and where in the window (0..1) it sits. Views of one data and context
// type take cells derived from ScrollCell<TData, TContext>.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace middleware::scrollview {

template <class TData, class TContext>
class ScrollCell : public engine::Component {
public:
    // The data index the cell shows; -1 before its first placement.
    int DataIndex = -1;

    virtual void SetContext(std::shared_ptr<TContext> context) { (void)context; }
    virtual void UpdateContent(const TData& data) = 0;
    // Position in the window, 0 at one edge and 1 at the other.
    virtual void UpdatePosition(float position) = 0;
    // Shows or hides the cell's object.
    virtual void SetVisible(bool visible) {
        if (engine::SceneObject* object = sceneObject()) {
            object->SetActive(visible);
        }
    }
    bool IsVisible() const {
        engine::SceneObject* object = sceneObject();
        return object != nullptr && object->activeSelf();
    }
};

}  // namespace middleware::scrollview
