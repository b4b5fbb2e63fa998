// Test-side models of the streaming clip shadow map, written from the format and the level rules
// rather than from the host's code: a scalar level pass, a chunk encoder (with uniform collapse),
// a per-texel reference decoder, an image assembler for hand-written bricks and texel generators.
// Shared by the unit tests, the threaded tests, the benchmarks and the fuzzer's seed writer.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <stdexcept>
#include <vector>

#include "host/render/clipshadow/ClipShadowCell.h"

namespace rendertest::clipshadow {

using KVRS::Rendering::CellLoadState;
using KVRS::Rendering::ClipShadowCell;
using KVRS::Rendering::ClipShadowCellInfo;
using KVRS::Rendering::ClipShadowCellUpdateInfo;

constexpr int32_t kTexels = 512 * 512;

// ---- level pass ----

// Node numbers of every (level, x, z), counted breadth first from the root.
struct BreadthFirstNodes {
    int32_t node[5][16][16] = {};
    BreadthFirstNodes() {
        int32_t next = 0;
        for (int32_t level = 4; level >= 0; --level) {
            const int32_t side = 16 >> level;
            for (int32_t X = 0; X < side; ++X) {
                for (int32_t Z = 0; Z < side; ++Z) {
                    const int32_t number = next++;
                    for (int32_t dx = 0; dx < (1 << level); ++dx) {
                        for (int32_t dz = 0; dz < (1 << level); ++dz) {
                            node[level][(X << level) + dx][(Z << level) + dz] = number;
                        }
                    }
                }
            }
        }
    }
};

inline const BreadthFirstNodes& Nodes() {
    static const BreadthFirstNodes nodes;
    return nodes;
}

struct LevelPassInput {
    int32_t startLevel = 0;
    float camX = 0.0f;
    float camZ = 0.0f;
    const int32_t* minLods = nullptr;  // 256 entries
};

inline int32_t ReferenceLevel(float dis, int32_t minLod, int32_t startLevel) {
    const double lg = std::log2(static_cast<double>(dis) * 4.0);
    float t = static_cast<float>(lg) - 1.5f;
    if (t < static_cast<float>(minLod)) {
        t = static_cast<float>(minLod);
    }
    if (t > 4.0f) {
        t = 4.0f;
    }
    const int32_t shift = startLevel < 0 ? 0 : (startLevel > 3 ? 3 : startLevel);
    const int32_t level = static_cast<int32_t>(std::trunc(t)) * (1 << shift);
    return level > 4 ? 4 : level;
}

// One pass over 256 cells in place; the entries it would queue, in cell order.
inline std::vector<ClipShadowCellUpdateInfo> ReferenceLevelPass(ClipShadowCellInfo* cells,
                                                                const LevelPassInput& in) {
    std::vector<ClipShadowCellUpdateInfo> queued;
    for (int32_t i = 0; i < 256; ++i) {
        const int32_t x = i / 16;
        const int32_t z = i % 16;
        const float dx = in.camX - (static_cast<float>(x) + 0.5f);
        const float dz = in.camZ - (static_cast<float>(z) + 0.5f);
        float dis = std::sqrt(dx * dx + dz * dz);
        if (std::isnan(dis) || dis < 1.0f) {
            dis = 1.0f;
        }
        const int32_t level = ReferenceLevel(dis, std::max(in.minLods[i], 0), in.startLevel);
        ClipShadowCellInfo& c = cells[i];
        c.preLoadingInfo.set_lod(static_cast<uint32_t>(level));
        c.preLoadingInfo.set_rawIndex(static_cast<uint32_t>(Nodes().node[level][x][z]));
        if (c.currentInfo.state() == CellLoadState::Complete &&
            c.currentInfo.lod() != static_cast<uint32_t>(level)) {
            c.currentInfo.set_state(static_cast<int32_t>(c.currentInfo.lod()) > level
                                        ? CellLoadState::UpSampling
                                        : CellLoadState::DownSampling);
            queued.push_back({c.currentInfo, dis, i});
        }
    }
    return queued;
}

// ---- chunk images ----

struct Block {
    uint16_t t[4];  // leftDown, leftUp, rightDown, rightUp
    bool operator<(const Block& o) const { return std::memcmp(t, o.t, sizeof t) < 0; }
    bool operator==(const Block& o) const { return std::memcmp(t, o.t, sizeof t) == 0; }
};

// Block (i, j) of brick b: texels (X, Y) .. (X + 1, Y + 1), X = 32 (b / 16) + 2 i.
inline Block BlockAt(const std::vector<uint16_t>& texels, int32_t b, int32_t i, int32_t j) {
    const int32_t X = 32 * (b / 16) + 2 * i;
    const int32_t Y = 32 * (b % 16) + 2 * j;
    return {{texels[X * 512 + Y], texels[X * 512 + Y + 1], texels[(X + 1) * 512 + Y],
             texels[(X + 1) * 512 + Y + 1]}};
}

// One brick of an image: its node bytes and its blocks.
struct BrickParts {
    std::vector<uint8_t> nodes;
    std::vector<Block> blocks;
};

inline void PutInt32(std::vector<uint8_t>& out, size_t at, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int k = 0; k < 4; ++k) {
        out[at + k] = static_cast<uint8_t>(u >> (8 * k));
    }
}

