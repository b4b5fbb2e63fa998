/*
 * Tracks how a control is being used and shows it as a tint or a replaced sprite on its target
 * graphic. The event handlers each set or clear a flag (pointer inside, pointer down, selected);
 * currentSelectionState ranks the flags and DoStateTransition applies the resulting look. The
 * selected object itself belongs to the event system, and has_selection_ mirrors it through
 * OnSelect, OnDeselect and OnEnable. OnEnable also enters the control in a shared list, which
 * directional navigation searches for the next control, and OnDisable takes it out and clears the
 * flags.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/JsonFields.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiRegistry.h"

namespace engine {
namespace {

// Gives the point, in the rect's own space, where a ray from the centre meets the edge. A null
// rect gives the origin.
Vector3 PointOnRectEdge(const RectTransform* rect, Vector2 direction) {
    if (rect == nullptr) {
        return Vector3::zero;
    }
    if (direction != Vector2::zero) {
        // Dividing by the larger component stretches the direction to the edge of a square: (0.5,
        // 0.25) becomes (1, 0.5), which in a 100 by 40 rect lies (50, 10) from the centre. A zero
        // direction skips this and gives the centre.
        direction /= std::max(std::fabs(direction.x), std::fabs(direction.y));
    }
    const Rect r = rect->rect();
    return Vector3(r.center() + Vector2::Scale(r.size(), direction * 0.5f));
}

}  // namespace

void Selectable::set_interactable(bool interactable) {
    if (interactable_ == interactable) {
        return;
    }
    // Written before the selection is dropped, so that an OnDeselect raised by that already finds
    // the control non-interactable and starts no look of its own. The transition at the end then
    // shows the final state.
    interactable_ = interactable;
    EventSystem* system = EventSystem::current();
    if (!interactable_ && system && system->currentSelectedGameObject() == sceneObject()) {
        system->SetSelectedGameObject(nullptr);
    }
    DoStateTransition(currentSelectionState(), false);
}

// Both the control's own flag and the canvas groups around it must allow interaction, so the
// result can change without a call to set_interactable.
bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::AllowsInteraction(sceneObject());
}

void Selectable::set_transition(Transition transition) {
    transition_ = transition;
    DoStateTransition(currentSelectionState(), false);
}

void Selectable::set_targetGraphic(Graphic* graphic) {
    target_graphic_ =
        graphic ? Handle<Graphic>(std::static_pointer_cast<Graphic>(graphic->shared_from_this()))
                : Handle<Graphic>();
    // Brings the new graphic to the look of the current state, fading if the transition is a tint.
    DoStateTransition(currentSelectionState(), false);
}

Graphic* Selectable::targetGraphic() const {
    return target_graphic_.get();
}

// Null when the target graphic is some other kind of Graphic; a sprite swap then has no effect.
Image* Selectable::image() const {
    return dynamic_cast<Image*>(target_graphic_.get());
}

void Selectable::set_colors(const ColorBlock& colors) {
    colors_ = colors;
    DoStateTransition(currentSelectionState(), false);
}

void Selectable::set_spriteState(const SpriteState& state) {
    sprite_state_ = state;
    DoStateTransition(currentSelectionState(), false);
}

// The order of the tests is the priority. A control that was clicked and still has the pointer
// over it is Selected, not Highlighted, and a non-interactable one is Disabled whatever its flags
// say.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable())
        return SelectionState::Disabled;
    if (pointer_down_)
        return SelectionState::Pressed;
    if (has_selection_)
        return SelectionState::Selected;
    if (pointer_inside_)
        return SelectionState::Highlighted;
    return SelectionState::Normal;
}

bool Selectable::IsPressed() const {
    return IsActive() && IsInteractable() && pointer_down_;
}

// Pressed and selected are excluded to match the ranking in currentSelectionState, with the added
// condition that the control is active.
bool Selectable::IsHighlighted() const {
    return IsActive() && IsInteractable() && pointer_inside_ && !pointer_down_ && !has_selection_;
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    SceneObject* object = sceneObject();
    // An inactive object is left alone; OnEnable applies the state when it comes back.
    if (object == nullptr || !object->activeInHierarchy()) {
        return;
    }
    Color tint = colors_.normalColor;
    // Stays empty for Normal, so a sprite swap then removes the override and the image's own
    // sprite shows again.
    Handle<Sprite> sprite;
    switch (state) {
        case SelectionState::Normal:
            break;
        case SelectionState::Highlighted:
            tint = colors_.highlightedColor;
            sprite = sprite_state_.highlightedSprite;
            break;
        case SelectionState::Pressed:
            tint = colors_.pressedColor;
            sprite = sprite_state_.pressedSprite;
            break;
        case SelectionState::Selected:
            tint = colors_.selectedColor;
            sprite = sprite_state_.selectedSprite;
            break;
        case SelectionState::Disabled:
            tint = colors_.disabledColor;
            sprite = sprite_state_.disabledSprite;
            break;
    }
    if (transition_ == Transition::ColorTint) {
        if (Graphic* graphic = targetGraphic()) {
            // The multiplier scales the whole tint, and an instant change is a fade of zero
            // length. Sprites below are exchanged at once either way.
            graphic->CrossFadeColor(tint * colors_.colorMultiplier,
                                    instant ? 0.0f : colors_.fadeDuration, true, true);
        }
    } else if (transition_ == Transition::SpriteSwap) {
        if (Image* picture = image()) {
            // Only the override is replaced; the image keeps its own sprite to return to.
            picture->set_overrideSprite(sprite);
        }
    }
}

// The handlers call this after updating their flag. A non-interactable control keeps its Disabled
// look, but the flag is remembered, so the right state appears once interaction is allowed again.
void Selectable::EvaluateAndTransitionToSelectionState() {
    if (!IsActive() || !IsInteractable()) {
        return;
    }
    DoStateTransition(currentSelectionState(), false);
}

// Writes to the graphic directly, because DoStateTransition does nothing once the object is
// inactive, as it can be during OnDisable.
void Selectable::InstantClearState() {
    pointer_inside_ = pointer_down_ = has_selection_ = false;
    if (transition_ == Transition::ColorTint) {
        if (Graphic* graphic = targetGraphic()) {
            // White is the neutral tint: it leaves the graphic's own colour unchanged.
            graphic->CrossFadeColor(Color::white, 0.0f, true, true);
        }
    } else if (transition_ == Transition::SpriteSwap) {
        if (Image* picture = image()) {
            picture->set_overrideSprite(Handle<Sprite>());
        }
    }
}

// A group can switch interaction on or off without touching this control's flag, so the state is
// worked out again here.
void Selectable::OnCanvasGroupChanged() {
    if (isActiveAndEnabled()) {
        DoStateTransition(currentSelectionState(), false);
    }
}

void Selectable::Select() {
    EventSystem* system = EventSystem::current();
    // Does nothing while another selection change is under way, so a select handler cannot start a
    // nested one.
    if (system == nullptr || system->alreadySelecting()) {
        return;
    }
    system->SetSelectedGameObject(sceneObject());
}

// Picks the control that best combines being near with lying in the given world direction. Returns
// null if nothing lies ahead.
Selectable* Selectable::FindSelectable(const Vector3& direction) const {
    const Transform* own = transform();
    if (own == nullptr) {
        return nullptr;
    }
    const Vector3 dir = direction.normalized();
    // The edge point is found in the control's own space, so the world direction is rotated back
    // first.
    const Vector3 localDir = Quaternion::Inverse(own->rotation()) * dir;
    // The search starts at the edge facing the direction, not at the centre, so distances from a
    // large control are not inflated by its size.
    const Vector3 from = own->TransformPoint(
        PointOnRectEdge(dynamic_cast<const RectTransform*>(own), Vector2(localDir)));
    float best = -std::numeric_limits<float>::infinity();
    Selectable* found = nullptr;
    for (Selectable* other : allSelectablesArray()) {
        // Controls with navigation mode None are never a target of the search, just as a press
        // does not select them.
        if (other == this || !other->IsInteractable() ||
            other->navigation_.mode == Navigation::Mode::None) {
            continue;
        }
        const auto* rect = dynamic_cast<const RectTransform*>(other->transform());
        const Vector3 center = rect ? Vector3(rect->rect().center()) : Vector3::zero;
        const Vector3 toOther = other->transform()->TransformPoint(center) - from;
        const float along = Vector3::Dot(dir, toOther);
        // Drops whatever lies behind or exactly sideways. It also rules out a zero distance, so
        // the division below is valid.
        if (along <= 0.0f) {
            continue;
        }
        // This equals the cosine of the angle divided by the distance. A control 100 straight
        // ahead scores 0.01; one at 40 ahead and 40 aside scores 40 / 3200 = 0.0125 and wins,
        // while one at 60 and 60 scores about 0.0083 and loses.
        const float score = along / toOther.sqrMagnitude();
        // On a tie the control earlier in the list stays.
        if (score > best) {
            best = score;
            found = other;
        }
    }
    return found;
}

Selectable* Selectable::FindSelectableOnLeft() const {
    using Mode = Navigation::Mode;
    // Explicit mode returns the assigned neighbour even when it is null; there is no fallback to a
    // search.
    if (navigation_.mode == Mode::Explicit)
        return navigation_.selectOnLeft.get();
    if (navigation_.mode == Mode::Horizontal || navigation_.mode == Mode::Automatic) {
        // Left is turned with the control, so on a rotated control it follows the control's own
        // axes rather than the screen.
        return FindSelectable(transform()->rotation() * Vector3::left);
    }
    return nullptr;
}

Selectable* Selectable::FindSelectableOnRight() const {
    using Mode = Navigation::Mode;
    if (navigation_.mode == Mode::Explicit)
        return navigation_.selectOnRight.get();
    // Automatic searches in all four directions, Horizontal only to the left and right.
    if (navigation_.mode == Mode::Horizontal || navigation_.mode == Mode::Automatic) {
        return FindSelectable(transform()->rotation() * Vector3::right);
    }
    return nullptr;
}

Selectable* Selectable::FindSelectableOnUp() const {
    using Mode = Navigation::Mode;
    if (navigation_.mode == Mode::Explicit)
        return navigation_.selectOnUp.get();
    // A control in Horizontal mode gets null here, so an upward move leaves the selection where it
    // is.
    if (navigation_.mode == Mode::Vertical || navigation_.mode == Mode::Automatic) {
        return FindSelectable(transform()->rotation() * Vector3::up);
    }
    return nullptr;
}

Selectable* Selectable::FindSelectableOnDown() const {
    using Mode = Navigation::Mode;
    if (navigation_.mode == Mode::Explicit)
        return navigation_.selectOnDown.get();
    if (navigation_.mode == Mode::Vertical || navigation_.mode == Mode::Automatic) {
        return FindSelectable(transform()->rotation() * Vector3::down);
    }
    return nullptr;
}

// Returns a list of its own, so enabling or disabling controls does not disturb a caller's loop.
// The pointers are raw and a control leaves the registry in OnDisable, so they should not be kept.
std::vector<Selectable*> Selectable::allSelectablesArray() {
    return ui_detail::Enabled<Selectable>().items();
}

void Selectable::OnMove(AxisEventData& eventData) {
    Selectable* next = nullptr;
    switch (eventData.moveDir) {
        case MoveDirection::Right:
            next = FindSelectableOnRight();
            break;
        case MoveDirection::Up:
            next = FindSelectableOnUp();
            break;
        case MoveDirection::Left:
            next = FindSelectableOnLeft();
            break;
        case MoveDirection::Down:
            next = FindSelectableOnDown();
            break;
        case MoveDirection::None:
            break;
    }
    // An explicit neighbour may be inactive, as it does not come from the list of enabled
    // controls; the selection then stays put.
    if (next != nullptr && next->IsActive()) {
        eventData.set_selectedObject(next->sceneObject());
    }
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) {
        return;
    }
    EventSystem* system = EventSystem::current();
    // With navigation mode None a press still shows the pressed look but does not take the
    // selection.
    if (IsInteractable() && navigation_.mode != Navigation::Mode::None && system != nullptr) {
        system->SetSelectedGameObject(sceneObject(), &eventData);
    }
    // Set after the selection, so an OnSelect raised above may first show Selected; the evaluation
    // below then ranks Pressed over it.
    pointer_down_ = true;
    EvaluateAndTransitionToSelectionState();
}

// Ignores other buttons, so releasing the right one does not end a left press. The control then
// falls back to Selected, Highlighted or Normal, depending on the flags still set.
void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) {
        return;
    }
    pointer_down_ = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    // Recorded even while interaction is off, so a control re-enabled under the pointer appears
    // highlighted at once.
    pointer_inside_ = true;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointer_inside_ = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnSelect(BaseEventData&) {
    has_selection_ = true;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnDeselect(BaseEventData&) {
    // With the pointer still over the control, losing the selection leads to Highlighted rather
    // than Normal.
    has_selection_ = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::Awake() {
    // An assigned graphic that is still alive is kept; otherwise the one on the same object is
    // used, if there is any.
    if (!target_graphic_.alive()) {
        if (Graphic* graphic = GetComponent<Graphic>()) {
            target_graphic_ =
                Handle<Graphic>(std::static_pointer_cast<Graphic>(graphic->shared_from_this()));
        }
    }
}

void Selectable::OnEnable() {
    ui_detail::Enabled<Selectable>().Add(this);
    EventSystem* system = EventSystem::current();
    // The object may have been selected while this control was disabled, and OnDisable cleared the
    // flag, so it is taken from the event system again.
    if (system != nullptr && system->currentSelectedGameObject() == sceneObject()) {
        has_selection_ = true;
    }
    // A press from before the control was disabled must not carry over, as its release may never
    // have arrived here.
    pointer_down_ = false;
    // Applied without a fade, so the control appears in its proper state from the start.
    DoStateTransition(currentSelectionState(), true);
}

void Selectable::OnDisable() {
    // Leaves the list first, so navigation no longer finds it.
    ui_detail::Enabled<Selectable>().Remove(this);
    InstantClearState();
}

// Changes the data without a transition; the look follows at the next state change or in OnEnable.
// Of the navigation only the mode is read.
void Selectable::LoadFields(const nlohmann::json& fields) {
    ui_detail::RequireObject(fields, "Selectable");
    ui_detail::ReadBool(fields, "interactable", interactable_);
    ui_detail::ReadEnum(fields, "transition", 4, transition_);
    ui_detail::ReadEnum(fields, "navigation", 5, navigation_.mode);
    ui_detail::ReadReference(fields, "targetGraphic", target_graphic_);
    // The block is optional: without it the present colours stay.
    if (fields.is_object() && fields.contains("colors")) {
        const auto& colors = fields["colors"];
        ui_detail::RequireObject(colors, "colors");
        ui_detail::ReadColor(colors, "normalColor", colors_.normalColor);
        ui_detail::ReadColor(colors, "highlightedColor", colors_.highlightedColor);
        ui_detail::ReadColor(colors, "pressedColor", colors_.pressedColor);
        ui_detail::ReadColor(colors, "selectedColor", colors_.selectedColor);
        ui_detail::ReadColor(colors, "disabledColor", colors_.disabledColor);
        ui_detail::ReadFloat(colors, "colorMultiplier", colors_.colorMultiplier);
        ui_detail::ReadFloat(colors, "fadeDuration", colors_.fadeDuration);
    }
}

nlohmann::json Selectable::SaveFields() const {
    using ui_detail::Json;
    // Uses the keys that LoadFields reads. Transition and navigation mode are stored as numbers,
    // so their enum values must stay stable for saved data to keep its meaning.
    return {{"interactable", interactable_},
            {"targetGraphic", ui_detail::Reference(target_graphic_.get())},
            {"transition", static_cast<int>(transition_)},
            {"navigation", static_cast<int>(navigation_.mode)},
            {"colors",
             {{"normalColor", Json(colors_.normalColor)},
              {"highlightedColor", Json(colors_.highlightedColor)},
              {"pressedColor", Json(colors_.pressedColor)},
              {"selectedColor", Json(colors_.selectedColor)},
              {"disabledColor", Json(colors_.disabledColor)},
              {"colorMultiplier", colors_.colorMultiplier},
              {"fadeDuration", colors_.fadeDuration}}}};
}

}  // namespace engine
