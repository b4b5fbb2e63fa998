/*
 * Lays out a row or column of items, drags them with the finger and snaps the nearest one to the
 * centre. Init builds the children and scoll_list_, which the moving methods walk. Press starts a
 * drag, Update moves the items while it lasts, and Release starts moveBack, which lets the motion
 * fade and then has moveToItem centre the nearest item. After a shift, sizeUpdata derives scale
 * and alpha from the distance to the centre, and SetMaxItemAsLast makes the largest item the last
 * sibling. FScrollItem passes presses and releases to the page and reports through the page's
 * callbacks.
 */
#include "host/ui/FScrollPage.h"

#include <algorithm>
#include <cmath>

#include "host/ui/WidgetFields.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Mathf.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/device/Input.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

using engine::Mathf;
using engine::RectTransform;
using engine::Vector2;

FScollObject::FScollObject(engine::Handle<RectTransform> rt, int32_t countid, Vector2 pos,
                           Vector2 lpos)
    : rectTransform(std::move(rt)), countID(countid), postion(pos), lastpostion(lpos) {}

void FScrollPage::Register() {
    engine::ComponentRegistry::Register<FScrollPage>(kTypeName);
    engine::ComponentRegistry::Register<FScrollItem>(FScrollItem::kTypeName);
}

// Distance between the centres of neighbouring items along the slide axis, where index 0 is x and
// 1 is y. A width of 200 with a margin of 20 gives 220.
float FScrollPage::step() const {
    const int a = SlideType == FSlideType::Horizontal ? 0 : 1;
    return ScrollSize[a] + Margin[a];
}

void FScrollPage::Init(int32_t defultID) {
    (void)defultID;  // not used, as the page has always had it
    // The entries are rebuilt from the children below, some of which may be destroyed first.
    scoll_list_.clear();
    RectTransform& content = widget_fields::Require(Content);
    content.set_anchorMin({0.5f, 0.5f});
    content.set_anchorMax({0.5f, 0.5f});
    content.set_pivot({0.5f, 0.5f});
    content.set_anchoredPosition({CenterAnchorPosition.x, CenterAnchorPosition.y});
    while (content.childCount() < ChildNum) {
        engine::Transform& tpl = widget_fields::Require(ChildTpl);
        engine::SceneObject::Instantiate(*tpl.sceneObject(), &content);
    }
    // The max keeps a negative ChildNum from asking for child -1 once the content is empty. The
    // destruction must be immediate, since the loop ends only when childCount falls.
    while (content.childCount() > std::max(ChildNum, 0)) {
        engine::Object::DestroyImmediate(content.GetChild(content.childCount() - 1)->sceneObject());
    }
    const float s = step();
    for (int32_t i = 0; i < content.childCount(); ++i) {
        auto* rect = dynamic_cast<RectTransform*>(content.GetChild(i));
        if (rect == nullptr) {
            continue;
        }
        rect->sceneObject()->SetActive(true);
        if (auto* item = rect->sceneObject()->GetComponent<FScrollItem>()) {
            // Runs before the item is anchored, sized and placed, so the init callback sees the
            // rect as it was before layout.
            item->OnScrollInit(this, i, rect);
        }
        rect->set_anchorMin({0.5f, 0.5f});
        rect->set_anchorMax({0.5f, 0.5f});
        rect->set_pivot({0.5f, 0.5f});
        rect->set_sizeDelta(ScrollSize);
        // With a step of 220 and MiddleIndexOnInit 2, child 0 lands at -440, child 2 at 0 and
        // child 3 at 220. The vertical layout negates the offset, so later children go downwards.
        const float offset = static_cast<float>(i - MiddleIndexOnInit) * s;
        const Vector2 position =
            SlideType == FSlideType::Horizontal ? Vector2{offset, 0.0f} : Vector2{0.0f, -offset};
        rect->set_anchoredPosition(position);
        scoll_list_.emplace_back(engine::HandleOf(rect), i, position, position);
        sizeUpdata(scoll_list_.back());
    }
    // A later Init puts child 0 at the centre unless the field is set again.
    MiddleIndexOnInit = 0;
    SetMaxItemAsLast();
}