// Table, then node bytes and blocks brick after brick (256 bricks).
inline std::vector<uint8_t> AssembleImage(const std::vector<BrickParts>& bricks) {
    std::vector<uint8_t> out(2048, 0);
    for (size_t b = 0; b < bricks.size(); ++b) {
        const auto n = static_cast<int32_t>(out.size());
        out.insert(out.end(), bricks[b].nodes.begin(), bricks[b].nodes.end());
        const auto k = static_cast<int32_t>(out.size());
        for (const Block& block : bricks[b].blocks) {
            for (uint16_t v : block.t) {
                out.push_back(static_cast<uint8_t>(v & 0xFF));
                out.push_back(static_cast<uint8_t>(v >> 8));
            }
        }
        PutInt32(out, 8 * b, n);
        PutInt32(out, 8 * b + 4, k);
    }
    return out;
}

class BrickEncoder {
public:
    BrickEncoder(const std::vector<uint16_t>& texels, int32_t b) {
        for (int32_t i = 0; i < 16; ++i) {
            for (int32_t j = 0; j < 16; ++j) {
                grid_[i][j] = BlockAt(texels, b, i, j);
            }
        }
    }

    BrickParts Encode() {
        // Uniform regions take the low block numbers: at most 64 of them fit a brick, so their
        // references 85 + index stay within a byte.
        CollectUniform(0, 0, 16);
        parts_.nodes.assign(1, 0);
        parts_.nodes[0] = Region(0, 0, 16);
        return parts_;
    }

private:
    bool Uniform(int32_t i0, int32_t j0, int32_t s) const {
        for (int32_t i = i0; i < i0 + s; ++i) {
            for (int32_t j = j0; j < j0 + s; ++j) {
                if (!(grid_[i][j] == grid_[i0][j0])) {
                    return false;
                }
            }
        }
        return true;
    }
    int32_t IndexOf(const Block& block) {
        auto [it, added] = index_.emplace(block, static_cast<int32_t>(parts_.blocks.size()));
        if (added) {
            parts_.blocks.push_back(block);
        }
        return it->second;
    }
    void CollectUniform(int32_t i0, int32_t j0, int32_t s) {
        if (s == 1) {
            return;
        }
        if (Uniform(i0, j0, s)) {
            IndexOf(grid_[i0][j0]);
            return;
        }
        const int32_t h = s / 2;
        for (int32_t c = 0; c < 4; ++c) {
            CollectUniform(i0 + (c >> 1) * h, j0 + (c & 1) * h, h);
        }
    }
    uint8_t Region(int32_t i0, int32_t j0, int32_t s) {
        if (s == 1) {
            return static_cast<uint8_t>(IndexOf(grid_[i0][j0]));
        }
        if (Uniform(i0, j0, s)) {
            const int32_t index = IndexOf(grid_[i0][j0]);
            if (index > 170) {
                throw std::logic_error("uniform block index past 170");
            }
            return static_cast<uint8_t>(85 + index);
        }
        const int32_t node = nextNode_++;
        parts_.nodes.resize(static_cast<size_t>(4 * node + 5));
        const int32_t h = s / 2;
        for (int32_t c = 0; c < 4; ++c) {
            const uint8_t child = Region(i0 + (c >> 1) * h, j0 + (c & 1) * h, h);
            parts_.nodes[static_cast<size_t>(4 * node + 1 + c)] = child;
        }
        return static_cast<uint8_t>(node);
    }

