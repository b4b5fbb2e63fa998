/*
 * Poses a carousel cell by freezing its animator at the window position, and derives the shared
 * selection from that same position. All cells given one context write the same SelectedIndex, so
 * a cell claims it on entering the band and releases it only while it is still the owner.
 * Refreshes, removals and presses go out through the context's callbacks and are dropped when the
 * context or the callback is missing.
 */
#include "host/ui/cellcarousel/FSCell.h"

#include <cmath>

#include "host/ui/WidgetFields.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace {

// The referenced component, or the cell's own one: copies of a cell template lose their
// references (Instantiate does not carry them over), and the parts sit on the cell's object.
template <class T>
T& Part(engine::Handle<T>& handle, const engine::Component& cell) {
    if (!handle.alive()) {
        // The component found is stored in the handle, so later calls skip the search while it
        // lives.
        handle = engine::HandleOf(cell.GetComponent<T>());
    }
    T* part = handle.get();
    if (part == nullptr) {
        throw engine::NullReferenceError();
    }
    return *part;
}

}  // namespace

void FSCell::Register() {
    engine::ComponentRegistry::Register<FSCell>(kTypeName);
}

void FSCell::Start() {
    auto* rect = dynamic_cast<engine::RectTransform*>(transform());
    if (rect == nullptr) {
        throw engine::NullReferenceError();
    }
    rect->set_anchorMin({0.0f, 0.0f});
    rect->set_anchorMax({1.0f, 1.0f});
    rect->set_anchoredPosition3D({0.0f, 0.0f, 0.0f});
    UpdatePosition(0.0f);
    // The button's event stores the listener; a weak pointer keeps that listener from holding the
    // cell alive.
    std::weak_ptr<engine::Object> self = weak_from_this();
    Part(button, *this)
        .onClick()
        ->AddListener(engine::Callback<void()>::FromFunctor(
            [self] {
                auto cell = std::static_pointer_cast<FSCell>(self.lock());
                if (cell && !cell->IsDestroyed()) {
                    cell->OnPressedCell();
                }
            },
            this));
}

void FSCell::SetContext(std::shared_ptr<FSContext> newContext) {
    context = std::move(newContext);
}

void FSCell::UpdateContent(const FSCellDto&) {
    if (context && context->OnUpdate) {
        context->OnUpdate(this);
    }
}

void FSCell::UpdatePosition(float position) {
    engine::Animator& player = Part(animator, *this);
    player.Play(scrollTriggerHash, -1, position);
    // Speed 0 stops the clip from running on, so the pose holds until the next position arrives.
    player.set_speed(0.0f);
    if (!context) {
        return;
    }
    const float distance = std::fabs(position - context->CellOffset);
    // With CellInterval 0.2 the band is 0.04: around a CellOffset of 0.5, a cell at 0.53 is
    // selected and one at 0.55 is not.
    const float band = 0.2f * context->CellInterval;
    if (distance < band && context->SelectedIndex != DataIndex) {
        // Written before the callback runs, so listeners already read the new index.
        context->SelectedIndex = DataIndex;
        if (context->OnSelectedChange) {
            context->OnSelectedChange();
        }
    } else if (distance >= band && context->SelectedIndex == DataIndex) {
        context->SelectedIndex = -1;
        if (context->OnSelectedChange) {
            context->OnSelectedChange();
        }
    }
}

void FSCell::SetVisible(bool visible) {
    engine::SceneObject* object = sceneObject();
    // Returning on an unchanged state makes OnRemove fire once per hiding, not on repeated calls.
    if (object == nullptr || object->activeSelf() == visible) {
        return;
    }
    ScrollCell::SetVisible(visible);
    if (!visible && context && context->OnRemove) {
        context->OnRemove(this);
    }
}

void FSCell::OnPressedCell() {
    if (context && context->OnPressedCell) {
        context->OnPressedCell(this);
    }
}

void FSCell::LoadFields(const nlohmann::json& fields) {
    if (!widget_fields::CheckObject(fields, kTypeName)) {
        return;
    }
    widget_fields::Read(fields, "animator", animator);
    widget_fields::Read(fields, "button", button);
}
