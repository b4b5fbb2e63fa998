/*
 * Shows a row of items whose position and scale are read from two curves, and slides a clicked
 * item to the centre. Start gives each child item a fixed offset along the curves; Update moves
 * the shared horizontalValue from its origin to its target and re-evaluates every item at that
 * value plus its offset. A click travels from the item through the current view instance to
 * SetHorizontalTargetItemIndex, which sets a new target and blocks further clicks until the move
 * has run its time.
 */
#include "host/ui/EnhancelScrollView.h"

#include <algorithm>
#include <cmath>

#include "host/ui/WidgetFields.h"
#include "host/ui/WidgetTexts.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"

namespace {

// Held weakly, so this record does not keep a view alive. The view that woke last is the current
// one.
std::weak_ptr<EnhancelScrollView>& CurrentInstance() {
    static std::weak_ptr<EnhancelScrollView> instance;
    return instance;
}

const engine::AnimationCurve& Require(const std::shared_ptr<engine::AnimationCurve>& curve) {
    if (!curve) {
        throw engine::NullReferenceError();
    }
    return *curve;
}

}  // namespace

// ---- EnhanceItem --------------------------------------------------------------------------

void EnhanceItem::Register() {
    engine::ComponentRegistry::Register<EnhanceItem>(kTypeName);
}

void EnhanceItem::Start() {
    engine::SceneObject* object = sceneObject();
    auto* button = object->GetComponent<engine::Button>();
    if (button == nullptr) {
        // The button is added on demand, so an item needs no prepared one.
        button = object->AddComponent<engine::Button>();
    }
    // The button is on this item's own object: the listener holds the item weakly.
    std::weak_ptr<engine::Object> self = weak_from_this();
    button->onClick()->AddListener(engine::Callback<void()>::FromFunctor(
        [self] {
            auto item = std::static_pointer_cast<EnhanceItem>(self.lock());
            if (item && !item->IsDestroyed()) {
                item->OnClick();
            }
        },
        this));
}

void EnhanceItem::OnClick() {
    // Without a live view the click does nothing. The index passed on is the one the view's Start
    // assigned.
    if (EnhancelScrollView* view = EnhancelScrollView::GetInstance()) {
        view->SetHorizontalTargetItemIndex(scrollViewItemIndex);
    }
}

void EnhanceItem::UpdateScrollViewItems(float x, float y, float scale) {
    engine::Transform* node = transform();
    // Keeps the node's own z, and remembers the applied values in targetPos and targetScale.
    targetPos = {x, y, node->localPosition().z};
    targetScale = {scale, scale, 1.0f};
    node->set_localPosition(targetPos);
    node->set_localScale(targetScale);
}

void EnhanceItem::LoadFields(const nlohmann::json& fields) {
    if (!widget_fields::CheckObject(fields, kTypeName)) {
        return;
    }
    widget_fields::Read(fields, "scrollViewItemIndex", scrollViewItemIndex);
    widget_fields::Read(fields, "inRightArea", inRightArea);
}

nlohmann::json EnhanceItem::SaveFields() const {
    return {{"scrollViewItemIndex", scrollViewItemIndex}, {"inRightArea", inRightArea}};
}

// ---- EnhancelScrollView -------------------------------------------------------------------

void EnhancelScrollView::Register() {
    engine::ComponentRegistry::Register<EnhancelScrollView>(kTypeName);
}

EnhancelScrollView* EnhancelScrollView::GetInstance() {
    std::shared_ptr<EnhancelScrollView> instance = CurrentInstance().lock();
    // The caller gets a plain pointer without ownership, meant for immediate use.
    return instance && !instance->IsDestroyed() ? instance.get() : nullptr;
}

void EnhancelScrollView::Awake() {
    CurrentInstance() = std::static_pointer_cast<EnhancelScrollView>(shared_from_this());
}

