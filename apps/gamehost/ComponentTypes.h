// The one list of component types the program can create by name (scenes, prefabs, scripts),
// the simulated Java classes of the Android side, and the systems the platform's services put
// into the frame loop.
#pragma once

namespace gamehost {

void RegisterComponentTypes();
void RegisterJavaClasses();
void InstallFrameSystems();

}  // namespace gamehost
