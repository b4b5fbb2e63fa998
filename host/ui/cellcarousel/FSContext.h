// The cell carousel's data record and shared context: the callbacks a screen sets to fill and
// drop cells and to hear of selection changes, and the selected data index (-1 for none).
#pragma once

#include "platform/core/Callback.h"
#include "platform/middleware/scrollview/ScrollContext.h"

class FSCell;

// The per-cell data record; it carries nothing.
struct FSCellDto {};

class FSContext : public middleware::scrollview::ScrollContext {
public:
    engine::Callback<void(FSCell* cell)> OnUpdate;  // a cell's content must be refreshed
    engine::Callback<void(FSCell* cell)> OnRemove;  // a cell was hidden
    engine::Callback<void()> OnSelectedChange;
    engine::Callback<void(FSCell* cell)> OnPressedCell;  // set by the view
    int32_t SelectedIndex = -1;
};
