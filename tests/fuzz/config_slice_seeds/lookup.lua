local function index(list, ...)
  local out = { ... }
  for n, entry in ipairs(list) do out[entry.id] = n end
  return out, select('#', ...)
end
local names = { "a", "b", "c" }
lookup = { ids = index({ { id = "x" }, { id = "y" } }, 1, 2, 3), names = names, empty = {},
           text = names[1] .. names[2] .. #names, flag = not names[4] }
while #names < 6 do names[#names + 1] = tostring(#names) end
repeat lookup.n = (lookup.n or 0) + 1 until lookup.n >= 3
