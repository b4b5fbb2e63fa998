// A virtualised list on an 800 x 600 screen: a view of 300 x 500 in the middle carrying the
// LScrollRect, its content (centred anchors, pivot at the top) with a vertical group or a grid,
// and an inactive item template of 300 x `itemHeight` with a layout element. The item callbacks
// write "init", "update i" and "return i" to `calls`; every refresh of the items is bracketed by
// "[" and "]".
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "host/ui/LScrollBar.h"
#include "host/ui/LScrollRect.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "tests/ui/UiFixture.h"

namespace scroll_test {

using engine::Input;
using engine::RectTransform;
using engine::SceneObject;
using engine::Vector2;

// Brackets each refresh of the items in the call log and checks its size.
class RecordingScrollRect : public LScrollRect {
public:
    std::vector<std::string>* calls = nullptr;
    int refreshes = 0;
    int largestStep = 0;  // the most records added or removed at one end in one refresh

protected:
    bool UpdateItems(const Box& view, const Box& content) override {
        const int start = startIndex();
        const int end = endIndex();
        calls->push_back("[");
        const bool changed = LScrollRect::UpdateItems(view, content);
        calls->push_back("]");
        ++refreshes;
        largestStep = std::max({largestStep, std::abs(startIndex() - start), std::abs(endIndex() - end)});
        return changed;
    }
};

class ScrollListTest : public engine::testing::UiTest {
protected:
    enum class Layout { List, Grid3 };

    void Build(Layout layout, float itemHeight = 100.0f, float spacing = 10.0f) {
        engine::UiToolkit::RegisterComponents();
        MakeEventSystem();
        canvas_ = MakeCanvas();
        auto* image = MakeRect<engine::Image>("List", canvas_->transform(), {300, 500});
        list = image->sceneObject()->AddComponent<RecordingScrollRect>();
        list->calls = &calls;
        content = MakeRect("Content", list->transform(), {300, 0}, {}, {0.5f, 0.5f}, {0.5f, 0.5f},
                           {0.5f, 1.0f});
        if (layout == Layout::List) {
            auto* group = content->sceneObject()->AddComponent<engine::VerticalLayoutGroup>();
            group->set_spacing(spacing);
            group->set_childControlHeight(false);
            group->set_childForceExpandHeight(false);
            group->set_childControlWidth(false);
            group->set_childForceExpandWidth(false);
        } else {
            grid = content->sceneObject()->AddComponent<engine::GridLayoutGroup>();
            grid->set_cellSize({100, itemHeight});
            grid->set_spacing({0, spacing});
            grid->set_constraint(engine::GridLayoutGroup::Constraint::FixedColumnCount);
            grid->set_constraintCount(3);
        }
        RectTransform* tpl = MakeRect("Item", canvas_->transform(),
                                      {layout == Layout::List ? 300.0f : 100.0f, itemHeight});
        tpl->sceneObject()->AddComponent<engine::LayoutElement>();
        tpl->sceneObject()->SetActive(false);
        templateItem = tpl->sceneObject();
        list->templateItem = engine::HandleOf(templateItem);
        list->set_content(content);
        list->set_horizontal(false);
        list->onInitItem = LScrollRect::InitItem::FromFunctor(
            [this](std::shared_ptr<SceneObject>) { calls.push_back("init"); }, this);
        list->onUpdateItem = LScrollRect::UpdateItem::FromFunctor(
            [this](int i, std::shared_ptr<SceneObject> go) {
                calls.push_back("update " + std::to_string(i));
                updated.push_back(go.get());
            },
            this);
        list->onReturnItem = LScrollRect::RemoveItem::FromFunctor(
            [this](int i, std::shared_ptr<SceneObject>) {
                calls.push_back("return " + std::to_string(i));
            },
            this);
    }

    // Starts the list (its first frame) and forgets the calls so far.
    void Start() {
        StepFrame(0.02f);
        ASSERT_TRUE(list->isStart);
        calls.clear();
        updated.clear();
    }

    // The records of the shown copies, by their names.
    std::vector<int> ShownRecords() const {
        std::vector<int> records;
        for (SceneObject* go : list->shownItems()) {
            records.push_back(go ? std::stoi(go->name()) : -2);
        }
        return records;
    }
    int Count(const std::string& prefix) const {
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
            return c.rfind(prefix, 0) == 0;
        }));
    }

    engine::Canvas* canvas_ = nullptr;
    RecordingScrollRect* list = nullptr;
    RectTransform* content = nullptr;
    engine::GridLayoutGroup* grid = nullptr;
    SceneObject* templateItem = nullptr;
    std::vector<std::string> calls;
    std::vector<SceneObject*> updated;
};

}  // namespace scroll_test
