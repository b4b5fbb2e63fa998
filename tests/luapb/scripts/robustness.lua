-- Every prefix and every one-byte corruption of a real message decodes or raises a script error;
-- nothing else may happen.
local pb = require "pb"

assert(pb.load(SCHEMA))

local errors = 0
for n = 0, #SAMPLE - 1 do
  local ok, result = pcall(pb.decode, "sample.Everything", SAMPLE:sub(1, n))
  if not ok then
    assert(type(result) == "string" and result:find("malformed or truncated"), result)
    errors = errors + 1
  end
end
assert(errors > 0, "no prefix failed")

for i = 1, #SAMPLE do
  for _, byte in ipairs({ 0, 0x7f, 0x80, 0xff }) do
    local corrupted = SAMPLE:sub(1, i - 1) .. string.char(byte) .. SAMPLE:sub(i + 1)
    local ok, result = pcall(pb.decode, "sample.Everything", corrupted)
    if ok then
      -- Whatever decoded encodes again, or (a 64-bit value rounded past its range) raises.
      local encoded, err = pcall(pb.encode, "sample.Everything", result)
      assert(encoded or type(err) == "string")
    end
  end
end
