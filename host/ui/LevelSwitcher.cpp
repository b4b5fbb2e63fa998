/*
 * Lays out level entries along a vertical scroll view and snaps the view to one of them. Start
 * builds a table of entry centres, measured upwards from the content's bottom, and the other steps
 * work from that table. Drag end and switchToLevel only choose a target and set snapping; Update
 * then moves the view there over several frames, and a new drag cancels it. Entry height must be
 * set before Start, because the centres are computed once.
 */
#include "host/ui/LevelSwitcher.h"

#include <cmath>

#include "host/ui/WidgetFields.h"
#include "platform/core/Mathf.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

void LevelSwitcher::Start() {
    buildSwitcher();
}

void LevelSwitcher::buildSwitcher() {
    scrollRect = engine::HandleOf(sceneObject()->GetComponent<engine::ScrollRect>());
    engine::ScrollRect& scroll = widget_fields::Require(scrollRect);
    engine::RectTransform* content = scroll.content();
    episodeCount = content != nullptr ? content->childCount() : 0;
    contentHeight = episodeHeight * static_cast<float>(episodeCount);
    anchorPointYs.assign(static_cast<size_t>(episodeCount), 0.0f);
    episodes.assign(static_cast<size_t>(episodeCount), {});
    for (int32_t i = 0; i < episodeCount; ++i) {
        // With a height of 100, five entries get centres 50, 150, 250, 350 and 450.
        anchorPointYs[static_cast<size_t>(i)] = (static_cast<float>(i) + 0.5f) * episodeHeight;
        episodes[static_cast<size_t>(i)] =
            engine::HandleOf(content->GetChild(episodeCount - 1 - i));
    }
    // The canvases are brought up to date first, so that the position read next reflects the
    // current layout.
    engine::Canvas::ForceUpdateCanvases();
    UpdateEpisodes(scroll.normalizedPosition());
}

float LevelSwitcher::yToPosY(float y) const {
    // The position runs from the first centre to the last, not over the full height: with five
    // entries of 100, y = 250 gives (250 - 50) / 400 = 0.5. A single entry has no span and gives
    // 0.
    const float span = contentHeight - episodeHeight;
    return span != 0.0f ? (y - episodeHeight / 2.0f) / span : 0.0f;
}

float LevelSwitcher::posYToY(float posY) const {
    return episodeHeight / 2.0f + (contentHeight - episodeHeight) * posY;
}

void LevelSwitcher::UpdateEpisodes(engine::Vector2 pos) {
    const float h = episodeHeight;
    const float v = viewHeight(pos.y);
    for (size_t i = 0; i < episodes.size() && i < anchorPointYs.size(); ++i) {
        engine::Transform* entry = episodes[i].get();
        if (entry == nullptr) {
            continue;
        }
        const float y = anchorPointYs[i];
        const float t = v - y;
        // With height 100, offsetY 300 and the view at 250, the entry at 150 has c = 1/3: it moves
        // up by 33.3, grows to 1.33 and has alpha 0. The entry at 350 has c = -1/3: it moves down
        // by 33.3, shrinks to 0.67 and stays opaque.
        const float c = t / (3.0f * h);
        engine::Vector3 local = entry->localPosition();
        local.y = y + c * std::fabs(c) * offsetY;
        entry->set_localPosition(local);
        const float s = std::max(c + 1.0f, 0.0f);
        entry->set_localScale({s, s, 1.0f});
        if (auto* renderer = entry->sceneObject()->GetComponent<engine::CanvasRenderer>()) {
            float alpha = 1.0f;
            if (c > 0.0f) {
                alpha = h == 0.0f ? 0.0f : engine::Mathf::Clamp01((h - t) / h);
            }
            renderer->SetAlpha(alpha);
        }
    }
}

void LevelSwitcher::switchToLevel(int32_t level) {
    if (level < 0 || level >= static_cast<int32_t>(anchorPointYs.size())) {
        return;
    }
    snapping = true;
    // currentLevel changes here without an event, so a later drag that ends on this same level
    // reports nothing.
    currentLevel = targetIndex = level;
    targetPosY = yToPosY(anchorPointYs[static_cast<size_t>(level)]);
}

void LevelSwitcher::OnDrag(engine::PointerEventData& eventData) {
    (void)eventData;
    snapping = false;
}

void LevelSwitcher::OnEndDrag(engine::PointerEventData& eventData) {
    (void)eventData;
    engine::ScrollRect* scroll = scrollRect.get();
    if (scroll == nullptr || anchorPointYs.empty()) {
        return;  // no entry to snap to
    }
    snapping = true;
    const float v = viewHeight(scroll->verticalNormalizedPosition());
    int32_t nearest = 0;
    for (size_t i = 1; i < anchorPointYs.size(); ++i) {
        if (std::fabs(anchorPointYs[i] - v) <
            std::fabs(anchorPointYs[static_cast<size_t>(nearest)] - v)) {
            nearest = static_cast<int32_t>(i);  // on equal distances the lower index stays
        }
    }
    targetIndex = nearest;
    targetPosY = yToPosY(anchorPointYs[static_cast<size_t>(nearest)]);
    if (targetIndex != currentLevel) {
        currentLevel = targetIndex;
        // The local copy keeps the event alive during Invoke, even if a listener replaces
        // onLevelChanged.
        const auto event = onLevelChanged;
        if (event) {
            event->Invoke(targetIndex);
        }
    }
}

void LevelSwitcher::Update() {
    engine::ScrollRect* scroll = scrollRect.get();
    if (!snapping || scroll == nullptr) {
        return;
    }
    const float p = scroll->verticalNormalizedPosition();
    if (std::fabs(p - targetPosY) < 0.001f) {
        snapping = false;
    }
    // Each call covers 60% of the remaining distance: from 0 to a target of 0.5 the view goes to
    // 0.3, 0.42, 0.468. The step also runs in the call that clears snapping.
    scroll->set_verticalNormalizedPosition(p + (targetPosY - p) * 0.6f);
}

void LevelSwitcher::LoadFields(const nlohmann::json& fields) {
    widget_fields::CheckObject(fields, kTypeName);
    widget_fields::Read(fields, "episodeHeight", episodeHeight);
    widget_fields::Read(fields, "offsetY", offsetY);
}

nlohmann::json LevelSwitcher::SaveFields() const {
    return {{"episodeHeight", episodeHeight}, {"offsetY", offsetY}};
}