void FScrollPage::sizeUpdata(FScollObject& item) {
    RectTransform* rect = item.rectTransform.get();
    if (rect == nullptr) {
        return;
    }
    const float distance = rect->anchoredPosition().magnitude();
    const float s = step();
    // Distance in steps, capped at 1, so items a full step away or more look the same. A zero step
    // skips the division: only an item exactly at the centre then counts as near.
    const float d = s != 0.0f ? std::min(distance / s, 1.0f) : (distance > 0.0f ? 1.0f : 0.0f);
    // In pitch mode the centre item grows: PicthScale 0.3 gives 1.3 at the centre, 1.15 at half a
    // step and 1 from a full step. Otherwise the others shrink: NarrowScale 0.8 gives 1, 0.9 and
    // 0.8.
    const float scale =
        IsPitchMod ? 1.0f + (1.0f - d) * PicthScale : 1.0f + d * (NarrowScale - 1.0f);
    rect->set_localScale({scale, scale, 1.0f});
    if (IsFadeMode) {
        if (auto* group = rect->sceneObject()->GetComponent<engine::CanvasGroup>()) {
            // PitchAlpha at the centre, NormalAlpha from one step away, linear between; items
            // without a CanvasGroup keep their alpha.
            group->set_alpha(PitchAlpha - d * (PitchAlpha - NormalAlpha));
        }
    }
}

// Moves an item to the end at each new maximum, so the largest is moved last; on equal scales the
// first in the list wins. Only sibling order changes, so indexes into scoll_list_ stay valid.
void FScrollPage::SetMaxItemAsLast() {
    float largest = 0.0f;
    for (const FScollObject& item : scoll_list_) {
        RectTransform* rect = item.rectTransform.get();
        if (rect != nullptr && rect->localScale().x > largest) {
            largest = rect->localScale().x;
            rect->SetAsLastSibling();
        }
    }
}

void FScrollPage::Press() {
    if (is_scroll_) {
        return;
    }
    is_scroll_ = true;
    // Stops both the fading motion and a snap in progress, which would otherwise keep moving the
    // items against the finger.
    StopAllRoutines();
    move_ = {};
    move_vector_ = Vector2::zero;
}

void FScrollPage::Release() {
    // Pointer up and pointer exit can both arrive for one press; the cleared flag makes the second
    // do nothing.
    if (!is_scroll_ || IsSlipMode) {
        return;
    }
    is_scroll_ = false;
    mouse_vector_ = Vector2::zero;
    StartRoutine(moveBack());
}

void FScrollPage::OnPointerDown(engine::PointerEventData& eventData) {
    (void)eventData;
    Press();
}

void FScrollPage::OnPointerUp(engine::PointerEventData& eventData) {
    (void)eventData;
    Release();
}

void FScrollPage::OnPointerExit(engine::PointerEventData& eventData) {
    (void)eventData;
    Release();
}

void FScrollPage::Update() {
    if (!is_scroll_) {
        return;
    }
    if (engine::Input::touchCount() > 0) {
        move_vector_ = engine::Input::GetTouch(0).deltaPosition;  // the items follow the finger
        // Clears the axis across the slide direction, so a slanted drag moves the items along one
        // line only.
        move_vector_[SlideType == FSlideType::Horizontal ? 1 : 0] = 0.0f;
    }
    if (!IsSlipMode) {
        MoveScrollItem(move_vector_);
    }
}

void FScrollPage::MoveScrollItem(Vector2 delta) {
    if (delta.sqrMagnitude() < 1e-10f) {
        return;
    }
    delta.x = Mathf::Clamp(delta.x, -SlideDis, SlideDis);
    delta.y = Mathf::Clamp(delta.y, -SlideDis, SlideDis);
    // A higher SlideCoefficient makes the items follow less: 1 gives k = 0.1 and a shift of about
    // 0.2 times the delta, 0.5 gives k = 0.6 and about 1.2 times.
    const float k = (1.0f - SlideCoefficient) + 0.1f;
    const float dt = engine::Time::deltaTime();
    for (FScollObject& item : scoll_list_) {
        if (RectTransform* rect = item.rectTransform.get()) {
            rect->set_anchoredPosition(rect->anchoredPosition() + 2.0f * k * delta + delta * dt);
            sizeUpdata(item);
        }
    }
    SetMaxItemAsLast();
}

