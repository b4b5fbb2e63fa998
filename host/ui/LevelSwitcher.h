// A level selector over a vertical scroll view: every child of the content is a level entry
// (the last child is entry 0) whose offset, scale and alpha follow the scroll position; after a
// drag the view snaps to the nearest entry and reports a changed level. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Callback.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Vector2.h"
#include "platform/ui/EventHandlers.h"

namespace engine {
class ScrollRect;
class Transform;
}  // namespace engine

class LevelSwitcher : public engine::Component,
                      public engine::IDragHandler,
                      public engine::IEndDragHandler {
public:
    static constexpr const char* kTypeName = "LevelSwitcher";
    class LevelChangedEvent : public engine::Event<void(int32_t)> {};

    engine::Handle<engine::ScrollRect> scrollRect;
    int32_t episodeCount = 0;
    float contentHeight = 0.0f;
    std::vector<float> anchorPointYs;
    std::vector<engine::Handle<engine::Transform>> episodes;
    float episodeHeight = 0.0f;  // H
    float offsetY = 300.0f;
    std::shared_ptr<LevelChangedEvent> onLevelChanged = std::make_shared<LevelChangedEvent>();
    int32_t currentLevel = 0;
    bool snapping = false;
    float targetPosY = 0.0f;
    int32_t targetIndex = 0;

    // A level that is no entry index does nothing.
    void switchToLevel(int32_t level);
    void UpdateEpisodes(engine::Vector2 pos);
    // 0 when there is no height between the first and last entry's centres.
    float yToPosY(float y) const;
    float posYToY(float posY) const;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

    void Start() override;
    void Update() override;

    // {"episodeHeight", "offsetY"}
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    void buildSwitcher();
    float viewHeight(float posY) const { return posYToY(posY); }
};
