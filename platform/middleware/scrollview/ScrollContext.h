// The scroll view's shared settings, handed to every cell: the distance between neighbouring
// cells and the window position of the current one (both in window units, 0..1), and whether
// the data repeats. Views derive their own contexts from it.
#pragma once

namespace middleware::scrollview {

class ScrollContext {
public:
    virtual ~ScrollContext() = default;

    float CellInterval = 0.2f;
    float CellOffset = 0.5f;
    bool Loop = false;
};

}  // namespace middleware::scrollview
