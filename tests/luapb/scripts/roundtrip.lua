-- A message written by protoc decodes to the expected table, the table encodes to protoc's bytes,
-- and decoding what we encode gives the table back.
local pb = require "pb"
local checks = require "checks"

assert(pb.load(SCHEMA))

local expected = {
  i32 = -42,
  i64 = -9007199254740991,
  u32 = 4000000000,
  u64 = 9007199254740992,
  s32 = -7,
  s64 = -1234567890123,
  f32 = 3000000000,
  f64 = 1099511627776,
  sf32 = -2000000000,
  sf64 = -281474976710656,
  fl = 1.5,
  db = -0.125,
  flag = true,
  name = "h\195\169llo",
  blob = "\0\1\255bytes",
  color = "GREEN",
  origin = { x = 3, y = -4 },
  path = { { x = 1 }, { x = 2, y = 20 } },
  counts = { 1, 300, -1 },
  tags = { "a", "", "c" },
  palette = { "BLUE", "RED" },
  scores = { alice = 10 },
  places = { [5000000000] = { x = 9 } },
  child = { name = "inner", child = { i32 = 1 } },
  word = "picked",
  stamps = { 1, -1, 4294967296 },
  kind = "FANCY",
}

local decoded = pb.decode("sample.Everything", SAMPLE)
checks.same(decoded, expected, "decoded")

checks.bytes(pb.encode("sample.Everything", expected), SAMPLE, "encoded")
checks.bytes(pb.encode(".sample.Everything", decoded), SAMPLE, "re-encoded")

-- Enums and 64-bit integers may also be written as numbers and "#" texts.
local variant = pb.decode("sample.Everything", SAMPLE)
variant.color = 1
variant.i64 = "#-9007199254740991"
variant.u64 = "#0x20000000000000"
variant.palette = { 2, "RED" }
variant.kind = 2
checks.bytes(pb.encode("sample.Everything", variant), SAMPLE, "numbers for enums, texts for int64")

-- Decoding into a table merges: lists grow, nested tables are filled in place.
local target = { tags = { "first" }, origin = { keep = true }, extra = 1 }
local same = pb.decode("sample.Everything", SAMPLE, target)
checks.equal(same, target, "decode returns the table it was given")
checks.same(target.tags, { "first", "a", "", "c" }, "appended list")
checks.same(target.origin, { keep = true, x = 3, y = -4 }, "merged message")
checks.equal(target.extra, 1, "untouched key")

-- An empty message and absent fields: nothing is set, defaults stay in pb.defaults.
checks.same(pb.decode("sample.Everything", ""), {}, "empty message")
checks.same(pb.decode("sample.Everything"), {}, "no bytes")
checks.equal(pb.encode("sample.Everything", {}), "", "empty table")

-- proto2 enums are closed: an unlisted number is written as given, and read back only as an
-- unknown field, so it is absent from the table.
checks.bytes(pb.encode("sample.Everything", { color = 7 }), "\128\1\7", "unlisted enum number")
checks.same(pb.decode("sample.Everything", "\128\1\7"), {}, "unlisted enum number decoded")

-- Map entries may leave out their key or value: the field's zero value or an empty table stands in.
checks.same(pb.decode("sample.Everything", "\186\1\2\8\5"), { places = { [5] = {} } },
  "map entry without its value")
checks.same(pb.decode("sample.Everything", "\178\1\2\16\3"), { scores = { [""] = 3 } },
  "map entry without its key")
