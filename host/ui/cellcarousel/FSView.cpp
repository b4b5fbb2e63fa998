/*
 * Connects a scroll-position controller to the base scroll view and sends cell presses back to it.
 * Positions flow from the controller through the callback set in Awake into UpdatePosition;
 * presses flow from a cell through the shared context into OnPressedCell, which asks the
 * controller to scroll. The demonstration scene at the end shows the order of use: context, then
 * count, then selection. The controller reference must be alive by Awake, which otherwise throws.
 */
#include "host/ui/cellcarousel/FSView.h"

#include <vector>

#include "host/ui/WidgetFields.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"

using middleware::scrollview::MovementType;
using middleware::scrollview::ScrollPositionController;

void FSView::Register() {
    engine::ComponentRegistry::Register<FSView>(kTypeName);
}

ScrollPositionController& FSView::Controller() const {
    // Looked up on each use, so a controller destroyed later raises the error instead of being
    // followed.
    ScrollPositionController* controller = scrollPositionController.get();
    if (controller == nullptr) {
        throw engine::NullReferenceError();
    }
    return *controller;
}

void FSView::Awake() {
    // The controller may outlive the view: it holds the view weakly.
    std::weak_ptr<engine::Object> self = weak_from_this();
    Controller().OnUpdatePosition(ScrollPositionController::PositionChanged::FromFunctor(
        [self](float position) {
            auto view = std::static_pointer_cast<FSView>(self.lock());
            if (view && !view->IsDestroyed()) {
                view->UpdatePosition(position);
            }
        },
        this));
    ScrollView::Awake();
}

void FSView::SetContext(std::shared_ptr<FSContext> newContext) {
    if (newContext) {
        // Cells (and through them the context) may outlive the view.
        std::weak_ptr<engine::Object> self = weak_from_this();
        // Replaces whatever handler the context had for presses; its other callbacks stay as the
        // screen set them.
        newContext->OnPressedCell = engine::Callback<void(FSCell*)>::FromFunctor(
            [self](FSCell* cell) {
                auto view = std::static_pointer_cast<FSView>(self.lock());
                if (view && !view->IsDestroyed()) {
                    view->OnPressedCell(cell);
                }
            },
            this);
    }
    ScrollView::SetContext(std::move(newContext));
}

void FSView::SetTotalCount(int count) {
    // Tested before the cast below, where a negative count would turn into an enormous vector
    // size.
    if (count < 0) {
        throw engine::ArgumentError("the cell count must not be negative");
    }
    Controller().SetDataCount(count);
    // The records are empty, so only the vector's length matters; it must equal the count given to
    // the controller.
    UpdateContents(std::vector<FSCellDto>(static_cast<size_t>(count)));
}

void FSView::SetSelectedIndex(int selectedIndex, float duration) {
    Controller().ScrollTo(selectedIndex, duration);
}

void FSView::Clear() {
    items_.clear();
}

void FSView::OnPressedCell(FSCell* cell) {
    if (cell != nullptr) {
        // DataIndex is read at the moment of the press, so a reused cell scrolls to the entry it
        // stands for now.
        Controller().ScrollTo(cell->DataIndex, kPressedScrollSeconds);
    }
}

void FSView::set_Loop(bool value) {
    loop = value;
    // The context is synced before the refresh, here and in the next two setters, because cells
    // judge their selection by the context's values and not the view's.
    SyncContext();
    Refresh();
    // A looped list has no ends to stop at, hence unrestricted movement; otherwise the elastic
    // mode pulls the list back at its ends.
    Controller().movementType = value ? MovementType::Unrestricted : MovementType::Elastic;
}

void FSView::set_CellInterval(float value) {
    cellInterval = value;
    SyncContext();
    Refresh();
}

void FSView::set_CellOffset(float value) {
    cellOffset = value;
    SyncContext();
    Refresh();
}

void FSView::LoadFields(const nlohmann::json& fields) {
    using namespace widget_fields;
    if (!CheckObject(fields, kTypeName)) {
        return;
    }
    // Members are written directly: set_Loop would need the controller, which is only read last.
    Read(fields, "Loop", loop);
    Read(fields, "CellInterval", cellInterval);
    Read(fields, "CellOffset", cellOffset);
    Read(fields, "CellPrefab", CellPrefab);
    Read(fields, "CellContainer", CellContainer);
    Read(fields, "scrollPositionController", scrollPositionController);
}

nlohmann::json FSView::SaveFields() const {
    return {{"Loop", loop}, {"CellInterval", cellInterval}, {"CellOffset", cellOffset}};
}

void FSScene::Register() {
    engine::ComponentRegistry::Register<FSScene>(kTypeName);
}

void FSScene::Start() {
    // Shared, because the OnUpdate functor goes on using the list after Start has returned.
    auto numbers = std::make_shared<std::vector<int>>();
    for (int i = 0; i < 20; ++i) {
        numbers->push_back(i);
    }
    auto context = std::make_shared<FSContext>();
    // The demonstration only looks its number up; a screen would show it.
    context->OnUpdate = engine::Callback<void(FSCell*)>::FromFunctor(
        [numbers](FSCell* cell) { (void)numbers->at(static_cast<size_t>(cell->DataIndex)); }, this);
    context->OnRemove = engine::Callback<void(FSCell*)>::FromFunctor([](FSCell*) {}, this);
    FSView* view = scrollView.get();
    if (view == nullptr) {
        throw engine::NullReferenceError();
    }
    view->SetContext(context);
    // Must not exceed the twenty numbers above: at() throws for a DataIndex of 20.
    view->SetTotalCount(20);
    view->SetSelectedIndex(10, 0.0f);
}

void FSScene::LoadFields(const nlohmann::json& fields) {
    if (!widget_fields::CheckObject(fields, kTypeName)) {
        return;
    }
    widget_fields::Read(fields, "scrollView", scrollView);
}
