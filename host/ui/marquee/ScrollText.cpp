/*
 * Scrolls a label through its parent's rect when the text is too long for it, and otherwise
 * centres it at rest. Init finds the label, the window and its clip; Begin measures the text and
 * either sets up the end points or leaves the label still. StartPass and Pause then call each
 * other in turn until Clear cancels the tween. Enabling the component and setting a text both
 * start the cycle afresh, while disabling and destroying end it.
 */
#include "host/ui/marquee/ScrollText.h"

#include <nlohmann/json.hpp>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/middleware/tween/Tween.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using middleware::tween::Tween;
using middleware::tween::TweenDescriptor;

void ScrollText::Register() { engine::ComponentRegistry::Register<ScrollText>(kTypeName); }

void ScrollText::Init() {
    label_ = engine::HandleOf(GetComponent<engine::Text>());
    label_rect_ = engine::HandleOf(GetComponent<engine::RectTransform>());
    window_ = nullptr;
    clip_ = nullptr;
    engine::SceneObject* parent = sceneObject() != nullptr ? sceneObject()->parent() : nullptr;
    if (parent != nullptr) {
        window_ = engine::HandleOf(parent->GetComponent<engine::RectTransform>());
        if (engine::RectTransform* window = window_.get()) {
            // Begin measures against the rect read here, so a resized parent takes effect at the
            // next Init.
            window_rect_ = window->rect();
        }
        engine::RectMask2D* clip = parent->GetComponent<engine::RectMask2D>();
        // The parent is given a clip if it has none, since Begin switches it on for scrolling text
        // and off for text that fits.
        if (clip == nullptr) {
            clip = parent->AddComponent<engine::RectMask2D>();
        }
        clip_ = engine::HandleOf(clip);
    }
    // The label's own text is taken just when no content is known, so a text set before the first
    // Init is not overwritten.
    if (!has_content_) {
        if (engine::Text* label = label_.get()) {
            content_ = label->text();
            has_content_ = true;
        }
    }
    initialised_ = true;
}

void ScrollText::SetText(const std::string& content) {
    // The text is stored before the early return, so one set while the component is disabled
    // appears when OnEnable passes it on.
    content_ = content;
    has_content_ = true;
    if (!initialised_ || !isActiveAndEnabled()) {
        return;
    }
    // The running pass or pause must end before Begin, or the old tween would go on moving the
    // label beside the new one.
    Clear();
    if (engine::Text* label = label_.get()) {
        label->set_text(content_);
    }
    Begin();
}

void ScrollText::Clear() { Tween::Cancel(*this); }

// Passing false stops the movement but leaves the label and its text where they are; passing true
// resolves the objects again and restarts from the beginning.
void ScrollText::SetVisible(bool value) {
    if (!value) {
        Clear();
        return;
    }
    Init();
    SetText(content_);
}

void ScrollText::SetMaskEnable(bool value) {
    if (engine::RectMask2D* clip = clip_.get()) {
        clip->set_enabled(value);
    }
}

