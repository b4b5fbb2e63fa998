// A horizontal layout group that spreads its active children evenly over its width: the room
// left beside them is divided into (count + 1) equal gaps, one between each pair and one at each
// end, where the child alignment places it. Recalculated by every layout rebuild.
#pragma once

#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

class AutoSpacingHLayout : public engine::HorizontalLayoutGroup {
public:
    static constexpr const char* kTypeName = "AutoSpacingHLayout";
    // Registers the component type for scenes and templates (the group's own fields).
    static void Register();

    void CalculateLayoutInputHorizontal() override;
};
