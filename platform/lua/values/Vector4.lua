-- The script-side four-component vector: a plain table {x, y, z, w} whose metatable is Vector4.
-- Equality holds within 1e-5, as on the host.
local sqrt = math.sqrt
local rawget, setmetatable, type = rawget, setmetatable, type
local format = string.format

local Vector4 = {}
local properties = {}
local statics = {}

local function new(x, y, z, w)
  return setmetatable({x = x or 0, y = y or 0, z = z or 0, w = w or 0}, Vector4)
end

Vector4.__index = function(v, key)
  local member = rawget(Vector4, key)
  if member ~= nil then return member end
  local property = properties[key]
  if property ~= nil then return property(v) end
  return nil
end

function Vector4.New(x, y, z, w) return new(x, y, z, w) end
function Vector4:Set(x, y, z, w)
  self.x, self.y, self.z, self.w = x or 0, y or 0, z or 0, w or 0
  return self
end
function Vector4:Get() return self.x, self.y, self.z, self.w end
function Vector4:Clone() return new(self.x, self.y, self.z, self.w) end
function Vector4.Dot(a, b) return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w end
function Vector4.SqrMagnitude(v) return Vector4.Dot(v, v) end
function Vector4.Magnitude(v) return sqrt(Vector4.Dot(v, v)) end
function Vector4.Normalize(v)
  local length = Vector4.Magnitude(v)
  if length > 1e-5 then return new(v.x / length, v.y / length, v.z / length, v.w / length) end
  return new(0, 0, 0, 0)
end
function Vector4.Scale(a, b) return new(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w) end
function Vector4.LerpUnclamped(a, b, t)
  return new(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
             a.w + (b.w - a.w) * t)
end
function Vector4.Lerp(a, b, t)
  t = t < 0 and 0 or (t > 1 and 1 or t)
  return Vector4.LerpUnclamped(a, b, t)
end

function properties.magnitude(v) return Vector4.Magnitude(v) end
function properties.sqrMagnitude(v) return Vector4.SqrMagnitude(v) end
function properties.normalized(v) return Vector4.Normalize(v) end

function statics.zero() return new(0, 0, 0, 0) end
function statics.one() return new(1, 1, 1, 1) end

Vector4.__add = function(a, b) return new(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w) end
Vector4.__sub = function(a, b) return new(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w) end
Vector4.__mul = function(a, b)
  if type(a) == "number" then return new(b.x * a, b.y * a, b.z * a, b.w * a) end
  if type(b) == "number" then return new(a.x * b, a.y * b, a.z * b, a.w * b) end
  return Vector4.Scale(a, b)
end
Vector4.__div = function(v, d) return new(v.x / d, v.y / d, v.z / d, v.w / d) end
Vector4.__unm = function(v) return new(-v.x, -v.y, -v.z, -v.w) end
Vector4.__eq = function(a, b)
  local dx, dy, dz, dw = a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w
  return dx * dx + dy * dy + dz * dz + dw * dw < 9.99999944e-11
end
Vector4.__tostring = function(v) return format("(%.2f, %.2f, %.2f, %.2f)", v.x, v.y, v.z, v.w) end

setmetatable(Vector4, {
  __index = function(_, key)
    local static = statics[key]
    if static ~= nil then return static() end
    return nil
  end,
  __call = function(_, x, y, z, w) return new(x, y, z, w) end,
})

return Vector4