void EnhancelScrollView::Start() {
    auto items = std::make_shared<ItemList>();
    engine::Transform* node = transform();
    // Only direct children carrying an EnhanceItem count, and their child order becomes their
    // index. SortDepth later reorders the siblings, so the order is captured here once.
    for (int i = 0; i < node->childCount(); ++i) {
        if (auto* item = node->GetChild(i)->GetComponent<EnhanceItem>()) {
            items->push_back(engine::HandleOf(item));
        }
    }
    scrollViewItems = items;
    const int count = static_cast<int>(items->size());
    // An even count has no true middle; it is only logged and the setup goes on.
    if (count % 2 == 0) {
        engine::Log::Error(widget_texts::kEnhanceOddCount);
    }
    moveHorizontalValues.assign(count, 0.0f);
    dHorizontalValues.assign(count, 0.0f);
    textureTargets.clear();
    const int half = count / 2;
    for (int i = 0; i < count; ++i) {
        EnhanceItem& item = *(*items)[i];
        item.scrollViewItemIndex = i;
        textureTargets.push_back(engine::HandleOf(item.transform()));
        // The middle item gets offset 0 and earlier ones positive offsets. Five items with dFactor
        // 0.2 get 0.4, 0.2, 0, -0.2 and -0.4, and move values of 0.1, 0.3, 0.5, 0.7 and 0.9.
        const float offset = dFactor * static_cast<float>(half - i);
        dHorizontalValues[i] = offset;
        moveHorizontalValues[i] = 0.5f - offset;
    }
    centerItem = count > 0 ? (*items)[half] : engine::Handle<EnhanceItem>();
    canChangeItem = true;
}

void EnhancelScrollView::Update() {
    currentDuration += engine::Time::deltaTime();
    if (currentDuration > duration) {
        // Holding the time at the duration keeps the share at 1 while the view rests, and clicks
        // are accepted again from here on.
        currentDuration = duration;
        canChangeItem = true;
    }
    // Runs before the items are updated, so the drawing order follows the scales of the previous
    // update.
    SortDepth();
    // A duration of zero or less jumps straight to the target. Otherwise the move is linear: 0.05
    // of 0.2 seconds gives 0.25, so a move from 0.5 to 0.7 stands at 0.55.
    const float share = duration > 0.0f ? std::clamp(currentDuration / duration, 0.0f, 1.0f) : 1.0f;
    horizontalValue =
        originHorizontalValue + (horizontalTargetValue - originHorizontalValue) * share;
    UpdateEnhanceScrollView(horizontalValue);
}

EnhanceItem& EnhancelScrollView::ItemAt(int index) const {
    if (!scrollViewItems || index < 0 || index >= static_cast<int>(scrollViewItems->size())) {
        throw engine::IndexOutOfRangeError();
    }
    EnhanceItem* item = (*scrollViewItems)[index].get();
    if (item == nullptr) {
        throw engine::NullReferenceError();
    }
    return *item;
}

void EnhancelScrollView::UpdateEnhanceScrollView(float fValue) {
    if (!scrollViewItems || scrollViewItems->empty()) {
        return;
    }
    // The curves are demanded only once there are items to place, so an empty view can do without
    // them.
    const engine::AnimationCurve& position = Require(positionCurve);
    const engine::AnimationCurve& scale = Require(scaleCurve);
    for (size_t i = 0; i < scrollViewItems->size(); ++i) {
        EnhanceItem& item = ItemAt(static_cast<int>(i));
        // The offsets are computed in Start; a longer item list set afterwards has no offset for
        // its extra entries and throws here.
        if (i >= dHorizontalValues.size()) {
            throw engine::IndexOutOfRangeError();
        }
        const float at = fValue + dHorizontalValues[i];
        const float x = position.Evaluate(at) * posCurveFactor;
        const float s = scale.Evaluate(at);
        engine::Transform* node = item.transform();
        node->set_localPosition({x, yPositionValue, node->localPosition().z});
        node->set_localScale({s, s, 1.0f});
    }
}

