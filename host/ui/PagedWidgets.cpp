/*
 * Gathers the registration of six widget types in one call, to be made before scenes or templates
 * that use them are loaded.
 */
#include "host/ui/PagedWidgets.h"

#include "host/ui/FScrollPage.h"
#include "host/ui/HScrollSnap.h"
#include "host/ui/HorizontalScrollSnap.h"
#include "host/ui/LScrollBar.h"
#include "host/ui/LScrollPage.h"
#include "host/ui/LevelSwitcher.h"
#include "platform/core/ComponentRegistry.h"

namespace paged_widgets {

void RegisterComponents() {
    LScrollBar::Register();
    LScrollPage::Register();
    FScrollPage::Register();
    // These types go to the registry directly, each under its own kTypeName.
    engine::ComponentRegistry::Register<HorizontalScrollSnap>(HorizontalScrollSnap::kTypeName);
    engine::ComponentRegistry::Register<LevelSwitcher>(LevelSwitcher::kTypeName);
    engine::ComponentRegistry::Register<HScrollSnap>(HScrollSnap::kTypeName);
}

}  // namespace paged_widgets
