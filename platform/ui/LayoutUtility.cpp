/*
 * Answers what size a rect asks for by polling the layout elements on its object. The public size
 * getters pick a width or height property for the axis and pass it to GetLayoutProperty, which
 * settles competing answers by priority and then by size. Nothing is cached, so results follow the
 * elements' current values.
 */
#include "platform/ui/LayoutUtility.h"

#include <algorithm>
#include <limits>

#include "platform/core/SceneObject.h"
#include "platform/ui/LayoutInterfaces.h"
#include "platform/ui/RectTransform.h"

namespace engine {

float LayoutUtility::GetLayoutProperty(const RectTransform* rect,
                                       float (*property)(const ILayoutElement&),
                                       float defaultValue) {
    const SceneObject* object = rect ? rect->sceneObject() : nullptr;
    // Without an object the answer is 0, not defaultValue.
    if (object == nullptr) {
        return 0.0f;
    }
    float value = defaultValue;
    int maxPriority = std::numeric_limits<int>::min();
    for (ILayoutElement* element : object->GetComponents<ILayoutElement>()) {
        const auto* component = dynamic_cast<const Component*>(element);
        if (component && !component->isActiveAndEnabled()) {
            continue;
        }
        const int priority = element->layoutPriority();
        if (priority < maxPriority) {
            continue;
        }
        const float given = property(*element);
        // Skipped before maxPriority is raised, so an element that gives no size does not silence
        // those of lower priority.
        if (given < 0.0f) {
            continue;
        }
        // A higher priority replaces the value even with a smaller one. Priority 0 giving 50, then
        // priority 1 giving 30 and 40, ends at 40.
        if (priority > maxPriority) {
            value = given;
            maxPriority = priority;
        } else if (given > value) {
            value = given;
        }
    }
    return value;
}

float LayoutUtility::GetMinSize(const RectTransform* rect, int axis) {
    return axis == 0 ? GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0)
                     : GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0);
}

float LayoutUtility::GetPreferredSize(const RectTransform* rect, int axis) {
    if (axis == 0) {
        // Two separate lookups, so the sizes may come from different elements: minimum 80 and
        // preferred 50 give 80.
        return std::max(
            GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0),
            GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0));
    }
    return std::max(
        GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0),
        GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0));
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int axis) {
    return axis == 0
               ? GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0)
               : GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0);
}

}  // namespace engine
