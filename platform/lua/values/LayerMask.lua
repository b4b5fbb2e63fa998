-- The script-side layer mask: a plain table {value} (a 32-bit mask of layers) whose metatable is
-- LayerMask. Host members that take a layer mask accept a plain number as well.
local setmetatable, format = setmetatable, string.format

local LayerMask = {}
LayerMask.__index = LayerMask

local function new(value) return setmetatable({value = value or 0}, LayerMask) end

function LayerMask.New(value) return new(value) end
function LayerMask:Get() return self.value end
LayerMask.__eq = function(a, b) return a.value == b.value end
LayerMask.__tostring = function(m) return format("LayerMask(%d)", m.value) end

setmetatable(LayerMask, {__call = function(_, value) return new(value) end})

return LayerMask
