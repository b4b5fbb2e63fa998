-- Assertions shared by the "pb" module test scripts; a failure names what differed.
local checks = {}

function checks.equal(actual, expected, what)
  if actual ~= expected then
    error(string.format("%s: expected %s (%s), got %s (%s)", what, tostring(expected),
      type(expected), tostring(actual), type(actual)), 2)
  end
end

-- Deep comparison of plain tables; returns nil or the path of the first difference.
local function difference(a, b, path)
  if type(a) ~= "table" or type(b) ~= "table" then
    if a ~= b then
      return string.format("%s: %s ~= %s", path, tostring(a), tostring(b))
    end
    return nil
  end
  for k, v in pairs(a) do
    local d = difference(v, b[k], path .. "." .. tostring(k))
    if d then return d end
  end
  for k, v in pairs(b) do
    if a[k] == nil then
      return string.format("%s.%s: missing, expected %s", path, tostring(k), tostring(v))
    end
  end
  return nil
end

function checks.same(actual, expected, what)
  local d = difference(actual, expected, what)
  if d then error(d, 2) end
end

function checks.hex(bytes)
  return (bytes:gsub(".", function(c) return string.format("%02x", c:byte()) end))
end

function checks.bytes(actual, expected, what)
  if actual ~= expected then
    error(string.format("%s: bytes differ\n  got      %s\n  expected %s", what,
      checks.hex(actual), checks.hex(expected)), 2)
  end
end

return checks
