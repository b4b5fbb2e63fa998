// The mesh as the GPU sees it: index format and sub-meshes over one index buffer, the vertex
// layout with its streams, graphics-buffer copies, the write side by layout and raw data, the
// upload and the read-only snapshots. The attribute arrays stay the one copy of the vertex data:
// buffers are encoded from them and raw vertex data is decoded into them.
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Errors.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshData.h"
#include "platform/render/MeshTexts.h"

namespace engine {
namespace {

using namespace mesh_texts;

// Size in bytes: a three-component Float32 attribute takes 12, a four-component UNorm8 colour
// takes 4.
int AttributeSize(const VertexAttributeDescriptor& d) {
    return FormatSize(d.format) * d.dimension;
}

// The descriptor of `attribute` and its byte offset inside its stream, or null.
const VertexAttributeDescriptor* Place(const std::vector<VertexAttributeDescriptor>& layout,
                                       VertexAttribute attribute, int* offset) {
    // One running byte count per stream, as attributes are packed in layout order within their own
    // stream. With Position and Normal as three floats in stream 0 and TexCoord0 in stream 1,
    // Normal lies at 12 and TexCoord0 at 0. Streams must lie in 0..3, which ValidLayout checks for
    // custom layouts and derived ones meet by using stream 0.
    int at[4] = {0, 0, 0, 0};
    for (const VertexAttributeDescriptor& d : layout) {
        if (d.attribute == attribute) {
            if (offset != nullptr) {
                *offset = at[d.stream];
            }
            return &d;
        }
        at[d.stream] += AttributeSize(d);
    }
    return nullptr;
}

// Accepts only layouts that the encoding and decoding below can handle. Attributes must come in
// strictly ascending enum order, which also rules out duplicates, and Position must be among them,
// so an empty layout fails.
bool ValidLayout(std::span<const VertexAttributeDescriptor> layout) {
    int last = -1;
    bool position = false;
    for (const VertexAttributeDescriptor& d : layout) {
        const auto a = static_cast<int>(d.attribute);
        if (a <= last || a >= kVertexAttributeCount || d.dimension < 1 || d.dimension > 4 ||
            d.stream < 0 || d.stream > 3) {
            return false;
        }
        // UNorm8 data is copied as one whole four-byte Color32, so it fits nothing but a
        // four-component colour.
        if (d.format == VertexAttributeFormat::UNorm8 &&
            (d.attribute != VertexAttribute::Color || d.dimension != 4)) {
            return false;
        }
        if (d.format != VertexAttributeFormat::Float32 &&
            d.format != VertexAttributeFormat::UNorm8) {
            return false;
        }
        position = position || d.attribute == VertexAttribute::Position;
        last = a;
    }
    return position;
}

// How many indices make one primitive. Topologies not named here give 1, so any index count
// divides evenly.
int TopologyStep(MeshTopology topology) {
    switch (topology) {
        case MeshTopology::Triangles:
            return 3;
        case MeshTopology::Quads:
            return 4;
        case MeshTopology::Lines:
            return 2;
        default:
            return 1;
    }
}

}  // namespace

void Mesh::CheckIndexFormat(std::span<const int32_t> indices, IndexFormat format) const {
    if (format != IndexFormat::UInt16) {
        return;
    }
    for (const int32_t index : indices) {
        // 65535 is the largest index that 16 bits hold; 65536 would be written to the index buffer
        // as 0.
        if (index > 65535) {
            throw ArgumentError(kSixteenBit);
        }
    }
}

// Returns the mesh to its derived state: without stored sub-meshes there is one covering all
// indices, and without a custom layout the attributes follow from the filled arrays.
void Mesh::ResetLayoutState() {
    subMeshes_.clear();
    layout_.clear();
    customLayout_ = false;
}

void Mesh::set_indexFormat(IndexFormat format) {
    // Checked before the format is stored, so an error leaves the old format in place.
    CheckIndexFormat(triangles_, format);
    indexFormat_ = format;
}

int Mesh::subMeshCount() const {
    return subMeshes_.empty() ? 1 : static_cast<int>(subMeshes_.size());
}

void Mesh::set_subMeshCount(int count) {
    if (count < 1) {
        throw ArgumentError(kBadSubMeshCount);
    }
    // The implied sub-mesh is written out before the resize. Going from none stored to 3 thus
    // keeps the whole index range in entry 0 and adds two default entries; resizing an empty list
    // would lose that range. From then on the stored entry no longer follows changes to the index
    // list.
    if (subMeshes_.empty()) {
        subMeshes_.push_back(GetSubMesh(0));
    }
    subMeshes_.resize(static_cast<size_t>(count));
}

SubMeshDescriptor Mesh::GetSubMesh(int index) const {
    if (index < 0 || index >= subMeshCount()) {
        throw IndexOutOfRangeError(kSubMeshIndex);
    }
    if (!subMeshes_.empty()) {
        return subMeshes_[static_cast<size_t>(index)];
    }
    // Nothing is stored for the implied sub-mesh; it is built on each call from the present index
    // count, vertex count and bounds.
    SubMeshDescriptor whole(0, static_cast<int32_t>(triangles_.size()));
    whole.vertexCount = vertexCount();
    whole.bounds = bounds_;
    return whole;
}

void Mesh::SetSubMesh(int index, const SubMeshDescriptor& descriptor, MeshUpdateFlags flags) {
    if (index < 0 || index >= subMeshCount()) {
        throw IndexOutOfRangeError(kSubMeshIndex);
    }
    // Widened to 64 bits so that the sum cannot overflow: a start of 2147483647 with a count of 1
    // is compared correctly and refused.
    const int64_t start = descriptor.indexStart;
    const int64_t end = start + descriptor.indexCount;
    if (descriptor.indexStart < 0 || descriptor.indexCount < 0 ||
        end > static_cast<int64_t>(triangles_.size())) {
        throw ArgumentError(kSubMeshRange);
    }
    // A triangle list of 6 indices passes and one of 7 throws.
    if (descriptor.indexCount % TopologyStep(descriptor.topology) != 0) {
        throw ArgumentError(kSubMeshTopology);
    }
    const int64_t vertexTotal = vertexCount();
    if (!HasFlag(flags, MeshUpdateFlags::DontValidateIndices)) {
        for (int64_t k = start; k < end; ++k) {
            // baseVertex shifts each index before the test: index 2 with a baseVertex of 10 means
            // vertex 12, which needs at least 13 vertices.
            const int64_t v = int64_t{triangles_[static_cast<size_t>(k)]} + descriptor.baseVertex;
            if (v < 0 || v >= vertexTotal) {
                throw ArgumentError(kSubMeshVertex);
            }
        }
    }
    SubMeshDescriptor stored = descriptor;
    // With DontRecalculateBounds the caller's firstVertex, vertexCount and bounds are stored as
    // given.
    if (!HasFlag(flags, MeshUpdateFlags::DontRecalculateBounds)) {
        int64_t low = std::numeric_limits<int64_t>::max();
        int64_t high = -1;
        Bounds box;
        for (int64_t k = start; k < end; ++k) {
            const int64_t v = int64_t{triangles_[static_cast<size_t>(k)]} + descriptor.baseVertex;
            // Needed although the indices may have been checked above: with DontValidateIndices
            // that check was skipped, and an index outside the list must not be used to read a
            // vertex.
            if (v < 0 || v >= vertexTotal) {
                continue;
            }
            // high stays negative until a vertex is found. The first one replaces the default box
            // with a box of zero size at its position; growing the default box instead would
            // always take in the origin.
            box = high < 0 ? Bounds(vertices_[static_cast<size_t>(v)], Vector3::zero) : box;
            box.Encapsulate(vertices_[static_cast<size_t>(v)]);
            low = std::min(low, v);
            high = std::max(high, v);
        }
        stored.firstVertex = high < 0 ? 0 : static_cast<int32_t>(low);
        // The range spans lowest to highest, unused vertices between them included: indices 4, 9
        // and 6 give firstVertex 4 and vertexCount 6.
        stored.vertexCount = high < 0 ? 0 : static_cast<int32_t>(high - low + 1);
        stored.bounds = box;
        // Refreshes the bounds of the whole mesh from all its vertices, not just those of this
        // sub-mesh.
        RecalculateBounds();
    }
    // An empty list means subMeshCount() was 1, so the index that passed the check is 0 and the
    // pushed entry lands there.
    if (subMeshes_.empty()) {
        subMeshes_.push_back(stored);
    } else {
        subMeshes_[static_cast<size_t>(index)] = stored;
    }
}

std::vector<VertexAttributeDescriptor> Mesh::GetVertexAttributes() const {
    // A custom layout is returned as declared. Otherwise the layout is derived: an array takes
    // part only when its length equals the vertex count, so 3 normals on 4 vertices are left out,
    // and everything goes into stream 0.
    if (customLayout_) {
        return layout_;
    }
    std::vector<VertexAttributeDescriptor> layout;
    const size_t n = vertices_.size();
    if (n == 0) {
        return layout;
    }
    using F = VertexAttributeFormat;
    layout.push_back({VertexAttribute::Position, F::Float32, 3, 0});
    if (normals_.size() == n)
        layout.push_back({VertexAttribute::Normal, F::Float32, 3, 0});
    if (tangents_.size() == n)
        layout.push_back({VertexAttribute::Tangent, F::Float32, 4, 0});
    if (colors_.size() == n)
        layout.push_back({VertexAttribute::Color, F::UNorm8, 4, 0});
    for (int channel = 0; channel < kUVChannels; ++channel) {
        if (uvs_[static_cast<size_t>(channel)].size() == n) {
            layout.push_back({static_cast<VertexAttribute>(
                                  static_cast<int>(VertexAttribute::TexCoord0) + channel),
                              F::Float32, 4, 0});
        }
    }
    return layout;
}

bool Mesh::HasVertexAttribute(VertexAttribute attribute) const {
    // Place returns a pointer into the temporary layout, which lives only to the end of this
    // statement; it may be compared with null but not kept.
    return Place(GetVertexAttributes(), attribute, nullptr) != nullptr;
}

int Mesh::GetVertexAttributeStream(VertexAttribute attribute) const {
    // The layout is held in a local because d points into it.
    const auto layout = GetVertexAttributes();
    const VertexAttributeDescriptor* d = Place(layout, attribute, nullptr);
    return d == nullptr ? -1 : d->stream;
}

int Mesh::GetVertexAttributeOffset(VertexAttribute attribute) const {
    int offset = -1;
    // Place writes offset before the comparison picks a result, so the value read here is the one
    // for this attribute.
    return Place(GetVertexAttributes(), attribute, &offset) == nullptr ? -1 : offset;
}

int Mesh::GetVertexAttributeDimension(VertexAttribute attribute) const {
    const auto layout = GetVertexAttributes();
    const VertexAttributeDescriptor* d = Place(layout, attribute, nullptr);
    return d == nullptr ? 0 : d->dimension;
}

VertexAttributeFormat Mesh::GetVertexAttributeFormat(VertexAttribute attribute) const {
    const auto layout = GetVertexAttributes();
    const VertexAttributeDescriptor* d = Place(layout, attribute, nullptr);
    return d == nullptr ? VertexAttributeFormat::Float32 : d->format;
}

int Mesh::vertexBufferCount() const {
    int count = 0;
    for (const VertexAttributeDescriptor& d : GetVertexAttributes()) {
        // Counts up to the highest stream in use: a layout with streams 0 and 2 gives 3, although
        // stream 1 holds nothing.
        count = std::max(count, d.stream + 1);
    }
    return count;
}

// A stream that no attribute uses has stride 0, which WriteVertexBytes takes as the sign of a
// missing stream.
int Mesh::GetVertexBufferStride(int stream) const {
    int stride = 0;
    for (const VertexAttributeDescriptor& d : GetVertexAttributes()) {
        if (d.stream == stream) {
            stride += AttributeSize(d);
        }
    }
    return stride;
}

// Encodes a new buffer on each call, so changing the result does not change the mesh. Attributes
// are interleaved, one pass per attribute: with Position and Normal as three floats and a UNorm8
// colour the stride is 28, and vertex 2's colour starts at 2 * 28 + 24 = 80.
std::shared_ptr<GraphicsBuffer> Mesh::GetVertexBuffer(int stream) const {
    if (stream < 0 || stream >= vertexBufferCount()) {
        throw ArgumentError(kNoStream);
    }
    const std::vector<VertexAttributeDescriptor> layout = GetVertexAttributes();
    const int stride = GetVertexBufferStride(stream);
    const size_t n = vertices_.size();
    std::vector<std::byte> bytes(n * static_cast<size_t>(stride));
    // Vertex i's attribute as four floats; a short array reads as zeros.
    const auto Components = [this](VertexAttribute attribute, size_t i) -> std::array<float, 4> {
        // The fourth value, 1 for a position and 0 for a normal, reaches the buffer only when the
        // layout gives that attribute four components.
        switch (attribute) {
            case VertexAttribute::Position:
                return {vertices_[i].x, vertices_[i].y, vertices_[i].z, 1.0f};
            case VertexAttribute::Normal:
                if (i < normals_.size()) {
                    return {normals_[i].x, normals_[i].y, normals_[i].z, 0.0f};
                }
                return {};
            case VertexAttribute::Tangent:
                if (i < tangents_.size()) {
                    return {tangents_[i].x, tangents_[i].y, tangents_[i].z, tangents_[i].w};
                }
                return {};
            case VertexAttribute::Color:
                if (i < colors_.size()) {
                    const Color f(colors_[i]);
                    return {f.r, f.g, f.b, f.a};
                }
                return {};
            default: {
                const auto& uv = uvs_[static_cast<size_t>(
                    static_cast<int>(attribute) - static_cast<int>(VertexAttribute::TexCoord0))];
                if (i < uv.size()) {
                    return {uv[i].x, uv[i].y, uv[i].z, uv[i].w};
                }
                return {};
            }
        }
    };
    int offset = 0;
    for (const VertexAttributeDescriptor& d : layout) {
        if (d.stream != stream) {
            continue;
        }
        for (size_t i = 0; i < n; ++i) {
            std::byte* at = bytes.data() + i * static_cast<size_t>(stride) + offset;
            if (d.format == VertexAttributeFormat::UNorm8) {
                const Color32 c = i < colors_.size() ? colors_[i] : Color32();
                std::memcpy(at, &c, 4);
                continue;
            }
            const std::array<float, 4> c = Components(d.attribute, i);
            // Copies just the declared components, so a two-component texture coordinate keeps x
            // and y.
            std::memcpy(at, c.data(), sizeof(float) * static_cast<size_t>(d.dimension));
        }
        // Reached only for attributes of this stream, since the others are skipped above; counting
        // them would shift every later attribute.
        offset += AttributeSize(d);
    }
    return std::make_shared<GraphicsBuffer>(GraphicsBuffer::Target::Vertex, static_cast<int32_t>(n),
                                            stride, std::move(bytes));
}

std::shared_ptr<GraphicsBuffer> Mesh::GetIndexBuffer() const {
    const size_t n = triangles_.size();
    const bool wide = indexFormat_ == IndexFormat::UInt32;
    const int stride = wide ? 4 : 2;
    std::vector<std::byte> bytes(n * static_cast<size_t>(stride));
    for (size_t k = 0; k < n; ++k) {
        if (wide) {
            const auto v = static_cast<uint32_t>(triangles_[k]);
            std::memcpy(bytes.data() + 4 * k, &v, 4);
        } else {
            // Keeps the low 16 bits, which is the whole index as long as it is at most 65535.
            const auto v = static_cast<uint16_t>(triangles_[k]);
            std::memcpy(bytes.data() + 2 * k, &v, 2);
        }
    }
    return std::make_shared<GraphicsBuffer>(GraphicsBuffer::Target::Index, static_cast<int32_t>(n),
                                            stride, std::move(bytes));
}

void Mesh::SetVertexBufferParams(int vertexCount,
                                 std::span<const VertexAttributeDescriptor> layout) {
    if (vertexCount < 0) {
        throw ArgumentError(kBadCount);
    }
    if (!ValidLayout(layout)) {
        throw ArgumentError(kBadLayout);
    }
    // Both checks come first, so a refused call leaves the mesh as it was. From here the old
    // vertex data is discarded: arrays the layout declares get vertexCount default entries, the
    // others become empty, and positions are always sized because ValidLayout demands them.
    layout_.assign(layout.begin(), layout.end());
    customLayout_ = true;
    const auto n = static_cast<size_t>(vertexCount);
    const auto has = [&](VertexAttribute a) { return Place(layout_, a, nullptr) != nullptr; };
    vertices_.assign(n, Vector3());
    normals_.assign(has(VertexAttribute::Normal) ? n : 0, Vector3());
    tangents_.assign(has(VertexAttribute::Tangent) ? n : 0, Vector4());
    colors_.assign(has(VertexAttribute::Color) ? n : 0, Color32());
    for (int channel = 0; channel < kUVChannels; ++channel) {
        const auto a =
            static_cast<VertexAttribute>(static_cast<int>(VertexAttribute::TexCoord0) + channel);
        uvs_[static_cast<size_t>(channel)].assign(has(a) ? n : 0, Vector4());
    }
}

void Mesh::CheckDataRange(int64_t size, int start, int count) {
    // The sum is taken in 64 bits and may equal size: of 10 elements, start 8 with count 2 passes
    // and count 3 throws.
    if (start < 0 || count < 0 || int64_t{start} + count > size) {
        throw ArgumentError(kDataRange);
    }
}

// Writes raw bytes by a round trip: the stream is encoded from the arrays, the new bytes are laid
// over it, and the vertices they touch are decoded back. The write may therefore start or end in
// the middle of a vertex, whose other bytes keep their encoded values.
void Mesh::WriteVertexBytes(std::span<const std::byte> bytes, int64_t byteOffset, int stream,
                            MeshUpdateFlags /*flags: the vertex data recomputes nothing*/) {
    const int stride = stream < 0 || stream > 3 ? 0 : GetVertexBufferStride(stream);
    if (stride == 0) {
        throw ArgumentError(kNoStream);
    }
    const int64_t total = static_cast<int64_t>(vertices_.size()) * stride;
    const auto size = static_cast<int64_t>(bytes.size());
    if (byteOffset < 0 || byteOffset + size > total) {
        throw ArgumentError(kBufferRange);
    }
    // Without this return an empty write at offset 0 would get last = -1 / stride = 0 and decode
    // vertex 0, which need not exist.
    if (size == 0) {
        return;
    }
    std::vector<std::byte> buffer = GetVertexBuffer(stream)->bytes();
    std::memcpy(buffer.data() + byteOffset, bytes.data(), bytes.size());
    const std::vector<VertexAttributeDescriptor> layout = GetVertexAttributes();
    // First and last vertex touched, both included. With stride 28, 30 bytes at offset 30 give 30
    // / 28 = 1 and 59 / 28 = 2.
    const size_t first = static_cast<size_t>(byteOffset / stride);
    const size_t last = static_cast<size_t>((byteOffset + size - 1) / stride);
    int offset = 0;
    for (const VertexAttributeDescriptor& d : layout) {
        if (d.stream != stream) {
            continue;
        }
        for (size_t i = first; i <= last; ++i) {
            const std::byte* at = buffer.data() + i * static_cast<size_t>(stride) + offset;
            if (d.format == VertexAttributeFormat::UNorm8) {
                std::memcpy(&colors_[i], at, 4);
                continue;
            }
            // Components the layout does not declare are stored as 0, so a two-float texture
            // coordinate becomes (x, y, 0, 0).
            float c[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            std::memcpy(c, at, sizeof(float) * static_cast<size_t>(d.dimension));
            switch (d.attribute) {
                case VertexAttribute::Position:
                    vertices_[i] = {c[0], c[1], c[2]};
                    break;
                case VertexAttribute::Normal:
                    normals_[i] = {c[0], c[1], c[2]};
                    break;
                case VertexAttribute::Tangent:
                    tangents_[i] = {c[0], c[1], c[2], c[3]};
                    break;
                case VertexAttribute::Color:
                    // Colours are kept as Color32 even when the layout declares floats, so a float
                    // written here can read back slightly changed.
                    colors_[i] = Color32(Color(c[0], c[1], c[2], c[3]));
                    break;
                default:
                    uvs_[static_cast<size_t>(static_cast<int>(d.attribute) -
                                             static_cast<int>(VertexAttribute::TexCoord0))][i] = {
                        c[0], c[1], c[2], c[3]};
            }
        }
        offset += AttributeSize(d);
    }
}

void Mesh::SetIndexBufferParams(int indexCount, IndexFormat format) {
    if (indexCount < 0) {
        throw ArgumentError(kBadCount);
    }
    triangles_.assign(static_cast<size_t>(indexCount), 0);
    indexFormat_ = format;
    // The stored ranges referred to the old index list and could reach past the new one; clearing
    // them brings back the single sub-mesh over all indices.
    subMeshes_.clear();
}

void Mesh::WriteIndices(const std::vector<int64_t>& values, int meshBufferStart,
                        MeshUpdateFlags flags) {
    if (meshBufferStart < 0 || int64_t{meshBufferStart} + static_cast<int64_t>(values.size()) >
                                   static_cast<int64_t>(triangles_.size())) {
        throw ArgumentError(kBufferRange);
    }
    const bool validate = !HasFlag(flags, MeshUpdateFlags::DontValidateIndices);
    const auto n = static_cast<int64_t>(vertices_.size());
    // All values are checked before the first is written, so an error leaves the index list
    // unchanged. DontValidateIndices drops only the comparison with the vertex count; both upper
    // limits still hold.
    for (const int64_t v : values) {
        if (indexFormat_ == IndexFormat::UInt16 && v > 65535) {
            throw ArgumentError(kSixteenBit);
        }
        // The values arrive as 64-bit numbers so that large ones can be seen here: 4294967295 is
        // refused rather than narrowed to -1.
        if (v > std::numeric_limits<int32_t>::max() || (validate && (v < 0 || v >= n))) {
            throw ArgumentError(kIndexRange);
        }
    }
    for (size_t k = 0; k < values.size(); ++k) {
        triangles_[static_cast<size_t>(meshBufferStart) + k] = static_cast<int32_t>(values[k]);
    }
}

void Mesh::UploadMeshData(bool markNoLongerReadable) {
    ++uploads_;
    // This works one way: a later call with false does not make the mesh readable again, and
    // AcquireReadOnlyMeshData keeps throwing.
    if (markNoLongerReadable) {
        readable_ = false;
    }
}

MeshDataArray Mesh::AcquireReadOnlyMeshData(const Mesh* mesh) {
    // Has to come first, as the lines below read through the pointer.
    if (!Object::IsAlive(mesh)) {
        throw NullReferenceError();
    }
    if (!mesh->readable_) {
        throw InvalidOperationError(kNotReadable);
    }
    auto snapshot = std::make_shared<detail::MeshSnapshot>();
    snapshot->name = mesh->name();
    snapshot->vertexCount = mesh->vertexCount();
    snapshot->vertices = mesh->vertices_;
    snapshot->normals = mesh->normals_;
    snapshot->tangents = mesh->tangents_;
    snapshot->colors = mesh->colors_;
    for (size_t channel = 0; channel < mesh->uvs_.size(); ++channel) {
        snapshot->uvs[channel] = mesh->uvs_[channel];
    }
    snapshot->indices = mesh->triangles_;
    // Going through GetSubMesh gives the snapshot one entry even when the mesh stores no
    // sub-meshes.
    for (int k = 0; k < mesh->subMeshCount(); ++k) {
        snapshot->subMeshes.push_back(mesh->GetSubMesh(k));
    }
    snapshot->indexFormat = mesh->indexFormat_;
    return MeshDataArray(std::move(snapshot));
}

}  // namespace engine
