// Base of the interface controls: whether the control can be used (its own flag and the canvas
// groups above it), its selection state (normal, highlighted, pressed, selected, disabled) as
// the pointer and the selection move, the transition that shows the state on its target graphic
// (colour tint or sprite swap; colour fades land at once), and navigation to the nearest control
// in a direction.
#pragma once

#include <vector>

#include "platform/assets/Sprite.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/EventHandlers.h"

namespace engine {

class Graphic;
class Image;
class RectTransform;

struct ColorBlock {
    Color normalColor = Color::white;
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1.0f};
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;
};

struct SpriteState {
    Handle<Sprite> highlightedSprite;
    Handle<Sprite> pressedSprite;
    Handle<Sprite> selectedSprite;
    Handle<Sprite> disabledSprite;
};

class Selectable;

struct Navigation {
    enum class Mode { None = 0, Horizontal = 1, Vertical = 2, Automatic = 3, Explicit = 4 };
    Mode mode = Mode::Automatic;
    // Targets of explicit navigation.
    Handle<Selectable> selectOnUp;
    Handle<Selectable> selectOnDown;
    Handle<Selectable> selectOnLeft;
    Handle<Selectable> selectOnRight;
};

class Selectable : public Component,
                   public IMoveHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
    enum class SelectionState {
        Normal = 0,
        Highlighted = 1,
        Pressed = 2,
        Selected = 3,
        Disabled = 4
    };

    bool interactable() const { return interactable_; }
    void set_interactable(bool interactable);
    // Its own flag and every canvas group above it allow use.
    bool IsInteractable() const;
    // Enabled on an active object.
    bool IsActive() const { return isActiveAndEnabled(); }

    Transition transition() const { return transition_; }
    void set_transition(Transition transition);
    Graphic* targetGraphic() const;
    void set_targetGraphic(Graphic* graphic);
    // The target graphic as an image, when it is one.
    Image* image() const;
    const ColorBlock& colors() const { return colors_; }
    void set_colors(const ColorBlock& colors);
    const SpriteState& spriteState() const { return sprite_state_; }
    void set_spriteState(const SpriteState& state);
    const Navigation& navigation() const { return navigation_; }
    void set_navigation(const Navigation& navigation) { navigation_ = navigation; }

    SelectionState currentSelectionState() const;
    bool IsPressed() const;
    bool IsHighlighted() const;

    // Makes this control the event system's selection.
    virtual void Select();
    // The control navigation reaches from here in a direction (explicit targets or the nearest
    // usable control in that direction), or null.
    Selectable* FindSelectableOnLeft() const;
    Selectable* FindSelectableOnRight() const;
    Selectable* FindSelectableOnUp() const;
    Selectable* FindSelectableOnDown() const;
    Selectable* FindSelectable(const Vector3& direction) const;
    // Every enabled control, in the order they were enabled.
    static std::vector<Selectable*> allSelectablesArray();

    void OnMove(AxisEventData& eventData) override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;

    // A canvas group above changed whether it allows use.
    void OnCanvasGroupChanged();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // {"interactable": bool, "transition": 0..3, "navigation": 0..4, "colors": {"normalColor",
    //  "highlightedColor", "pressedColor", "selectedColor", "disabledColor", "colorMultiplier",
    //  "fadeDuration"}, "targetGraphic": reference}
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

protected:
    // Shows the state on the target graphic; controls override it to show more.
    virtual void DoStateTransition(SelectionState state, bool instant);
    void EvaluateAndTransitionToSelectionState();
    void InstantClearState();

private:
    bool interactable_ = true;
    Transition transition_ = Transition::ColorTint;
    Handle<Graphic> target_graphic_;
    ColorBlock colors_;
    SpriteState sprite_state_;
    Navigation navigation_;
    bool pointer_inside_ = false;
    bool pointer_down_ = false;
    bool has_selection_ = false;
};

}  // namespace engine
