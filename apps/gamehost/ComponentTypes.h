// The one list of component types the program can create by name (scenes, prefabs, scripts),
// and of the systems the platform's services put into the frame loop.
#pragma once

namespace gamehost {

void RegisterComponentTypes();
void InstallFrameSystems();

}  // namespace gamehost
