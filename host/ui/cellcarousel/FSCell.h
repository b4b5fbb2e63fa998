// A cell of the cell carousel: its animation clip is sampled at the cell's window position
// (state "scroll" at that normalised time, speed 0), and a cell whose position lies within a
// fifth of the cell interval of the cell offset becomes the context's selection. Pressing its
// button asks the view to scroll it into place.
#pragma once

#include <memory>

#include "host/ui/cellcarousel/FSContext.h"
#include "platform/core/Object.h"
#include "platform/middleware/scrollview/ScrollCell.h"
#include "platform/render/Animator.h"
#include "platform/ui/Button.h"

class FSCell : public middleware::scrollview::ScrollCell<FSCellDto, FSContext> {
public:
    static constexpr const char* kTypeName = "FSCell";
    static void Register();

    engine::Handle<engine::Animator> animator;
    engine::Handle<engine::Button> button;
    int32_t scrollTriggerHash = engine::Animator::StringToHash("scroll");
    std::shared_ptr<FSContext> context;

    // Fills its parent, sits at window position 0 and listens to its button.
    void Start() override;

    void SetContext(std::shared_ptr<FSContext> context) override;
    void UpdateContent(const FSCellDto& data) override;
    // A missing animator raises the missing-object error.
    void UpdatePosition(float position) override;
    void SetVisible(bool visible) override;
    void OnPressedCell();

    // {"animator", "button"}: references, optional.
    void LoadFields(const nlohmann::json& fields) override;
};
