// Registration of the paged lists, the paged view, their scroll bar and the snap scrollers as
// component types for scenes and templates.
#pragma once

namespace paged_widgets {

void RegisterComponents();

}  // namespace paged_widgets
