// A graphics buffer handed out by a mesh: an owned copy of the bytes of one vertex stream or of
// the index buffer, with its element count and stride. Disposing it frees the bytes and leaves
// it invalid; a disposed buffer stays a valid object to ask.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class GraphicsBuffer {
public:
    enum class Target : int32_t { Vertex = 1, Index = 2 };

    GraphicsBuffer(Target target, int32_t count, int32_t stride, std::vector<std::byte> bytes)
        : target_(target), count_(count), stride_(stride), bytes_(std::move(bytes)) {}

    Target target() const { return target_; }
    int32_t count() const { return count_; }
    int32_t stride() const { return stride_; }
    bool IsValid() const { return valid_; }
    // The bytes, count x stride of them; empty once disposed.
    const std::vector<std::byte>& bytes() const { return bytes_; }

    void Dispose() {
        valid_ = false;
        bytes_.clear();
        bytes_.shrink_to_fit();
    }

private:
    Target target_;
    int32_t count_;
    int32_t stride_;
    std::vector<std::byte> bytes_;
    bool valid_ = true;
};

}  // namespace engine
