-- The script-side colour: a plain table {r, g, b, a} of floats whose metatable is Color.
-- Equality holds within the vector tolerance, as on the host.
local rawget, setmetatable, type = rawget, setmetatable, type
local format = string.format

local Color = {}
local properties = {}
local statics = {}

local function new(r, g, b, a)
  return setmetatable({r = r or 0, g = g or 0, b = b or 0, a = a or 1}, Color)
end

Color.__index = function(c, key)
  local member = rawget(Color, key)
  if member ~= nil then return member end
  local property = properties[key]
  if property ~= nil then return property(c) end
  return nil
end

-- New(r, g, b [, a]); alpha defaults to 1.
function Color.New(r, g, b, a) return new(r, g, b, a) end
function Color:Set(r, g, b, a) self.r, self.g, self.b, self.a = r or 0, g or 0, b or 0, a or 1; return self end
function Color:Get() return self.r, self.g, self.b, self.a end
function Color:Clone() return new(self.r, self.g, self.b, self.a) end
function Color.LerpUnclamped(x, y, t)
  return new(x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
             x.a + (y.a - x.a) * t)
end
function Color.Lerp(x, y, t)
  t = t < 0 and 0 or (t > 1 and 1 or t)
  return Color.LerpUnclamped(x, y, t)
end

function properties.grayscale(c) return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b end

function statics.red() return new(1, 0, 0, 1) end
function statics.green() return new(0, 1, 0, 1) end
function statics.blue() return new(0, 0, 1, 1) end
function statics.white() return new(1, 1, 1, 1) end
function statics.black() return new(0, 0, 0, 1) end
function statics.yellow() return new(1, 0.921568632, 0.0156862754, 1) end
function statics.cyan() return new(0, 1, 1, 1) end
function statics.magenta() return new(1, 0, 1, 1) end
function statics.gray() return new(0.5, 0.5, 0.5, 1) end
function statics.clear() return new(0, 0, 0, 0) end

Color.__add = function(x, y) return new(x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a) end
Color.__sub = function(x, y) return new(x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a) end
Color.__mul = function(x, y)
  if type(x) == "number" then return new(y.r * x, y.g * x, y.b * x, y.a * x) end
  if type(y) == "number" then return new(x.r * y, x.g * y, x.b * y, x.a * y) end
  return new(x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a)
end
Color.__div = function(c, d) return new(c.r / d, c.g / d, c.b / d, c.a / d) end
Color.__eq = function(x, y)
  local dr, dg, db, da = x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a
  return dr * dr + dg * dg + db * db + da * da < 9.99999944e-11
end
Color.__tostring = function(c) return format("RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a) end

setmetatable(Color, {
  __index = function(_, key)
    local static = statics[key]
    if static ~= nil then return static() end
    return nil
  end,
  __call = function(_, r, g, b, a) return new(r, g, b, a) end,
})

return Color
