// The 2D prediction manager: a list of items whose bodies a prediction records, steps by hand
// and puts back, all inside one call on the main thread. The entry component adds it to its own
// object; the first instance to wake is the registered one.
#pragma once

#include <vector>

#include "host/shell/physics2d/Physics2DCallbacks.h"
#include "host/shell/physics2d/Physics2DItem.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Vector2.h"

class Physics2DMgr : public engine::Component {
public:
    static Physics2DMgr* Inst() { return _inst; }

    void Awake() override;
    void OnDestroy() override;

    // Appends the item; an item may be in the list more than once.
    void AddSimulateItem(Physics2DItem* item);
    // Removes the item's first occurrence, if any.
    void RemoveSimulateItem(Physics2DItem* item);

    // Switches the world to stepping by script, records every item (last to first), calls
    // preOrder, then `times` times runs the world forward by `duration` in whole fixed steps and
    // calls callback, restores every item (last to first) and switches back to fixed-update
    // stepping. A failure anywhere still restores the items recorded in this call and switches
    // back before it goes on (see the source for the order).
    void DoPrediction(float duration, int times, const Physics2DAction& preOrder,
                      const Physics2DAction& callback);
    // initPos + v0 t + g t^2 / 2 with the world's gravity, in single precision.
    engine::Vector2 SimplePosPrediction(const engine::Vector2& initPos, const engine::Vector2& v0,
                                        float elapseTime) const;
    // Whole fixed steps while `duration` holds one; the remainder is dropped. Throws
    // ArgumentError for a duration that fixed steps cannot use up (infinite or so large that a
    // step no longer lowers it).
    void Physics2DUpdate(float duration);

    const std::vector<engine::Handle<Physics2DItem>>& items() const { return _items; }

private:
    static inline Physics2DMgr* _inst = nullptr;
    std::vector<engine::Handle<Physics2DItem>> _items;
};
