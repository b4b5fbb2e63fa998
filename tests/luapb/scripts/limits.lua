-- 64-bit limits: "#" texts encode exactly; decoding gives numbers, which round beyond 2^53.
local pb = require "pb"
local checks = require "checks"

assert(pb.load(SCHEMA))

local written = pb.encode("sample.Everything", {
  i64 = "#9223372036854775807",
  u64 = "#0xFFFFFFFFFFFFFFFF",
  sf64 = "#-9223372036854775808",
})
checks.bytes(written, LIMITS, "limits from texts")

local decoded = pb.decode("sample.Everything", LIMITS)
checks.equal(decoded.i64, 2 ^ 63, "int64 max as a number")
checks.equal(decoded.u64, 2 ^ 64, "uint64 max as a number")
checks.equal(decoded.sf64, -2 ^ 63, "sfixed64 min as a number")

-- The smallest int64 is exact as a number too.
checks.bytes(pb.encode("sample.Everything", { sf64 = -2 ^ 63, i64 = "9223372036854775807",
  u64 = "18446744073709551615" }), LIMITS, "limits from numbers and plain texts")