// Continues with the last drag delta until it drops below 0.5 or kMoveSeconds pass, then picks the
// item nearest the centre.
engine::Routine FScrollPage::moveBack() {
    float elapsed = 0.0f;
    while (move_vector_.magnitude() >= 0.5f && elapsed < kMoveSeconds) {
        MoveScrollItem(move_vector_);
        // Takes off a fixed share each frame. With SlideCoefficient 1 the share is 0.25, so 20
        // becomes 15, then 11.25.
        move_vector_ = move_vector_ + (Vector2::zero - move_vector_) *
                                          Mathf::Clamp01(SlideCoefficient * 0.15f + 0.1f);
        elapsed += engine::Time::deltaTime();
        co_yield engine::Yield::NextFrame();
    }
    int32_t nearest = -1;
    float best = 0.0f;
    for (FScollObject& item : scoll_list_) {
        RectTransform* rect = item.rectTransform.get();
        if (rect == nullptr) {
            continue;
        }
        const float distance = rect->anchoredPosition().magnitude();
        if (nearest < 0 || distance < best) {  // on equal distances the first
            nearest = item.countID;
            best = distance;
        }
        // Makes the places now on screen the starting point from which moveToItem works.
        item.postion = item.lastpostion = rect->anchoredPosition();  // UpdataPostion
    }
    // With no live item nearest is still -1, which MoveToItemID ignores.
    MoveToItemID(nearest);
}

void FScrollPage::MoveToItemID(int32_t itemCount) {
    if (itemCount < 0 || itemCount >= static_cast<int32_t>(scoll_list_.size())) {
        return;  // no item of that index: no move
    }
    if (move_.running()) {
        StopRoutine(move_);
    }
    move_ = StartRoutine(moveToItem(itemCount));
}

engine::Routine FScrollPage::moveToItem(int32_t id) {
    // The shift that brings the chosen item to zero; the whole list gets the same one, so spacing
    // is kept. An item at 220 gives -220.
    const Vector2 v = Vector2::zero - scoll_list_[static_cast<size_t>(id)].lastpostion;
    for (FScollObject& item : scoll_list_) {
        item.postion += v;
    }
    float elapsed = 0.0f;
    do {
        elapsed += engine::Time::deltaTime();
        const float t = Mathf::Clamp01(elapsed / kMoveSeconds);
        const float u = t - 1.0f;
        // Runs from 0 at t = 0 to 1 at t = 1 and passes the goal on the way: at t = 0.5 it is
        // about 1.088.
        const float e =
            1.0f + u * u * (2.70158f * u + 1.70158f);  // back ease-out, overshoot 1.70158
        for (FScollObject& item : scoll_list_) {
            if (RectTransform* rect = item.rectTransform.get()) {
                // Computed from the fixed start rather than the previous frame, so rounding does
                // not add up.
                rect->set_anchoredPosition(item.lastpostion + v * e);
                sizeUpdata(item);
            }
        }
        SetMaxItemAsLast();
        co_yield engine::Yield::NextFrame();
    } while (elapsed <= kMoveSeconds);
    for (FScollObject& item : scoll_list_) {
        item.lastpostion = item.postion;
    }
    // Reports only a change of centre item; snapping back to the same one is silent.
    if (id != now_item_id_) {
        if (RectTransform* rect = scoll_list_[static_cast<size_t>(id)].rectTransform.get()) {
            if (auto* item = rect->sceneObject()->GetComponent<FScrollItem>()) {
                item->OnScrollPitch();
            }
        }
    }
    now_item_id_ = id;
    co_yield engine::Yield::NextFrame();
}

void FScrollPage::Start() {
    if (IsAutoInit) {
        Init(0);
    }
}

void FScrollPage::OnDestroy() {
    itemInitedCallback = {};
    itemClickCallback = {};
    itemPitchCallback = {};
}

