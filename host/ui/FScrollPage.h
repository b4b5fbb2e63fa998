// The paged item view: a fixed number of item copies on one axis around a centre item, moved
// together by a finger drag (unless in slip mode), gliding after release, one item brought to
// the centre with a back ease-out of 0.35 s; items scale (and optionally fade) by their distance
// from the centre. Every copy stays a child of `Content`; scripts fill them through the init
// callback. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "host/callbacks/CallbackTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/ui/EventHandlers.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

enum class FSlideType : int32_t { Horizontal = 0, Vertical = 1 };

// The page's record of one item.
class FScollObject {
public:
    FScollObject(engine::Handle<engine::RectTransform> rt, int32_t countid, engine::Vector2 pos,
                 engine::Vector2 lpos);

    engine::Handle<engine::RectTransform> rectTransform;
    int32_t countID;              // child index and list position
    engine::Vector2 postion;      // where the item rests when the running move ends
    engine::Vector2 lastpostion;  // where it rested when the move began
};

class FScrollPage : public engine::Component,
                    public engine::IPointerDownHandler,
                    public engine::IPointerUpHandler,
                    public engine::IPointerExitHandler {
public:
    using FScrollItemCallback = callbacks::FScrollPage_FScrollItemCallback;
    static constexpr const char* kTypeName = "FScrollPage";
    static constexpr float kMoveSeconds = 0.35f;
    // Registers the page and its item for scenes and templates.
    static void Register();

    bool IsAutoInit = true;
    int32_t ChildNum = 0;
    engine::Handle<engine::Transform> ChildTpl;
    int32_t MiddleIndexOnInit = 0;
    engine::Handle<engine::RectTransform> Content;
    engine::Vector3 CenterAnchorPosition;
    engine::Vector2 Margin;
    engine::Vector2 ScrollSize;
    FSlideType SlideType = FSlideType::Horizontal;
    float SlideDis = 60.0f;
    float SlideCoefficient = 0.0f;
    float PicthScale = 0.0f;
    float NarrowScale = 0.0f;
    bool IsPitchMod = true;
    bool IsFadeMode = false;
    float NormalAlpha = 1.0f;
    float PitchAlpha = 1.0f;
    bool IsSlipMode = true;
    bool IsBanItemClick = false;
    FScrollItemCallback itemInitedCallback;
    FScrollItemCallback itemClickCallback;
    FScrollItemCallback itemPitchCallback;

    void Init(int32_t defultID);
    void MoveToItemID(int32_t itemCount);
    void SetMaxItemAsLast();
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;

    // The press and release of the page, also reached through its items.
    void Press();
    void Release();
    bool isScroll() const { return is_scroll_; }
    int32_t NowItemID() const { return now_item_id_; }
    const std::vector<FScollObject>& ScollList() const { return scoll_list_; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Every field above that a template sets, by its name; references as {"$ref": ...}.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    float step() const;
    void sizeUpdata(FScollObject& item);
    void MoveScrollItem(engine::Vector2 delta);
    engine::Routine moveBack();
    engine::Routine moveToItem(int32_t id);

    std::vector<FScollObject> scoll_list_;
    bool is_scroll_ = false;
    engine::Vector2 move_vector_;
    engine::Vector2 mouse_vector_;
    int32_t now_item_id_ = 0;
    engine::RoutineHandle move_;
};

// The component on each item copy.
class FScrollItem : public engine::Component,
                    public engine::IPointerDownHandler,
                    public engine::IPointerUpHandler {
public:
    static constexpr const char* kTypeName = "FScrollItem";
    static constexpr float kClickPixels = 2.0f;

    engine::Handle<FScrollPage> scrollPage;
    int32_t ItemID = 0;
    engine::Vector2 lastPointer;
    engine::Handle<engine::RectTransform> rectTF;

    void OnScrollInit(FScrollPage* page, int32_t itemID, engine::RectTransform* rt);
    void OnScrollClick();
    virtual void OnScrollPitch();
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
};
