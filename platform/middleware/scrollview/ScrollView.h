// The generic scroll view: keeps cells made from a cell template and, for a scroll position
// (a data index, fractional while moving), shows the cells whose window positions fall in
// [0, 1] and places each one. Data entry i sits at CellOffset + (i - position) * CellInterval;
// with Loop the data repeats in both directions (index i shows entry i mod count). Cells are
// reused in a ring, so a cell that stays in the window keeps its entry and is only moved.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Errors.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/middleware/scrollview/ScrollCell.h"
#include "platform/middleware/scrollview/ScrollContext.h"

namespace middleware::scrollview {

namespace detail {
// The remainder in [0, n) for n > 0.
inline int Wrap(int index, int n) {
    const int r = index % n;
    return r < 0 ? r + n : r;
}
// Cells a window can show at once for an interval (at least one, at most kMaxCells).
int CellsForInterval(float interval);
}  // namespace detail

template <class TData, class TContext = ScrollContext>
class ScrollView : public engine::Component {
public:
    using Cell = ScrollCell<TData, TContext>;

    // The cell template (kept inactive) and the node the copies go under (this object's when
    // none).
    engine::Handle<engine::SceneObject> CellPrefab;
    engine::Handle<engine::Transform> CellContainer;

    float currentPosition() const { return current_position_; }
    const std::vector<engine::Handle<Cell>>& cells() const { return cells_; }
    const std::vector<TData>& itemsSource() const { return items_; }
    const std::shared_ptr<TContext>& context() const { return context_; }

    // The position-changed target of a scroll-position controller.
    void UpdatePosition(float position) { UpdatePosition(position, false); }

protected:
    float cellInterval = 0.2f;
    float cellOffset = 0.5f;
    bool loop = false;
    std::vector<TData> items_;
    std::shared_ptr<TContext> context_;

    // Takes the context, copies the view's settings into it and hands it to every cell.
    virtual void SetContext(std::shared_ptr<TContext> context) {
        context_ = std::move(context);
        SyncContext();
        for (const auto& cell : cells_) {
            if (Cell* alive = cell.get()) {
                alive->SetContext(context_);
            }
        }
    }
    void SyncContext() {
        if (context_) {
            context_->CellInterval = cellInterval;
            context_->CellOffset = cellOffset;
            context_->Loop = loop;
        }
    }
    // New data: every visible cell is refreshed.
    void UpdateContents(std::vector<TData> items) {
        items_ = std::move(items);
        Refresh();
    }
    void Refresh() { UpdatePosition(current_position_, true); }

    void UpdatePosition(float position, bool forceRefresh) {
        current_position_ = position;
        const int count = static_cast<int>(items_.size());
        if (!(cellInterval > 0.0f) || !std::isfinite(position)) {
            HideAll();
            return;
        }
        const int slots = detail::CellsForInterval(cellInterval);
        if (count > 0) {
            MakeCells(slots);
        }
        // The first index at or right of the window's start (window position 0).
        const double start = static_cast<double>(position) - cellOffset / cellInterval;
        const double first = std::ceil(start - 1e-6);
        if (!(std::fabs(first) < 1e9)) {
            HideAll();
            return;
        }
        std::vector<bool> used(cells_.size(), false);
        for (int k = 0; k < slots && count > 0; ++k) {
            const int index = static_cast<int>(first) + k;
            const float at = static_cast<float>(
                cellOffset + (index - static_cast<double>(position)) * cellInterval);
            if (at > 1.0f + 1e-6f || (!loop && (index < 0 || index >= count))) {
                continue;
            }
            const int slot = detail::Wrap(index, static_cast<int>(cells_.size()));
            Cell* cell = cells_[slot].get();
            if (cell == nullptr) {
                continue;
            }
            used[slot] = true;
            const int data = loop ? detail::Wrap(index, count) : index;
            const bool changed = forceRefresh || cell->DataIndex != data || !cell->IsVisible();
            cell->DataIndex = data;
            cell->SetVisible(true);
            if (changed) {
                cell->UpdateContent(items_[data]);
            }
            cell->UpdatePosition(at);
        }
        for (size_t slot = 0; slot < cells_.size(); ++slot) {
            if (!used[slot]) {
                if (Cell* cell = cells_[slot].get()) {
                    cell->SetVisible(false);
                }
            }
        }
    }

private:
    void HideAll() {
        for (const auto& cell : cells_) {
            if (Cell* alive = cell.get()) {
                alive->SetVisible(false);
            }
        }
    }

    void MakeCells(int slots) {
        engine::SceneObject* prefab = CellPrefab.get();
        if (prefab == nullptr || static_cast<int>(cells_.size()) >= slots) {
            return;
        }
        engine::Transform* parent = CellContainer.get();
        if (parent == nullptr) {
            parent = transform();
        }
        while (static_cast<int>(cells_.size()) < slots) {
            std::shared_ptr<engine::SceneObject> copy =
                engine::SceneObject::Instantiate(*prefab, parent, false);
            Cell* cell = copy->GetComponent<Cell>();
            if (cell == nullptr) {
                engine::Object::DestroyImmediate(copy.get());
                throw engine::NullReferenceError();
            }
            cell->SetVisible(false);
            cell->SetContext(context_);
            cells_.push_back(engine::HandleOf(cell));
        }
    }

    float current_position_ = 0.0f;
    std::vector<engine::Handle<Cell>> cells_;
};

}  // namespace middleware::scrollview
