// OpenEXR through the library's scan-line output file, written to memory. Every channel (R, G,
// B, A) is the texel's byte divided by 255, as 16-bit half or 32-bit float; the library's own
// exceptions end here and leave as the codec's failure.
#include <Imath/half.h>
#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfIO.h>
#include <OpenEXR/ImfOutputFile.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>

#include "platform/codec/CodecInternal.h"
#include "platform/codec/ImageCodec.h"
#include "platform/core/Errors.h"

namespace engine {
namespace {

// The library seeks back to fill in its offset table, so writes may land inside the bytes.
class MemoryOutput final : public Imf::OStream {
public:
    MemoryOutput() : Imf::OStream("memory") {}
    void write(const char c[], int n) override {
        const size_t end = position_ + static_cast<size_t>(n);
        if (end > bytes_.size()) {
            bytes_.resize(end);
        }
        std::memcpy(bytes_.data() + position_, c, static_cast<size_t>(n));
        position_ = end;
    }
    uint64_t tellp() override { return position_; }
    void seekp(uint64_t pos) override { position_ = static_cast<size_t>(pos); }
    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
    size_t position_ = 0;
};

bool Has(ExrOptions options, ExrOptions bit) {
    return (static_cast<int32_t>(options) & static_cast<int32_t>(bit)) != 0;
}

Imf::Compression CompressionOf(ExrOptions options) {
    if (Has(options, ExrOptions::Zip)) {
        return Imf::ZIP_COMPRESSION;
    }
    if (Has(options, ExrOptions::Rle)) {
        return Imf::RLE_COMPRESSION;
    }
    if (Has(options, ExrOptions::Piz)) {
        return Imf::PIZ_COMPRESSION;
    }
    return Imf::NO_COMPRESSION;
}

// Interleaved R, G, B, A values, the texture's top row first.
template <class Value>
std::vector<Value> ChannelValues(std::span<const Color32> texels, size_t width, size_t height) {
    std::vector<Value> values(width * height * 4);
    for (size_t y = 0; y < height; ++y) {
        const Color32* row = &texels[(height - 1 - y) * width];
        Value* out = &values[y * width * 4];
        for (size_t x = 0; x < width; ++x) {
            out[x * 4 + 0] = Value(static_cast<float>(row[x].r) / 255.0f);
            out[x * 4 + 1] = Value(static_cast<float>(row[x].g) / 255.0f);
            out[x * 4 + 2] = Value(static_cast<float>(row[x].b) / 255.0f);
            out[x * 4 + 3] = Value(static_cast<float>(row[x].a) / 255.0f);
        }
    }
    return values;
}

template <class Value>
std::vector<uint8_t> Write(std::span<const Color32> texels, int width, int height,
                           Imf::PixelType type, Imf::Compression compression) {
    const size_t w = static_cast<size_t>(width);
    const size_t h = static_cast<size_t>(height);
    std::vector<Value> values = ChannelValues<Value>(texels, w, h);
    Imf::Header header(width, height, 1.0f, Imath::V2f(0, 0), 1.0f, Imf::INCREASING_Y, compression);
    Imf::FrameBuffer frame;
    static constexpr const char* kNames[] = {"R", "G", "B", "A"};
    for (size_t c = 0; c < 4; ++c) {
        header.channels().insert(kNames[c], Imf::Channel(type));
        frame.insert(kNames[c], Imf::Slice(type, reinterpret_cast<char*>(values.data() + c),
                                           sizeof(Value) * 4, sizeof(Value) * 4 * w));
    }
    MemoryOutput output;
    {
        Imf::OutputFile file(output, header);
        file.setFrameBuffer(frame);
        file.writePixels(height);
    }  // the file writes its offset table when it closes
    return output.Take();
}

}  // namespace

std::vector<uint8_t> EncodeToEXR(const Texture2D& texture, ExrOptions options) {
    std::span<const Color32> texels = codec_detail::EncodableTexels(texture, "EXR");
    const Imf::Compression compression = CompressionOf(options);
    try {
        if (Has(options, ExrOptions::Float)) {
            return Write<float>(texels, texture.width(), texture.height(), Imf::FLOAT, compression);
        }
        return Write<Imath::half>(texels, texture.width(), texture.height(), Imf::HALF,
                                  compression);
    } catch (const std::exception& error) {
        throw InvalidOperationError(std::string("EXR encoding failed: ") + error.what());
    }
}

}  // namespace engine
