-- The script-side three-component vector: a plain table {x, y, z} whose metatable is Vector3.
-- Host values of the engine's 3D vector arrive as these tables and are read back from them.
-- Equality holds within 1e-5, as on the host.
local sqrt, acos, deg = math.sqrt, math.acos, math.deg
local max, min = math.max, math.min
local rawget, rawset, setmetatable, type = rawget, rawset, setmetatable, type
local format = string.format

local Vector3 = {}
local properties = {}  -- computed fields of a vector: v.magnitude, v.normalized, ...
local statics = {}     -- computed fields of the type: Vector3.zero, ...

local function new(x, y, z)
  return setmetatable({x = x or 0, y = y or 0, z = z or 0}, Vector3)
end

Vector3.__index = function(v, key)
  local member = rawget(Vector3, key)
  if member ~= nil then return member end
  local property = properties[key]
  if property ~= nil then return property(v) end
  return nil
end

function Vector3.New(x, y, z) return new(x, y, z) end
function Vector3:Set(x, y, z) self.x, self.y, self.z = x or 0, y or 0, z or 0; return self end
function Vector3:Get() return self.x, self.y, self.z end
function Vector3:Clone() return new(self.x, self.y, self.z) end

function Vector3.Dot(a, b) return a.x * b.x + a.y * b.y + a.z * b.z end
function Vector3.Cross(a, b)
  return new(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x)
end
function Vector3.SqrMagnitude(v) return v.x * v.x + v.y * v.y + v.z * v.z end
function Vector3.Magnitude(v) return sqrt(v.x * v.x + v.y * v.y + v.z * v.z) end
function Vector3.Distance(a, b)
  local dx, dy, dz = a.x - b.x, a.y - b.y, a.z - b.z
  return sqrt(dx * dx + dy * dy + dz * dz)
end
-- A copy of unit length; vectors shorter than 1e-5 give zero.
function Vector3.Normalize(v)
  local length = Vector3.Magnitude(v)
  if length > 1e-5 then return new(v.x / length, v.y / length, v.z / length) end
  return new(0, 0, 0)
end
-- In place; returns the vector.
function Vector3:SetNormalize()
  local unit = Vector3.Normalize(self)
  self.x, self.y, self.z = unit.x, unit.y, unit.z
  return self
end
function Vector3.Scale(a, b) return new(a.x * b.x, a.y * b.y, a.z * b.z) end
function Vector3.Max(a, b) return new(max(a.x, b.x), max(a.y, b.y), max(a.z, b.z)) end
function Vector3.Min(a, b) return new(min(a.x, b.x), min(a.y, b.y), min(a.z, b.z)) end
function Vector3.LerpUnclamped(a, b, t)
  return new(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t)
end
function Vector3.Lerp(a, b, t)
  t = t < 0 and 0 or (t > 1 and 1 or t)
  return Vector3.LerpUnclamped(a, b, t)
end
-- Angle in degrees between two directions.
function Vector3.Angle(from, to)
  local denominator = sqrt(Vector3.SqrMagnitude(from) * Vector3.SqrMagnitude(to))
  if denominator < 1e-15 then return 0 end
  local cosine = Vector3.Dot(from, to) / denominator
  cosine = cosine < -1 and -1 or (cosine > 1 and 1 or cosine)
  return deg(acos(cosine))
end
function Vector3.ClampMagnitude(v, maxLength)
  local sqr = Vector3.SqrMagnitude(v)
  if sqr > maxLength * maxLength then
    local f = maxLength / sqrt(sqr)
    return new(v.x * f, v.y * f, v.z * f)
  end
  return new(v.x, v.y, v.z)
end
function Vector3.MoveTowards(current, target, maxDistanceDelta)
  local dx, dy, dz = target.x - current.x, target.y - current.y, target.z - current.z
  local sqr = dx * dx + dy * dy + dz * dz
  if sqr == 0 or (maxDistanceDelta >= 0 and sqr <= maxDistanceDelta * maxDistanceDelta) then
    return new(target.x, target.y, target.z)
  end
  local f = maxDistanceDelta / sqrt(sqr)
  return new(current.x + dx * f, current.y + dy * f, current.z + dz * f)
end
function Vector3.Project(v, normal)
  local sqr = Vector3.SqrMagnitude(normal)
  if sqr < 1e-15 then return new(0, 0, 0) end
  local f = Vector3.Dot(v, normal) / sqr
  return new(normal.x * f, normal.y * f, normal.z * f)
end

function properties.magnitude(v) return Vector3.Magnitude(v) end
function properties.sqrMagnitude(v) return Vector3.SqrMagnitude(v) end
function properties.normalized(v) return Vector3.Normalize(v) end

function statics.zero() return new(0, 0, 0) end
function statics.one() return new(1, 1, 1) end
function statics.up() return new(0, 1, 0) end
function statics.down() return new(0, -1, 0) end
function statics.left() return new(-1, 0, 0) end
function statics.right() return new(1, 0, 0) end
function statics.forward() return new(0, 0, 1) end
function statics.back() return new(0, 0, -1) end

Vector3.__add = function(a, b) return new(a.x + b.x, a.y + b.y, a.z + b.z) end
Vector3.__sub = function(a, b) return new(a.x - b.x, a.y - b.y, a.z - b.z) end
Vector3.__mul = function(a, b)
  if type(a) == "number" then return new(b.x * a, b.y * a, b.z * a) end
  if type(b) == "number" then return new(a.x * b, a.y * b, a.z * b) end
  return Vector3.Scale(a, b)
end
Vector3.__div = function(v, d) return new(v.x / d, v.y / d, v.z / d) end
Vector3.__unm = function(v) return new(-v.x, -v.y, -v.z) end
Vector3.__eq = function(a, b)
  local dx, dy, dz = a.x - b.x, a.y - b.y, a.z - b.z
  return dx * dx + dy * dy + dz * dz < 9.99999944e-11
end
Vector3.__tostring = function(v) return format("(%.2f, %.2f, %.2f)", v.x, v.y, v.z) end

setmetatable(Vector3, {
  __index = function(_, key)
    local static = statics[key]
    if static ~= nil then return static() end
    return nil
  end,
  __call = function(_, x, y, z) return new(x, y, z) end,
})

return Vector3
