-- The script-side two-component vector: a plain table {x, y} whose metatable is Vector2.
-- Equality holds within 1e-5, as on the host.
local sqrt, acos, deg = math.sqrt, math.acos, math.deg
local max, min = math.max, math.min
local rawget, setmetatable, type = rawget, setmetatable, type
local format = string.format

local Vector2 = {}
local properties = {}
local statics = {}

local function new(x, y) return setmetatable({x = x or 0, y = y or 0}, Vector2) end

Vector2.__index = function(v, key)
  local member = rawget(Vector2, key)
  if member ~= nil then return member end
  local property = properties[key]
  if property ~= nil then return property(v) end
  return nil
end

function Vector2.New(x, y) return new(x, y) end
function Vector2:Set(x, y) self.x, self.y = x or 0, y or 0; return self end
function Vector2:Get() return self.x, self.y end
function Vector2:Clone() return new(self.x, self.y) end
function Vector2.Dot(a, b) return a.x * b.x + a.y * b.y end
function Vector2.SqrMagnitude(v) return v.x * v.x + v.y * v.y end
function Vector2.Magnitude(v) return sqrt(v.x * v.x + v.y * v.y) end
function Vector2.Distance(a, b)
  local dx, dy = a.x - b.x, a.y - b.y
  return sqrt(dx * dx + dy * dy)
end
function Vector2.Normalize(v)
  local length = Vector2.Magnitude(v)
  if length > 1e-5 then return new(v.x / length, v.y / length) end
  return new(0, 0)
end
function Vector2:SetNormalize()
  local unit = Vector2.Normalize(self)
  self.x, self.y = unit.x, unit.y
  return self
end
function Vector2.Scale(a, b) return new(a.x * b.x, a.y * b.y) end
function Vector2.Max(a, b) return new(max(a.x, b.x), max(a.y, b.y)) end
function Vector2.Min(a, b) return new(min(a.x, b.x), min(a.y, b.y)) end
function Vector2.LerpUnclamped(a, b, t) return new(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t) end
function Vector2.Lerp(a, b, t)
  t = t < 0 and 0 or (t > 1 and 1 or t)
  return Vector2.LerpUnclamped(a, b, t)
end
function Vector2.Angle(from, to)
  local denominator = sqrt(Vector2.SqrMagnitude(from) * Vector2.SqrMagnitude(to))
  if denominator < 1e-15 then return 0 end
  local cosine = Vector2.Dot(from, to) / denominator
  cosine = cosine < -1 and -1 or (cosine > 1 and 1 or cosine)
  return deg(acos(cosine))
end

function properties.magnitude(v) return Vector2.Magnitude(v) end
function properties.sqrMagnitude(v) return Vector2.SqrMagnitude(v) end
function properties.normalized(v) return Vector2.Normalize(v) end

function statics.zero() return new(0, 0) end
function statics.one() return new(1, 1) end
function statics.up() return new(0, 1) end
function statics.down() return new(0, -1) end
function statics.left() return new(-1, 0) end
function statics.right() return new(1, 0) end

Vector2.__add = function(a, b) return new(a.x + b.x, a.y + b.y) end
Vector2.__sub = function(a, b) return new(a.x - b.x, a.y - b.y) end
Vector2.__mul = function(a, b)
  if type(a) == "number" then return new(b.x * a, b.y * a) end
  if type(b) == "number" then return new(a.x * b, a.y * b) end
  return Vector2.Scale(a, b)
end
Vector2.__div = function(v, d) return new(v.x / d, v.y / d) end
Vector2.__unm = function(v) return new(-v.x, -v.y) end
Vector2.__eq = function(a, b)
  local dx, dy = a.x - b.x, a.y - b.y
  return dx * dx + dy * dy < 9.99999944e-11
end
Vector2.__tostring = function(v) return format("(%.2f, %.2f)", v.x, v.y) end

setmetatable(Vector2, {
  __index = function(_, key)
    local static = statics[key]
    if static ~= nil then return static() end
    return nil
  end,
  __call = function(_, x, y) return new(x, y) end,
})

return Vector2