    Block grid_[16][16];
    BrickParts parts_;
    std::map<Block, int32_t> index_;
    int32_t nextNode_ = 0;
};

inline std::vector<BrickParts> EncodeBricks(const std::vector<uint16_t>& texels) {
    std::vector<BrickParts> bricks;
    for (int32_t b = 0; b < 256; ++b) {
        bricks.push_back(BrickEncoder(texels, b).Encode());
    }
    return bricks;
}

inline std::vector<uint8_t> EncodeChunk(const std::vector<uint16_t>& texels) {
    return AssembleImage(EncodeBricks(texels));
}

inline int32_t ReadInt32(const std::vector<uint8_t>& image, size_t at) {
    uint32_t u = 0;
    for (int k = 0; k < 4; ++k) {
        u |= uint32_t{image[at + k]} << (8 * k);
    }
    return static_cast<int32_t>(u);
}

// Texel by texel: walk from the brick's root down to the region that holds the texel's block.
// Only for well-formed images.
inline void ReferenceDecode(const std::vector<uint8_t>& image, std::vector<uint16_t>& texels) {
    for (int32_t X = 0; X < 512; ++X) {
        for (int32_t Y = 0; Y < 512; ++Y) {
            const int32_t b = (X / 32) * 16 + Y / 32;
            const int32_t n = ReadInt32(image, 8 * b);
            const int32_t k = ReadInt32(image, 8 * b + 4);
            if (n >= k) {
                continue;
            }
            const int32_t i = (X % 32) / 2;
            const int32_t j = (Y % 32) / 2;
            int32_t r = image[n];
            int32_t s = 16;
            int32_t i0 = 0;
            int32_t j0 = 0;
            while (s > 1 && r < 85) {
                const int32_t h = s / 2;
                const int32_t hi = i >= i0 + h ? 1 : 0;
                const int32_t hj = j >= j0 + h ? 1 : 0;
                r = image[n + 4 * r + 1 + 2 * hi + hj];
                i0 += hi * h;
                j0 += hj * h;
                s = h;
            }
            const int32_t block = s == 1 ? r : r - 85;
            const size_t at = static_cast<size_t>(k) + 8 * block + 2 * (2 * (X & 1) + (Y & 1));
            texels[X * 512 + Y] = static_cast<uint16_t>(image[at] | image[at + 1] << 8);
        }
    }
}

// ---- texel arrays ----

inline std::vector<uint16_t> RandomTexels(uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint16_t> texels(kTexels);
    for (uint16_t& t : texels) {
        t = static_cast<uint16_t>(random());
    }
    return texels;
}

// Flat areas of several sizes and offsets (not all on block or brick boundaries), with a few
// single-texel spots, so every kind of reference appears.
inline std::vector<uint16_t> PiecewiseFlatTexels(uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint16_t> texels(kTexels);
    for (int32_t X = 0; X < 512; ++X) {
        for (int32_t Y = 0; Y < 512; ++Y) {
            uint32_t value = X < 256 ? static_cast<uint32_t>((X / 64) * 8 + Y / 64)
                                     : static_cast<uint32_t>((X / 24) * 31 + (Y + 7) / 40);
            texels[X * 512 + Y] = static_cast<uint16_t>(value * 997u + 1u);
        }
    }
    for (int32_t spot = 0; spot < 300; ++spot) {
        texels[random() % kTexels] = static_cast<uint16_t>(random());
    }
    return texels;
}

inline std::vector<uint16_t> FlatTexels(uint16_t value) {
    return std::vector<uint16_t>(kTexels, value);
}

}  // namespace rendertest::clipshadow
