#!/usr/bin/env python3
"""Expected words of the terrain detail instances, computed apart from the C++ code.

Every single-precision operation is rounded to a 32-bit float through `struct`; the sines,
cosines and the arccos are Python's `math` functions in double precision, rounded where the
kernel rounds. Writes a C++ header with the packed texture, the job's settings, a table of
(X, Y, k) with the twelve float words of each instance matrix, and bit vectors of the
position hash.

Usage: terrain_detail_reference.py OUTPUT_HEADER
"""
import math
import struct
import sys


def f(x):
    """Round a double to the nearest 32-bit float."""
    return struct.unpack("<f", struct.pack("<f", x))[0]


def bits(x):
    return struct.unpack("<I", struct.pack("<f", x))[0]


def from_bits(u):
    return struct.unpack("<f", struct.pack("<I", u))[0]


# The packed texture: WIDTH x HEIGHT texels (r, g, b, a), row by row from row 0. Texel (0, 0)
# holds the normal code (255, 255) and texel (4, 3) the code (0, 0): both decode to straight down.
WIDTH, HEIGHT = 5, 4


def texel_bytes(x, y):
    if (x, y) == (0, 0):
        return (200, 17, 255, 255)
    if (x, y) == (4, 3):
        return (31, 250, 0, 0)
    return ((x * 53 + y * 31) % 256, (x * 97 + y * 13 + 7) % 256,
            (x * 71 + y * 29 + 90) % 256, (x * 11 + y * 83 + 40) % 256)


TEXELS = [texel_bytes(x, y) for y in range(HEIGHT) for x in range(WIDTH)]

D = 8  # detail points per side
TERRAIN_SIZE = (f(512.0), f(40.5), f(384.25))
TERRAIN_POS = (f(-100.75), f(3.5), f(20.125))
MIN_SCALE = (f(0.5), f(0.75), f(0.6))
MAX_SCALE = (f(1.5), f(2.25), f(1.1))


def add(a, b):
    return f(a + b)


def sub(a, b):
    return f(a - b)


def mul(a, b):
    return f(a * b)


def div(a, b):
    return f(a / b)


def dot(a, b):
    return add(add(mul(a[0], b[0]), mul(a[1], b[1])), mul(a[2], b[2]))


def cross(a, b):
    return (sub(mul(a[1], b[2]), mul(a[2], b[1])),
            sub(mul(a[2], b[0]), mul(a[0], b[2])),
            sub(mul(a[0], b[1]), mul(a[1], b[0])))


def normalize(v):
    length = f(math.sqrt(dot(v, v)))
    if length > f(0.00001):
        return (div(v[0], length), div(v[1], length), div(v[2], length))
    return (0.0, 0.0, 0.0)


def rand3d_to_1d(v):
    s = [f(math.sin(c)) for c in v]
    d = add(add(mul(s[0], f(12.9898)), mul(s[1], f(78.233))), mul(s[2], f(37.719)))
    r = mul(f(math.sin(d)), f(143758.546875))
    return sub(r, float(math.floor(r)))


def sample(uv):
    x = int(mul(uv[0], sub(float(WIDTH), 0.5)))
    y = int(mul(uv[1], sub(float(HEIGHT), 0.5)))
    return [div(float(c), 255.0) for c in TEXELS[y * WIDTH + x]]


def octahedron_to_unit_vector(u, v):
    z = sub(sub(1.0, abs(u)), abs(v))
    if z < 0.0:
        fu = sub(1.0, abs(v))
        fv = sub(1.0, abs(u))
        u = fu if u >= 0.0 else -fu
        v = fv if v >= 0.0 else -fv
    length = f(math.sqrt(add(add(mul(u, u), mul(v, v)), mul(z, z))))
    return (div(u, length), div(v, length), div(z, length))


def from_to_rotation(frm, to):
    fn = normalize(frm)
    tn = normalize(to)
    d = min(max(dot(fn, tn), -1.0), 1.0)
    axis = normalize(cross(fn, tn))
    if axis == (0.0, 0.0, 0.0):
        if d >= 0.0:
            return (1.0, 0.0, 0.0, 0.0)
        perp = normalize(cross(fn, (0.0, 0.0, 1.0)))
        if perp == (0.0, 0.0, 0.0):
            perp = normalize(cross(fn, (1.0, 0.0, 0.0)))
        return (0.0, perp[0], perp[1], perp[2])
    theta = f(math.acos(d))
    half = div(theta, 2.0)
    s = f(math.sin(half))
    return (f(math.cos(half)), mul(axis[0], s), mul(axis[1], s), mul(axis[2], s))


def quaternion_to_matrix(q):
    """Columns of the rotation of (w, x, y, z)."""
    w, x, y, z = q
    two = 2.0
    c0 = (sub(1.0, mul(two, add(mul(y, y), mul(z, z)))), mul(two, add(mul(x, y), mul(w, z))),
          mul(two, sub(mul(x, z), mul(w, y))))
    c1 = (mul(two, sub(mul(x, y), mul(w, z))), sub(1.0, mul(two, add(mul(x, x), mul(z, z)))),
          mul(two, add(mul(y, z), mul(w, x))))
    c2 = (mul(two, add(mul(x, z), mul(w, y))), mul(two, sub(mul(y, z), mul(w, x))),
          sub(1.0, mul(two, add(mul(x, x), mul(y, y)))))
    return [c0, c1, c2]


