-- The script-side rotation: a plain table {x, y, z, w} whose metatable is Quaternion. Euler
-- angles are in degrees and applied Z first, then X, then Y, as on the host.
local sqrt, sin, cos, acos, asin, atan2 = math.sqrt, math.sin, math.cos, math.acos, math.asin, math.atan2
local abs, min, floor, rad, deg = math.abs, math.min, math.floor, math.rad, math.deg
local rawget, setmetatable, type, getmetatable = rawget, setmetatable, type, getmetatable
local format = string.format
local Vector3 = Vector3

local Quaternion = {}
local properties = {}
local statics = {}

local function new(x, y, z, w)
  return setmetatable({x = x or 0, y = y or 0, z = z or 0, w = w or 0}, Quaternion)
end

local function mul(a, b)
  return new(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
             a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
             a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
             a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z)
end

-- Angle wrapped into [0, 360).
local function wrap(degrees)
  local wrapped = degrees - floor(degrees / 360) * 360
  if wrapped >= 360 or wrapped < 0 then return 0 end
  return wrapped
end

Quaternion.__index = function(q, key)
  local member = rawget(Quaternion, key)
  if member ~= nil then return member end
  local property = properties[key]
  if property ~= nil then return property(q) end
  return nil
end

function Quaternion.New(x, y, z, w) return new(x, y, z, w) end
function Quaternion:Set(x, y, z, w)
  self.x, self.y, self.z, self.w = x or 0, y or 0, z or 0, w or 0
  return self
end
function Quaternion:Get() return self.x, self.y, self.z, self.w end
function Quaternion:Clone() return new(self.x, self.y, self.z, self.w) end
function Quaternion.Dot(a, b) return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w end

-- Euler(x, y, z) or Euler(vector).
function Quaternion.Euler(x, y, z)
  if type(x) == "table" then x, y, z = x.x, x.y, x.z end
  local hx, hy, hz = rad(x) * 0.5, rad(y) * 0.5, rad(z) * 0.5
  local qx = new(sin(hx), 0, 0, cos(hx))
  local qy = new(0, sin(hy), 0, cos(hy))
  local qz = new(0, 0, sin(hz), cos(hz))
  return mul(mul(qy, qx), qz)
end

function Quaternion.Normalize(q)
  local length = sqrt(Quaternion.Dot(q, q))
  if length < 1.401298e-45 then return new(0, 0, 0, 1) end
  return new(q.x / length, q.y / length, q.z / length, q.w / length)
end

function Quaternion.AngleAxis(angle, axis)
  local unit = Vector3.Normalize(axis)
  if Vector3.SqrMagnitude(unit) == 0 then return new(0, 0, 0, 1) end
  local half = rad(angle) * 0.5
  local s = sin(half)
  return new(unit.x * s, unit.y * s, unit.z * s, cos(half))
end

function Quaternion.Inverse(q)
  local norm = Quaternion.Dot(q, q)
  if norm < 1.401298e-45 then return new(0, 0, 0, 1) end
  return new(-q.x / norm, -q.y / norm, -q.z / norm, q.w / norm)
end

-- Angle in degrees between two rotations.
function Quaternion.Angle(a, b)
  local dot = min(abs(Quaternion.Dot(a, b)), 1)
  if dot > 0.999999 then return 0 end
  return deg(acos(dot) * 2)
end

function Quaternion.LerpUnclamped(a, b, t)
  local sign = Quaternion.Dot(a, b) < 0 and -1 or 1
  local wa, wb = 1 - t, t * sign
  return Quaternion.Normalize(new(a.x * wa + b.x * wb, a.y * wa + b.y * wb,
                                  a.z * wa + b.z * wb, a.w * wa + b.w * wb))
end
function Quaternion.Lerp(a, b, t)
  t = t < 0 and 0 or (t > 1 and 1 or t)
  return Quaternion.LerpUnclamped(a, b, t)
end

function Quaternion.SlerpUnclamped(a, b, t)
  local to, cosine = b, Quaternion.Dot(a, b)
  if cosine < 0 then
    cosine = -cosine
    to = new(-b.x, -b.y, -b.z, -b.w)
  end
  if cosine > 0.9995 then return Quaternion.LerpUnclamped(a, to, t) end
  local theta = acos(cosine)
  local sinTheta = sin(theta)
  local wa, wb = sin((1 - t) * theta) / sinTheta, sin(t * theta) / sinTheta
  return Quaternion.Normalize(new(a.x * wa + to.x * wb, a.y * wa + to.y * wb,
                                  a.z * wa + to.z * wb, a.w * wa + to.w * wb))
end
function Quaternion.Slerp(a, b, t)
  t = t < 0 and 0 or (t > 1 and 1 or t)
  return Quaternion.SlerpUnclamped(a, b, t)
end

-- Rotates a point or direction.
function Quaternion.MulVec3(q, point)
  local x, y, z = q.x * 2, q.y * 2, q.z * 2
  local xx, yy, zz = q.x * x, q.y * y, q.z * z
  local xy, xz, yz = q.x * y, q.x * z, q.y * z
  local wx, wy, wz = q.w * x, q.w * y, q.w * z
  return Vector3.New((1 - (yy + zz)) * point.x + (xy - wz) * point.y + (xz + wy) * point.z,
                     (xy + wz) * point.x + (1 - (xx + zz)) * point.y + (yz - wx) * point.z,
                     (xz - wy) * point.x + (yz + wx) * point.y + (1 - (xx + yy)) * point.z)
end

-- Euler angles in degrees, each in [0, 360).
function properties.eulerAngles(q)
  q = Quaternion.Normalize(q)
  local r02 = 2 * (q.x * q.z + q.w * q.y)
  local r12 = 2 * (q.y * q.z - q.w * q.x)
  local r22 = 1 - 2 * (q.x * q.x + q.y * q.y)
  local r10 = 2 * (q.x * q.y + q.w * q.z)
  local r11 = 1 - 2 * (q.x * q.x + q.z * q.z)
  local r00 = 1 - 2 * (q.y * q.y + q.z * q.z)
  local r20 = 2 * (q.x * q.z - q.w * q.y)
  local sinX = -r12
  sinX = sinX < -1 and -1 or (sinX > 1 and 1 or sinX)
  local ax, ay, az = asin(sinX), 0, 0
  if abs(sinX) < 0.99999 then
    ay, az = atan2(r02, r22), atan2(r10, r11)
  else
    ay = atan2(-r20, r00)
  end
  return Vector3.New(wrap(deg(ax)), wrap(deg(ay)), wrap(deg(az)))
end
function properties.normalized(q) return Quaternion.Normalize(q) end

function statics.identity() return new(0, 0, 0, 1) end

Quaternion.__mul = function(a, b)
  if getmetatable(b) == Quaternion then return mul(a, b) end
  return Quaternion.MulVec3(a, b)
end
Quaternion.__eq = function(a, b) return Quaternion.Dot(a, b) > 0.999999 end
Quaternion.__unm = function(q) return new(-q.x, -q.y, -q.z, -q.w) end
Quaternion.__tostring = function(q) return format("(%.5f, %.5f, %.5f, %.5f)", q.x, q.y, q.z, q.w) end

setmetatable(Quaternion, {
  __index = function(_, key)
    local static = statics[key]
    if static ~= nil then return static() end
    return nil
  end,
  __call = function(_, x, y, z, w) return new(x, y, z, w) end,
})

return Quaternion
