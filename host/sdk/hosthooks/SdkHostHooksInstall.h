// Joins the account SDK managers to the script host and the gateway settings: fills
// SdkHostHooks with calls through LuaScriptMgr's instance (absent: nothing happens) and
// NetConst.getwayType. The entry component calls it when it wakes.
#pragma once

void InstallSdkHostHooks();
// Empties the hooks again (tests).
void ClearSdkHostHooks();
