// The one list of component types the program can create by name (scenes, prefabs, scripts).
#pragma once

namespace gamehost {

void RegisterComponentTypes();

}  // namespace gamehost
