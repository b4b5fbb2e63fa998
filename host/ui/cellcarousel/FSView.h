// The cell carousel's view over the scroll-view package: a data list of empty records, a
// context shared with the cells, and the package's scroll-position controller, whose position
// changes place the cells. A pressed cell scrolls into place in 0.4 seconds.
#pragma once

#include <memory>

#include "host/ui/cellcarousel/FSCell.h"
#include "host/ui/cellcarousel/FSContext.h"
#include "platform/core/Object.h"
#include "platform/middleware/scrollview/ScrollPositionController.h"
#include "platform/middleware/scrollview/ScrollView.h"

class FSView : public middleware::scrollview::ScrollView<FSCellDto, FSContext> {
public:
    static constexpr const char* kTypeName = "FSView";
    static void Register();
    static constexpr float kPressedScrollSeconds = 0.4f;

    engine::Handle<middleware::scrollview::ScrollPositionController> scrollPositionController;

    // Wires the controller's position changes to the cell placement; a missing controller
    // raises the missing-object error (as do the calls below that need it).
    void Awake() override;

    void SetContext(std::shared_ptr<FSContext> context) override;
    // ArgumentError for a negative count.
    void SetTotalCount(int count);
    void SetSelectedIndex(int selectedIndex, float duration);
    // An empty data list; the cells stay as they are until the next refresh.
    void Clear();
    void OnPressedCell(FSCell* cell);

    bool Loop() const { return loop; }
    void set_Loop(bool value);
    float CellInterval() const { return cellInterval; }
    void set_CellInterval(float value);
    float CellOffset() const { return cellOffset; }
    void set_CellOffset(float value);

    // {"Loop", "CellInterval", "CellOffset", "CellPrefab" (reference to the cell template),
    // "CellContainer" (reference), "scrollPositionController" (reference)}, optional.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    middleware::scrollview::ScrollPositionController& Controller() const;
};

// The demonstration: 20 numbered cells, scrolled to index 10 at once when it starts.
class FSScene : public engine::Component {
public:
    static constexpr const char* kTypeName = "FSScene";
    static void Register();

    engine::Handle<FSView> scrollView;

    void Start() override;

    // {"scrollView": reference}, optional.
    void LoadFields(const nlohmann::json& fields) override;
};
