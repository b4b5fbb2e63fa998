// Base of the toolkit's behaviours that take part in layout and canvas updates: an active test
// and the notice that the rect of its object changed size (raised by RectTransform for the rect
// whose geometry changed and for every rect below it that stretches with it).
#pragma once

#include "platform/core/Component.h"

namespace engine {

class RectTransform;

class UIBehaviour : public Component {
public:
    // Enabled on an object active in a live scene.
    virtual bool IsActive() const { return isActiveAndEnabled(); }
    virtual void OnRectTransformDimensionsChange() {}

    // The rect of this object, or null when its transform is a plain one.
    RectTransform* rectTransform() const;
};

}  // namespace engine