void FScrollPage::LoadFields(const nlohmann::json& fields) {
    using widget_fields::Read;
    widget_fields::CheckObject(fields, kTypeName);
    Read(fields, "IsAutoInit", IsAutoInit);
    Read(fields, "ChildNum", ChildNum);
    Read(fields, "ChildTpl", ChildTpl);
    Read(fields, "MiddleIndexOnInit", MiddleIndexOnInit);
    Read(fields, "Content", Content);
    Read(fields, "CenterAnchorPosition", CenterAnchorPosition);
    Read(fields, "Margin", Margin);
    Read(fields, "ScrollSize", ScrollSize);
    widget_fields::ReadEnum(fields, "SlideType", 2, SlideType);
    Read(fields, "SlideDis", SlideDis);
    Read(fields, "SlideCoefficient", SlideCoefficient);
    Read(fields, "PicthScale", PicthScale);
    Read(fields, "NarrowScale", NarrowScale);
    Read(fields, "IsPitchMod", IsPitchMod);
    Read(fields, "IsFadeMode", IsFadeMode);
    Read(fields, "NormalAlpha", NormalAlpha);
    Read(fields, "PitchAlpha", PitchAlpha);
    Read(fields, "IsSlipMode", IsSlipMode);
    Read(fields, "IsBanItemClick", IsBanItemClick);
}

// Writes the keys LoadFields reads, with the enum as its number; a new field has to be added to
// both.
nlohmann::json FScrollPage::SaveFields() const {
    using widget_fields::Json;
    return {{"IsAutoInit", IsAutoInit},
            {"ChildNum", ChildNum},
            {"ChildTpl", Json(ChildTpl.get())},
            {"MiddleIndexOnInit", MiddleIndexOnInit},
            {"Content", Json(Content.get())},
            {"CenterAnchorPosition", Json(CenterAnchorPosition)},
            {"Margin", Json(Margin)},
            {"ScrollSize", Json(ScrollSize)},
            {"SlideType", static_cast<int32_t>(SlideType)},
            {"SlideDis", SlideDis},
            {"SlideCoefficient", SlideCoefficient},
            {"PicthScale", PicthScale},
            {"NarrowScale", NarrowScale},
            {"IsPitchMod", IsPitchMod},
            {"IsFadeMode", IsFadeMode},
            {"NormalAlpha", NormalAlpha},
            {"PitchAlpha", PitchAlpha},
            {"IsSlipMode", IsSlipMode},
            {"IsBanItemClick", IsBanItemClick}};
}

// Item handling.

void FScrollItem::OnScrollInit(FScrollPage* page, int32_t itemID, RectTransform* rt) {
    scrollPage = engine::HandleOf(page);
    ItemID = itemID;
    rectTF = engine::HandleOf(rt);
    // Called last, so the callback finds the item's page, index and rect already set.
    if (page != nullptr && !page->itemInitedCallback.empty()) {
        page->itemInitedCallback.Invoke(ItemID, rectTF.shared());
    }
}

void FScrollItem::OnScrollClick() {
    // Gives none for an item that was not initialised or whose page is gone; the click is then
    // dropped.
    FScrollPage* page = scrollPage.get();
    if (page != nullptr && !page->itemClickCallback.empty()) {
        page->itemClickCallback.Invoke(ItemID, rectTF.shared());
    }
}

void FScrollItem::OnScrollPitch() {
    FScrollPage* page = scrollPage.get();
    if (page != nullptr && !page->itemPitchCallback.empty()) {
        page->itemPitchCallback.Invoke(ItemID, rectTF.shared());
    }
}

void FScrollItem::OnPointerDown(engine::PointerEventData& eventData) {
    // Forwarded so that a drag can begin on an item as well as on the page itself.
    if (FScrollPage* page = scrollPage.get()) {
        page->Press();
    }
    lastPointer = eventData.position;
}

void FScrollItem::OnPointerUp(engine::PointerEventData& eventData) {
    FScrollPage* page = scrollPage.get();
    if (page == nullptr) {
        return;
    }
    page->Release();
    // A press and release close together count as a click: from (100, 100) to (103, 104) the
    // distance is 5, which is compared with kClickPixels.
    if (Vector2::Distance(lastPointer, eventData.position) <= kClickPixels) {
        OnScrollClick();
        // The flag blocks only the move to the clicked item; the click callback has already run.
        if (!page->IsBanItemClick) {
            page->MoveToItemID(ItemID);
        }
    }
}
