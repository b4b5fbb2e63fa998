// A paged list on an 800 x 600 screen: a 400 x 100 page in the middle with its mask, content
// and pool, and an item template of 100 x 100 (image, group alpha, item component). Records
// are 100 apart, so record i's copy lies at screen x 400 + i x 100 - MaskPos.x while shown.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/ui/LScrollPage.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Scrollbar.h"
#include "tests/ui/UiFixture.h"

namespace paged_test {

using engine::Input;
using engine::RectTransform;
using engine::Vector2;

class PagedListTest : public engine::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        engine::UiToolkit::RegisterComponents();
        LScrollPage::Register();
        MakeEventSystem();
        canvas_ = MakeCanvas();
        auto* pageImage = MakeRect<engine::Image>("List", canvas_->transform(), {400, 100});
        page = pageImage->sceneObject()->AddComponent<LScrollPage>();
        page->IsAutoInit = false;
        RectTransform* mask = MakeRect("Mask", page->transform(), {400, 100});
        content = MakeRect("Content", mask, {0, 0});
        pool = MakeRect("Pool", canvas_->transform(), {0, 0}, {3000, 3000});
        auto* tpl = MakeRect<engine::Image>("Item", canvas_->transform(), {100, 100}, {-3000, 0});
        tpl->sceneObject()->AddComponent<engine::CanvasGroup>();
        tpl->sceneObject()->AddComponent<LScrollItem>();
        tpl->sceneObject()->SetActive(false);
        page->ItemTemplate = engine::HandleOf<engine::Transform>(tpl->transform());
        page->PoolContainer = engine::HandleOf(pool);
        page->Content = engine::HandleOf(content);
        page->MaskRect = engine::HandleOf(mask);
        page->ItemSize = {100, 100};
        page->DataCount = 10;
        page->itemInitedCallback = Recorder("init");
        page->itemRecycleCallback = Recorder("recycle");
        page->itemClickCallback = Recorder("click");
        page->itemPitchCallback = Recorder("pitch");
        page->itemMoveCallback = callbacks::System_Action_float::FromFunctor(
            [this](float p) { progress.push_back(p); }, this);
    }

    LScrollPage::LScrollItemCallback Recorder(std::string what) {
        return LScrollPage::LScrollItemCallback::FromFunctor(
            [this, what](int id, std::shared_ptr<RectTransform> rt) {
                calls.push_back(what + " " + std::to_string(id));
                rects.push_back(rt.get());
            },
            this);
    }
    std::vector<int> Shown() const {
        std::vector<int> ids;
        for (const auto& data : *page->ShowDataList) {
            ids.push_back(data->dataIndex);
        }
        return ids;
    }
    // The records whose anchor lies within the reach of the view point, by brute force.
    std::vector<int> NearByBruteForce() const {
        const int a = page->ScrollType == LScrollType::Horizontal ? 0 : 1;
        const float reach = (page->MaskSize[a] + page->ItemSize[a]) / 2.0f;
        std::vector<int> ids;
        for (const auto& data : *page->ScrollDataList) {
            if ((data->anchorPosition - page->MaskPos).magnitude() <= reach) {
                ids.push_back(data->dataIndex);
            }
        }
        return ids;
    }
    // Frames of `seconds` until the running move has ended.
    void Settle(int frames = 40, float seconds = 0.02f) {
        for (int i = 0; i < frames; ++i) {
            StepFrame(seconds);
        }
    }
    // A finger pressed at `at`, moved by `step` for `frames` frames of `seconds`.
    void Press(Vector2 at, float seconds = 0.02f) {
        finger_ = at;
        Input::BeginTouch(0, at);
        StepFrame(seconds);
    }
    void Move(Vector2 step, int frames, float seconds = 0.02f) {
        for (int i = 0; i < frames; ++i) {
            finger_ += step;
            Input::MoveTouch(0, finger_);
            StepFrame(seconds);
        }
    }
    void Release(float seconds = 0.02f) {
        Input::EndTouch(0);
        StepFrame(seconds);
    }
    int Count(const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }

    engine::Canvas* canvas_ = nullptr;
    LScrollPage* page = nullptr;
    RectTransform* content = nullptr;
    RectTransform* pool = nullptr;
    std::vector<std::string> calls;
    std::vector<RectTransform*> rects;
    std::vector<float> progress;
    Vector2 finger_;
};

}  // namespace paged_test