void ScrollText::Begin() {
    engine::Text* label = label_.get();
    engine::RectTransform* rect = label_rect_.get();
    if (window_.get() == nullptr || label == nullptr || rect == nullptr) {
        return;
    }
    rect->set_localScale({1.0f, 1.0f, 1.0f});
    // With anchors and pivot in the centre, position 0 is the middle of the window, so the two end
    // points are plus and minus the same offset.
    rect->set_anchorMin({0.5f, 0.5f});
    rect->set_anchorMax({0.5f, 0.5f});
    rect->set_pivot({0.5f, 0.5f});
    rect->set_anchoredPosition3D({0.0f, 0.0f, 0.0f});
    const float width = window_rect_.width;
    const float height = window_rect_.height;
    if (!Vertical) {
        const float preferred = label->preferredWidth();
        if (width != 0.0f && preferred > width) {
            rect->set_sizeDelta({preferred, height});
            SetMaskEnable(true);
            // A text 300 wide in a window of 200 gives w = 50 + PADDING. At +w its left edge lies
            // PADDING inside the window's left edge, and at -w its right edge lies PADDING inside
            // the right one.
            const float w = (preferred - width) * 0.5f + PADDING;
            left_ = -w;
            right_ = w;
            // The time comes from w while the path from right_ to left_ is 2w long, so a pass
            // moves at twice SPEED.
            tween_time_ = w / SPEED;
            rect->set_anchoredPosition3D({w, 0.0f, 0.0f});
            StartPass();
            return;
        }
    } else {
        const float preferred = label->preferredHeight();
        if (height != 0.0f && preferred > height) {
            rect->set_sizeDelta({width, preferred});
            SetMaskEnable(true);
            // The same sum on the y axis: the label starts at -h with its first line near the
            // window's top and moves up to +h.
            const float h = (preferred - height) * 0.5f + PADDING;
            top_ = h;
            bottom_ = -h;
            tween_time_ = h / SPEED;
            rect->set_anchoredPosition3D({0.0f, -h, 0.0f});
            StartPass();
            return;
        }
    }
    // Reached when the text fits or the window measures 0 along the scroll axis: the label takes
    // the window's size and needs no clipping.
    rect->set_sizeDelta({width, height});
    SetMaskEnable(false);
    rect->set_anchoredPosition3D({0.0f, 0.0f, 0.0f});
}

void ScrollText::StartPass() {
    // The axis is copied for the callback, so a pass under way keeps its direction if the field
    // changes; the rect goes in as a handle and is skipped once gone.
    const bool vertical = Vertical;
    const float from = vertical ? bottom_ : right_;
    const float to = vertical ? top_ : left_;
    engine::Handle<engine::RectTransform> rect = label_rect_;
    Tween::Value(*this, from, to, tween_time_)
        .get()
        ->SetDelay(DELAY_TIME)
        .SetOnUpdate(TweenDescriptor::UpdateCallback::FromFunctor([rect, vertical](float value) {
            if (engine::RectTransform* target = rect.get()) {
                engine::Vector2 position = target->anchoredPosition();
                (vertical ? position.y : position.x) = value;
                target->set_anchoredPosition(position);
            }
        }, this))
        .SetOnComplete(TweenDescriptor::CompleteCallback::FromFunctor([this] { Pause(); }, this));
}

// Holds the label at its end point for DELAY_TIME, then puts it back at the start and begins the
// next pass, whose own delay shows the start for as long. The tweened values 0 to 1 are not used,
// just the time they take.
void ScrollText::Pause() {
    // The pause is a tween on this component too, so Clear ends it with the pass.
    Tween::Value(*this, 0.0f, 1.0f, DELAY_TIME).get()->SetOnComplete(TweenDescriptor::CompleteCallback::FromFunctor([this] {
        if (engine::RectTransform* rect = label_rect_.get()) {
            rect->set_anchoredPosition3D(Vertical ? engine::Vector3{0.0f, bottom_, 0.0f}
                                                  : engine::Vector3{right_, 0.0f, 0.0f});
        }
        StartPass();
    }, this));
}

void ScrollText::OnEnable() {
    // Init has to come first, because SetText returns early until initialised_ is set.
    Init();
    SetText(content_);
}

void ScrollText::OnDisable() { Clear(); }

void ScrollText::OnDestroy() { Clear(); }

void ScrollText::LoadFields(const nlohmann::json& fields) {
    if (!fields.is_object()) {
        throw engine::ArgumentError("ScrollText: fields must be an object");
    }
    // A missing key keeps the current direction, while a value that is not a bool is refused.
    if (auto found = fields.find("Vertical"); found != fields.end()) {
        if (!found->is_boolean()) {
            throw engine::ArgumentError("ScrollText: \"Vertical\" must be a bool");
        }
        Vertical = found->get<bool>();
    }
}

nlohmann::json ScrollText::SaveFields() const { return {{"Vertical", Vertical}}; }
