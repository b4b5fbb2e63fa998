// Unattended answers for the program's --auto-confirm: a component on an object that outlives
// scene loads presses the confirm button of the update screen's dialog, of the start-up
// preference panels and of the gateway chooser (its entry chosen as shown) once each is shown, as
// a user would, and prints the dialog's text or the panel's name with the answer. It also prints
// the update screen's progress line whenever it changes, so an unattended run shows how far the
// update got. Main thread.
#pragma once

#include <set>
#include <string>

#include "platform/core/Component.h"

namespace gamehost {

class AutoConfirm : public engine::Component {
public:
    static constexpr const char* kTypeName = "AutoConfirm";
    static void Register();
    // Creates the object that carries the component and keeps it across scene loads.
    static void Install();

    void Update() override;

private:
    void PrintProgress();
    void ConfirmDialog();
    void ConfirmPanels();

    bool dialogAnswered_ = false;
    std::set<int32_t> answeredPanels_;
    std::string lastProgress_;
};

}  // namespace gamehost