def matmul(a, b):
    """Column matrices; every element the three products summed left to right."""
    rows = [(a[0][r], a[1][r], a[2][r]) for r in range(3)]
    return [tuple(dot(rows[r], b[c]) for r in range(3)) for c in range(3)]


def detail_matrix(X, Y, k):
    X, Y, k = float(X), float(Y), float(k)
    a = sub(rand3d_to_1d((add(X, f(193.3024)), add(Y, f(193.3024)), add(k, f(193.3024)))), 0.5)
    b = sub(rand3d_to_1d((add(X, f(1353.1168)), Y, k)), 0.5)
    c = sub(rand3d_to_1d((Y, k, add(X, f(966.512)))), 0.5)
    t = min(max(add(mul(add(add(a, b), c), f(0.333)), 0.5), 0.0), 1.0)
    scale = [add(MIN_SCALE[i], mul(sub(MAX_SCALE[i], MIN_SCALE[i]), t)) for i in range(3)]
    angle = mul(add(b, c), f(3.14159265))
    cs = f(math.cos(angle))
    sn = f(math.sin(angle))
    uv = (div(Y, float(D)), div(X, float(D)))
    r, g, bb, aa = sample(uv)
    h = add(r, mul(g, f(0.003921569)))
    v = octahedron_to_unit_vector(sub(mul(bb, 2.0), 1.0), sub(mul(aa, 2.0), 1.0))
    n = quaternion_to_matrix(from_to_rotation((0.0, 1.0, 0.0), (v[0], v[2], v[1])))
    ry = [(cs, 0.0, -sn), (0.0, 1.0, 0.0), (sn, 0.0, cs)]
    s = [(scale[0], 0.0, 0.0), (0.0, scale[1], 0.0), (0.0, 0.0, scale[2])]
    m = matmul(matmul(n, ry), s)
    pos = (sub(add(TERRAIN_POS[0], mul(TERRAIN_SIZE[0], uv[0])), b),
           add(TERRAIN_POS[1], mul(TERRAIN_SIZE[1], h)),
           sub(add(TERRAIN_POS[2], mul(TERRAIN_SIZE[2], uv[1])), c))
    return [m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2],
            pos[0], pos[1], pos[2]]


def rand3d_to_1d_state(x):
    b = bits(x)
    s = ((b << 13) ^ (b << 17) ^ (b << 5)) & 0xFFFFFFFF
    return sub(from_bits(0x3F800000 | (s >> 9)), 1.0)


# Points of the whole grid 0 .. D, with the two straight-down texels at (0, 0) and (8, 8).
CASES = [(0, 0, 0), (0, 0, 1), (8, 8, 0), (8, 8, 2), (1, 2, 0), (3, 5, 1), (5, 3, 7), (7, 1, 2),
         (2, 6, 4), (6, 7, 0), (4, 4, 254), (8, 0, 3), (0, 8, 5), (8, 3, 1)]

STATE_INPUTS = [0.0, -0.0, 1.0, -1.0, 0.5, 123.456, -98.765, 1e-30, 3.0e38, 17.0625, 4096.5]


def hexwords(values):
    return ", ".join("0x%08Xu" % bits(v) for v in values)


def main():
    out = sys.argv[1]
    lines = [
        "// Written by tests/render/terrain_detail_reference.py; do not edit.",
        "#pragma once",
        "#include <cstdint>",
        "namespace terrain_detail_expected {",
        "inline constexpr int32_t kWidth = %d;" % WIDTH,
        "inline constexpr int32_t kHeight = %d;" % HEIGHT,
        "inline constexpr int32_t kResolution = %d;" % D,
        "inline constexpr uint8_t kTexels[%d][4] = {%s};" % (
            len(TEXELS), ", ".join("{%d, %d, %d, %d}" % t for t in TEXELS)),
        "inline constexpr uint32_t kTerrainSize[3] = {%s};" % hexwords(TERRAIN_SIZE),
        "inline constexpr uint32_t kTerrainPos[3] = {%s};" % hexwords(TERRAIN_POS),
        "inline constexpr uint32_t kMinScale[3] = {%s};" % hexwords(MIN_SCALE),
        "inline constexpr uint32_t kMaxScale[3] = {%s};" % hexwords(MAX_SCALE),
        "struct Case { int32_t x, y, k; uint32_t words[12]; };",
        "inline constexpr Case kCases[] = {",
    ]
    for X, Y, k in CASES:
        lines.append("    {%d, %d, %d, {%s}}," % (X, Y, k, hexwords(detail_matrix(X, Y, k))))
    lines.append("};")
    lines.append("struct StateCase { uint32_t input; uint32_t output; };")
    lines.append("inline constexpr StateCase kStateCases[] = {")
    for x in STATE_INPUTS:
        xf = f(x)
        lines.append("    {0x%08Xu, 0x%08Xu}," % (bits(xf), bits(rand3d_to_1d_state(xf))))
    lines.append("};")
    lines.append("}  // namespace terrain_detail_expected")
    with open(out, "w") as handle:
        handle.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
