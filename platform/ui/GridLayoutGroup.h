// A layout group that places its children in cells of one size: filled from a start corner along
// a start axis, with a flexible column and row count (as many as fit the rect) or a fixed count
// of columns or rows (at least 1).
#pragma once

#include "platform/ui/LayoutGroup.h"

namespace engine {

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    Corner startCorner() const { return start_corner_; }
    void set_startCorner(Corner value);
    Axis startAxis() const { return start_axis_; }
    void set_startAxis(Axis value);
    const Vector2& cellSize() const { return cell_size_; }
    void set_cellSize(const Vector2& value);
    const Vector2& spacing() const { return spacing_; }
    void set_spacing(const Vector2& value);
    Constraint constraint() const { return constraint_; }
    void set_constraint(Constraint value);
    int constraintCount() const { return constraint_count_; }
    // Below 1 counts as 1.
    void set_constraintCount(int value);

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

    // {"padding", "childAlignment", "startCorner": 0..3, "startAxis": 0..1, "cellSize": [x, y],
    //  "spacing": [x, y], "constraint": 0..2, "constraintCount" (at least 1)}
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    void SetCellsAlongAxis(int axis);
    // How many cells fit across `space` on the axis (at least 1).
    int64_t CellsFitting(int axis, float space) const;

    Corner start_corner_ = Corner::UpperLeft;
    Axis start_axis_ = Axis::Horizontal;
    Vector2 cell_size_{100.0f, 100.0f};
    Vector2 spacing_;
    Constraint constraint_ = Constraint::Flexible;
    int constraint_count_ = 2;
};

}  // namespace engine
