// Enters the registry pass and the creator registry's start-up in the program's table of entry
// points, under the names the script host calls at start-up.
#pragma once

void RegisterScriptApiEntryPoints();
