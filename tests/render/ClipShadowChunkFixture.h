// Small helpers of the chunk tests: hand-written chunk images, a texel array in native memory
// with a sentinel fill, and a capture of the error lines the decoder logs.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/jobs/NativeArray.h"
#include "tests/render/ClipShadowReference.h"

namespace rendertest::clipshadow {

constexpr uint16_t kSentinel = 0xBEEF;

// Brick b's one block: fields b, 256 + b, 512 + b, 768 + b.
inline Block UniformBlock(int32_t b) {
    const auto v = static_cast<uint16_t>(b);
    return {{v, static_cast<uint16_t>(256 + v), static_cast<uint16_t>(512 + v),
             static_cast<uint16_t>(768 + v)}};
}

// Every root byte 85 and one block per brick: 2,048 + 256 x 9 = 4,352 bytes.
inline std::vector<BrickParts> UniformBricks() {
    std::vector<BrickParts> bricks(256);
    for (int32_t b = 0; b < 256; ++b) {
        bricks[b] = {{85}, {UniformBlock(b)}};
    }
    return bricks;
}

// The texels of a brick filled with one block.
inline void FillBrick(std::vector<uint16_t>& texels, int32_t b, const Block& block) {
    for (int32_t x = 0; x < 32; ++x) {
        for (int32_t y = 0; y < 32; ++y) {
            const int32_t X = 32 * (b / 16) + x;
            const int32_t Y = 32 * (b % 16) + y;
            texels[X * 512 + Y] = block.t[2 * (x & 1) + (y & 1)];
        }
    }
}

inline std::vector<uint16_t> UniformTexels() {
    std::vector<uint16_t> texels(kTexels);
    for (int32_t b = 0; b < 256; ++b) {
        FillBrick(texels, b, UniformBlock(b));
    }
    return texels;
}

// A native copy of an image and a texel array filled with the sentinel; disposed on scope exit.
struct NativeChunk {
    engine::NativeArray<uint8_t> image;
    engine::NativeArray<uint16_t> texels;

    explicit NativeChunk(const std::vector<uint8_t>& bytes, int32_t texelCount = kTexels)
        : image(static_cast<int32_t>(bytes.size()), engine::Allocator::Persistent),
          texels(texelCount, engine::Allocator::Persistent) {
        if (!bytes.empty()) {
            std::memcpy(image.GetUnsafePtr(), bytes.data(), bytes.size());
        }
        for (int32_t i = 0; i < texelCount; ++i) {
            texels[i] = kSentinel;
        }
    }
    ~NativeChunk() {
        image.Dispose();
        texels.Dispose();
    }
    NativeChunk(const NativeChunk&) = delete;
    NativeChunk& operator=(const NativeChunk&) = delete;

    std::vector<uint16_t> Texels() const {
        return {texels.GetUnsafePtr(), texels.GetUnsafePtr() + texels.Length()};
    }
};

// Error lines logged while it lives (from any thread).
class ErrorCapture {
public:
    ErrorCapture() {
        engine::Log::SetWriter([this](engine::LogType type, std::string_view line) {
            if (type == engine::LogType::Error) {
                std::lock_guard lock(mutex_);
                lines_.emplace_back(line);
            }
        });
    }
    ~ErrorCapture() {
        engine::Log::SetWriter({});
        engine::Log::DeliverQueued();
    }
    std::vector<std::string> lines() {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

// Bricks whose texels all still hold the sentinel.
inline std::vector<int32_t> UntouchedBricks(const std::vector<uint16_t>& texels) {
    std::vector<int32_t> bricks;
    for (int32_t b = 0; b < 256; ++b) {
        bool untouched = true;
        for (int32_t x = 0; x < 32 && untouched; ++x) {
            for (int32_t y = 0; y < 32 && untouched; ++y) {
                untouched = texels[(32 * (b / 16) + x) * 512 + 32 * (b % 16) + y] == kSentinel;
            }
        }
        if (untouched) {
            bricks.push_back(b);
        }
    }
    return bricks;
}

}  // namespace rendertest::clipshadow
