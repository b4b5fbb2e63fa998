-- What pb tells about loaded types, and how load and clear change it.
local pb = require "pb"
local checks = require "checks"

local ok, position = pb.load(SCHEMA)
checks.equal(ok, true, "load")
checks.equal(position, #SCHEMA + 1, "load position")

-- pb.type, with and without the leading dot.
local name, basename, kind = pb.type("sample.Everything")
checks.same({ name, basename, kind }, { ".sample.Everything", "Everything", "message" }, "type")
checks.same({ pb.type(".sample.Color") }, { ".sample.Color", "Color", "enum" }, "enum type")
checks.same({ pb.type("sample.Everything.Kind") }, { ".sample.Everything.Kind", "Kind", "enum" },
  "nested enum")
checks.same({ pb.type("sample.Everything.ScoresEntry") },
  { ".sample.Everything.ScoresEntry", "ScoresEntry", "map" }, "map entry")
checks.equal(pb.type("sample.Nothing"), nil, "unknown type")

-- pb.types lists every type once.
local seen = {}
for full, base, what in pb.types() do
  assert(not seen[full], "listed twice: " .. full)
  seen[full] = what
end
checks.same(seen, {
  [".sample.Color"] = "enum",
  [".sample.Point"] = "message",
  [".sample.Everything"] = "message",
  [".sample.Everything.Kind"] = "enum",
  [".sample.Everything.ScoresEntry"] = "map",
  [".sample.Everything.PlacesEntry"] = "map",
}, "types")

-- pb.field by name and by number; pb.fields in declaration order.
checks.same({ pb.field("sample.Everything", "level") }, { "level", 27, "int32", 7, "optional" },
  "field with default")
checks.same({ pb.field("sample.Everything", 17) }, { "origin", 17, ".sample.Point", nil, "optional" },
  "field by number")
checks.same({ pb.field("sample.Everything", "counts") }, { "counts", 19, "int32", nil, "packed" },
  "packed field")
checks.same({ pb.field("sample.Everything", "shade") },
  { "shade", 29, ".sample.Color", "BLUE", "optional" }, "enum default")
checks.same({ pb.field("sample.Point", "x") }, { "x", 1, "int32", nil, "required" }, "required")
checks.same({ pb.field("sample.Everything", "word") },
  { "word", 25, "string", nil, "optional", "choice" }, "oneof member")
checks.equal(pb.field("sample.Everything", "nothing"), nil, "unknown field")
checks.equal(pb.field("sample.Everything", 99), nil, "unknown number")

local names = {}
for fname, number, ftype, default, label in pb.fields("sample.Point") do
  names[#names + 1] = fname .. "=" .. number .. ":" .. ftype .. ":" .. label
end
checks.same(names, { "x=1:int32:required", "y=2:int32:optional" }, "fields")
local values = {}
for vname, number in pb.fields("sample.Color") do
  values[#values + 1] = vname .. "=" .. number
end
checks.same(values, { "RED=0", "GREEN=1", "BLUE=2" }, "enum values")

-- pb.enum both ways.
checks.equal(pb.enum("sample.Color", "BLUE"), 2, "enum by name")
checks.equal(pb.enum("sample.Color", 1), "GREEN", "enum by number")
checks.equal(pb.enum("sample.Color", 7), nil, "unknown value")
checks.equal(pb.enum("sample.Color", "PURPLE"), nil, "unknown name")
checks.equal(pb.enum("sample.Nothing", 1), nil, "unknown enum")

-- pb.defaults: every singular non-message field, the same table until cleared.
local defaults = pb.defaults("sample.Everything")
checks.equal(defaults.level, 7, "declared default")
checks.equal(defaults.title, "none", "declared text default")
checks.equal(defaults.shade, "BLUE", "declared enum default")
checks.equal(defaults.i64, 0, "zero default")
checks.equal(defaults.flag, false, "false default")
checks.equal(defaults.color, "RED", "first enum value")
checks.equal(defaults.name, "", "empty text")
checks.equal(defaults.origin, nil, "no message default")
checks.equal(defaults.tags, nil, "no list default")
checks.equal(pb.defaults("sample.Everything"), defaults, "cached")
checks.equal(pb.defaults("sample.Everything", true), defaults, "cleared after return")
assert(pb.defaults("sample.Everything") ~= defaults, "fresh after clear")

-- pb.clear of one type hides it from lookups; loading again brings it back.
pb.clear("sample.Point")
checks.equal(pb.type("sample.Point"), nil, "forgotten type")
assert(not pcall(pb.encode, "sample.Point", {}), "encode of a forgotten type")
checks.equal(#pb.encode("sample.Everything", { origin = { x = 1 } }), 5, "still nested")
assert(pb.load(SCHEMA))
checks.equal((pb.type("sample.Point")), ".sample.Point", "loaded again")

-- Loading the same set again replaces its files; a bad set changes nothing.
local bad, reason = pb.load("\255\255garbage")
checks.equal(bad, false, "bad set")
checks.equal(type(reason), "string", "reason")
checks.equal((pb.type("sample.Everything")), ".sample.Everything", "kept after a bad load")

pb.clear()
checks.equal(pb.type("sample.Everything"), nil, "all cleared")
for _ in pb.types() do error("types after clear") end
assert(pb.load(SCHEMA))
checks.equal((pb.type("sample.Everything")), ".sample.Everything", "loaded after clear")
