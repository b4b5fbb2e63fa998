-- The runtime's start script, read through the script-file reader when the host starts the
-- scripts: opens the framework's script libraries and makes the event objects that the
-- per-frame looper raises.
local event = require("luaruntime.event")
require("luaruntime.coroutine")

Event = event
UpdateBeat = event.New("UpdateBeat")
LateUpdateBeat = event.New("LateUpdateBeat")
FixedUpdateBeat = event.New("FixedUpdateBeat")
