/*
 * Lays children out in a grid of equal cells and reports the size that grid needs. The passes
 * depend on their order: the horizontal input comes first, then the horizontal layout sizes the
 * children, then the vertical input can derive rows from the width, and the vertical layout
 * finally places the cells on both axes. The passes share rect_children_ and the constraint, which
 * decides whether columns, rows or neither are fixed. Counts are kept in 64 bits, so the huge
 * count that stands for unlimited cells does not overflow in the rounding division.
 */
#include "platform/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/Errors.h"
#include "platform/ui/JsonFields.h"
#include "platform/ui/RectTransform.h"

namespace engine {
namespace {

// A float count turned into a bounded integer: NaN gives 0, large values saturate.
int64_t ToCount(float value) {
    if (!(value == value)) {
        return 0;
    }
    // The bound lies well inside the int64_t range, since casting a float beyond that range is
    // undefined.
    constexpr float kMax = 1e15f;
    return static_cast<int64_t>(std::clamp(value, -kMax, kMax));
}

// Rounds up for a non-negative a: 7 children in 3 columns give (7 + 2) / 3 = 3 rows, and 0
// children give 0.
int64_t CeilDiv(int64_t a, int64_t b) {
    return b <= 0 ? a : (a + b - 1) / b;
}

}  // namespace

// Like the setters below, marks the layout dirty only on a real change, so setting the same value
// again causes no new layout.
void GridLayoutGroup::set_startCorner(Corner value) {
    if (start_corner_ != value) {
        start_corner_ = value;
        SetDirty();
    }
}
void GridLayoutGroup::set_startAxis(Axis value) {
    if (start_axis_ != value) {
        start_axis_ = value;
        SetDirty();
    }
}
void GridLayoutGroup::set_cellSize(const Vector2& value) {
    if (cell_size_ != value) {
        cell_size_ = value;
        SetDirty();
    }
}
void GridLayoutGroup::set_spacing(const Vector2& value) {
    if (spacing_ != value) {
        spacing_ = value;
        SetDirty();
    }
}
void GridLayoutGroup::set_constraint(Constraint value) {
    if (constraint_ != value) {
        constraint_ = value;
        SetDirty();
    }
}
void GridLayoutGroup::set_constraintCount(int value) {
    // Raised before the comparison, so setting 0 while the count is 1 changes nothing. The count
    // is used as a divisor and must stay positive.
    value = std::max(1, value);
    if (constraint_count_ != value) {
        constraint_count_ = value;
        SetDirty();
    }
}

int64_t GridLayoutGroup::CellsFitting(int axis, float space) const {
    const float step = cell_size_[axis] + spacing_[axis];
    // Cells that take no room would fit without end; the negated test also catches a NaN step.
    if (!(step > 0.0f)) {
        return std::numeric_limits<int32_t>::max();
    }
    const float padding =
        static_cast<float>(axis == 0 ? this->padding().horizontal() : this->padding().vertical());
    // One spacing is added because n cells have only n - 1 gaps: 320 wide without padding, cells
    // of 100 and spacing 10 give 330 / 110 = 3. The 0.001 keeps a rounding error from losing a
    // cell that fits exactly.
    return std::max<int64_t>(1, ToCount(std::floor((space - padding + spacing_[axis] + 0.001f) / step)));
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    const auto count = static_cast<int64_t>(rect_children_.size());
    int64_t minColumns = 0;
    int64_t preferredColumns = 0;
    if (constraint_ == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = constraint_count_;
    } else if (constraint_ == Constraint::FixedRowCount) {
        minColumns = preferredColumns = CeilDiv(count, constraint_count_);
    } else {
        minColumns = 1;
        // Prefers a roughly square grid: 10 children have a root of about 3.16 and so ask for 4
        // columns.
        preferredColumns = ToCount(std::ceil(std::sqrt(static_cast<float>(count))));
    }
    const float padding = static_cast<float>(this->padding().horizontal());
    const float step = cell_size_.x + spacing_.x;
    // Each column brings a spacing, and the one after the last column is taken off: padding 20 and
    // 3 columns of 100 with spacing 10 give 20 + 330 - 10 = 340.
    SetLayoutInputForAxis(padding + step * static_cast<float>(minColumns) - spacing_.x,
                          padding + step * static_cast<float>(preferredColumns) - spacing_.x, -1.0f,
                          0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const auto count = static_cast<int64_t>(rect_children_.size());
    int64_t minRows = 0;
    if (constraint_ == Constraint::FixedColumnCount) {
        minRows = CeilDiv(count, constraint_count_);
    } else if (constraint_ == Constraint::FixedRowCount) {
        minRows = constraint_count_;
    } else {
        // Reads the current width, so the horizontal layout must be settled before this runs.
        // Seven children with room for 3 columns need 3 rows.
        const RectTransform* self = rectTransform();
        const float width = self ? self->rect().width : 0.0f;
        minRows = CeilDiv(count, CellsFitting(0, width));
    }
    const float minSpace = static_cast<float>(padding().vertical()) +
                           (cell_size_.y + spacing_.y) * static_cast<float>(minRows) - spacing_.y;
    SetLayoutInputForAxis(minSpace, minSpace, -1.0f, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() {
    SetCellsAlongAxis(0);
}

void GridLayoutGroup::SetLayoutVertical() {
    SetCellsAlongAxis(1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    const RectTransform* self = rectTransform();
    if (self == nullptr) {
        return;
    }
    // The cells are placed once both axes are known; the horizontal pass only sizes them.
    if (axis == 0) {
        for (RectTransform* child : rect_children_) {
            // With both anchors on the parent's top left corner, sizeDelta is the child's actual
            // size and no longer depends on the parent's.
            child->set_anchorMin(Vector2(0.0f, 1.0f));
            child->set_anchorMax(Vector2(0.0f, 1.0f));
            child->set_sizeDelta(cell_size_);
        }
        return;
    }
    const auto count = static_cast<int64_t>(rect_children_.size());
    // An empty group must stop here: the clamps below would get an upper bound of 0 under a lower
    // bound of 1, which std::clamp does not allow.
    if (count == 0) {
        return;
    }
    int64_t cellCountX = 1;
    int64_t cellCountY = 1;
    if (constraint_ == Constraint::FixedColumnCount) {
        cellCountX = constraint_count_;
        if (count > cellCountX) {
            cellCountY = CeilDiv(count, cellCountX);
        }
    } else if (constraint_ == Constraint::FixedRowCount) {
        cellCountY = constraint_count_;
        if (count > cellCountY) {
            cellCountX = CeilDiv(count, cellCountY);
        }
    } else {
        cellCountX = CellsFitting(0, self->rect().width);
        cellCountY = CellsFitting(1, self->rect().height);
    }
    // The corner's number holds both directions: the remainder says right, the quotient says
    // lower. UpperRight (1) gives 1 and 0, LowerLeft (2) gives 0 and 1.
    const int cornerX = static_cast<int>(start_corner_) % 2;
    const int cornerY = static_cast<int>(start_corner_) / 2;
    int64_t cellsPerMainAxis = 0;
    int64_t actualX = 0;
    int64_t actualY = 0;
    if (start_axis_ == Axis::Horizontal) {
        cellsPerMainAxis = cellCountX;
        // Limits the grid to the cells in use, so that it is aligned by its real size: 2 children
        // with room for 5 columns make a block 2 wide.
        actualX = std::clamp<int64_t>(cellCountX, 1, count);
        actualY = std::clamp<int64_t>(cellCountY, 1, CeilDiv(count, cellsPerMainAxis));
    } else {
        cellsPerMainAxis = cellCountY;
        actualY = std::clamp<int64_t>(cellCountY, 1, count);
        actualX = std::clamp<int64_t>(cellCountX, 1, CeilDiv(count, cellsPerMainAxis));
    }
    const Vector2 required(
        static_cast<float>(actualX) * cell_size_.x + static_cast<float>(actualX - 1) * spacing_.x,
        static_cast<float>(actualY) * cell_size_.y + static_cast<float>(actualY - 1) * spacing_.y);
    const Vector2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
    for (int64_t i = 0; i < count; ++i) {
        int64_t posX = 0;
        int64_t posY = 0;
        if (start_axis_ == Axis::Horizontal) {
            // Fills along the start axis and wraps: with 3 cells per row, child 5 lands in column
            // 2 of row 1.
            posX = i % cellsPerMainAxis;
            posY = i / cellsPerMainAxis;
        } else {
            posX = i / cellsPerMainAxis;
            posY = i % cellsPerMainAxis;
        }
        if (cornerX == 1) {
            // Mirrors the column for a right-hand start corner: in 3 columns, column 2 becomes 3 -
            // 1 - 2 = 0. Rows are mirrored the same way for a lower corner.
            posX = actualX - 1 - posX;
        }
        if (cornerY == 1) {
            posY = actualY - 1 - posY;
        }
        RectTransform* child = rect_children_[static_cast<size_t>(i)];
        SetChildAlongAxis(child, 0, start.x + (cell_size_.x + spacing_.x) * static_cast<float>(posX),
                          cell_size_.x);
        SetChildAlongAxis(child, 1, start.y + (cell_size_.y + spacing_.y) * static_cast<float>(posY),
                          cell_size_.y);
    }
}

void GridLayoutGroup::LoadFields(const nlohmann::json& fields) {
    LoadGroupFields(fields, "GridLayoutGroup");
    ui_detail::ReadEnum(fields, "startCorner", 4, start_corner_);
    ui_detail::ReadEnum(fields, "startAxis", 2, start_axis_);
    ui_detail::ReadVector2(fields, "cellSize", cell_size_);
    ui_detail::ReadVector2(fields, "spacing", spacing_);
    ui_detail::ReadEnum(fields, "constraint", 3, constraint_);
    // Read into a local, so a rejected count never reaches the member. Unlike set_constraintCount,
    // which raises a low value to 1, loading throws.
    int count = constraint_count_;
    if (ui_detail::ReadInt(fields, "constraintCount", count)) {
        if (count < 1) {
            throw ArgumentError("field \"constraintCount\" must be at least 1");
        }
        constraint_count_ = count;
    }
    // The fields were written directly, past the setters, so the group is marked dirty here once
    // for all of them.
    SetDirty();
}

nlohmann::json GridLayoutGroup::SaveFields() const {
    nlohmann::json fields = nlohmann::json::object();
    SaveGroupFields(fields);
    fields["startCorner"] = static_cast<int>(start_corner_);
    fields["startAxis"] = static_cast<int>(start_axis_);
    fields["cellSize"] = ui_detail::Json(cell_size_);
    fields["spacing"] = ui_detail::Json(spacing_);
    fields["constraint"] = static_cast<int>(constraint_);
    fields["constraintCount"] = constraint_count_;
    return fields;
}

}  // namespace engine
