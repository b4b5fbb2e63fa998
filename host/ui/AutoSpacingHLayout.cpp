/*
 * Computes the spacing from the active children's widths and then lets the base layout group do
 * its horizontal pass with it. The value is derived afresh on each call, so a spacing set
 * elsewhere is overwritten.
 */
#include "host/ui/AutoSpacingHLayout.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

void AutoSpacingHLayout::Register() {
    engine::ComponentRegistry::Register<AutoSpacingHLayout>(kTypeName);
}

void AutoSpacingHLayout::CalculateLayoutInputHorizontal() {
    const engine::RectTransform* self = rectTransform();
    if (self == nullptr) {
        return;
    }
    int count = 0;
    float widths = 0.0f;
    for (int i = 0; i < self->childCount(); ++i) {
        const auto* child = dynamic_cast<const engine::RectTransform*>(self->GetChild(i));
        const engine::SceneObject* object = child ? child->sceneObject() : nullptr;
        if (object == nullptr || !object->activeInHierarchy()) {
            continue;
        }
        ++count;
        widths += child->rect().width;
    }
    float gap = 0.0f;
    if (count >= 2) {
        // Width 1000, padding 40 and three children of 200 give (1000 - 600 - 40) / 4 = 90.
        // Children wider than the room give a negative gap, so they overlap.
        gap = (self->rect().width - widths - static_cast<float>(padding().horizontal())) /
              static_cast<float>(count + 1);
    }
    set_spacing(gap);
    HorizontalLayoutGroup::CalculateLayoutInputHorizontal();
}