void EnhancelScrollView::SortDepth() {
    // Smallest first, so the largest item is moved last and drawn on top. Dead nodes count as
    // scale 0, and equal scales keep their order.
    std::stable_sort(textureTargets.begin(), textureTargets.end(),
                     [](const auto& a, const auto& b) {
                         const float sa = a.get() ? a->localScale().x : 0.0f;
                         const float sb = b.get() ? b->localScale().x : 0.0f;
                         return sa < sb;
                     });
    for (const auto& node : textureTargets) {
        if (engine::Transform* alive = node.get()) {
            alive->SetAsLastSibling();
        }
    }
}

void EnhancelScrollView::SetHorizontalTargetItemIndex(int itemIndex) {
    // Clicks during a move are dropped, since the slot search below needs items resting at their
    // slots.
    if (!canChangeItem) {
        return;
    }
    EnhanceItem& item = ItemAt(itemIndex);
    // A click on the item already in the centre is reported to onCenterClick and moves nothing.
    if (&item == centerItem.get()) {
        if (onCenterClick) {
            onCenterClick(std::static_pointer_cast<engine::SceneObject>(
                item.sceneObject()->shared_from_this()));
        }
        return;
    }
    const engine::AnimationCurve& position = Require(positionCurve);
    const int count = static_cast<int>(scrollViewItems->size());
    const int half = count / 2;
    const float itemX = item.transform()->localPosition().x;
    const float centerX = position.Evaluate(0.5f) * posCurveFactor;
    int steps = -1;
    for (int k = 0; k < count; ++k) {
        // Finds which resting slot the item occupies by comparing its x with the curve's x for
        // each slot; the distance from the middle slot is the number of steps. With five items and
        // dFactor 0.2, an item at the x for 0.9 matches k = 4, two steps from the centre.
        const float slotX =
            position.Evaluate(0.5f - dFactor * static_cast<float>(half - k)) * posCurveFactor;
        if (std::fabs(itemX - slotX) < 0.01f) {
            steps = std::abs(half - k);
            break;
        }
    }
    // No slot matched within the tolerance, so the view warns and moves by a single step.
    if (steps < 0) {
        engine::Log::Warning(widget_texts::kEnhanceMoveIndexInvalid);
        steps = 1;
    }
    // State changes start only here, after the calls that can throw for a bad index or missing
    // curve.
    canChangeItem = false;
    centerItem = engine::HandleOf(&item);
    // An item right of the centre lowers the target and one on the left raises it. In the example
    // above, two steps lower it by 0.4, bringing that item from 0.9 to 0.5, the centre.
    horizontalTargetValue += static_cast<float>(steps) * (itemX > centerX ? -dFactor : dFactor);
    // Starts from the value now shown, so the move begins without a jump.
    originHorizontalValue = horizontalValue;
    currentDuration = 0.0f;
}

void EnhancelScrollView::LoadFields(const nlohmann::json& fields) {
    using namespace widget_fields;
    if (!CheckObject(fields, kTypeName)) {
        return;
    }
    Read(fields, "scaleCurve", scaleCurve);
    Read(fields, "positionCurve", positionCurve);
    Read(fields, "posCurveFactor", posCurveFactor);
    Read(fields, "yPositionValue", yPositionValue);
    Read(fields, "dFactor", dFactor);
    Read(fields, "duration", duration);
    Read(fields, "horizontalValue", horizontalValue);
    Read(fields, "horizontalTargetValue", horizontalTargetValue);
    Read(fields, "originHorizontalValue", originHorizontalValue);
}

// The offsets and the centre item are left out, as Start derives them from the children. A missing
// curve is written as null.
nlohmann::json EnhancelScrollView::SaveFields() const {
    nlohmann::json fields = {{"posCurveFactor", posCurveFactor},
                             {"yPositionValue", yPositionValue},
                             {"dFactor", dFactor},
                             {"duration", duration},
                             {"horizontalValue", horizontalValue},
                             {"horizontalTargetValue", horizontalTargetValue},
                             {"originHorizontalValue", originHorizontalValue}};
    fields["scaleCurve"] = scaleCurve ? scaleCurve->ToJson() : nlohmann::json(nullptr);
    fields["positionCurve"] = positionCurve ? positionCurve->ToJson() : nlohmann::json(nullptr);
    return fields;
}
