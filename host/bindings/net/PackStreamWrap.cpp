// The scripts' packet writer. ToArrayRef hands its results out through parameters, which a
// script call cannot receive: from a script it takes its three arguments, returns nothing and,
// as on the host, resets Seek and Length.
#include <memory>

#include "host/bindings/net/NetWraps.h"
#include "host/net/PackStream.h"
#include "platform/lua/LuaBinding.h"

namespace {

void ToArrayRefFromScript(PackStream& stream, std::shared_ptr<PackStream::Bytes>, int, int) {
    std::shared_ptr<PackStream::Bytes> buffer;
    int offset = 0;
    int count = 0;
    stream.ToArrayRef(buffer, offset, count);
}

}  // namespace

void PackStreamWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using S = PackStream;
    Class<PackStream>(state, "PackStream")
        .Function<Fn<&S::ToString>>("ToString")
        .Function<Fn<&S::Reset>>("Reset")
        .Function<Fn<&S::WriteInt8>>("WriteInt8")
        .Function<Fn<&S::WriteUint8>>("WriteUint8")
        .Function<Fn<&S::WriteInt16>>("WriteInt16")
        .Function<Fn<&S::WriteUint16>>("WriteUint16")
        .Function<Fn<&S::WriteInt32>>("WriteInt32")
        .Function<Fn<&S::WriteUint32>>("WriteUint32")
        .Function<Fn<&S::WriteInt64>>("WriteInt64")
        .Function<Fn<&S::WriteUint64>>("WriteUint64")
        .Function<Fn<&S::WriteBool>>("WriteBool")
        .Function<Fn<&S::WriteFloat>>("WriteFloat")
        .Function<Fn<&S::WriteDouble>>("WriteDouble")
        .Function<Fn<&S::WriteString>>("WriteString")
        .Function<Fn<&S::WriteString2>>("WriteString2")
        .Function<Fn<&S::WriteString4>>("WriteString4")
        .Function<Fn<&S::WriteBuffer>>("WriteBuffer")
        .Function<Fn<&S::WriteBuffer2>>("WriteBuffer2")
        .Function<Fn<&S::WriteBuffer4>>("WriteBuffer4")
        .Function<Fn<&S::ToArray>>("ToArray")
        .Function<SelfFn<&ToArrayRefFromScript>>("ToArrayRef")
        .Function<Fn<&S::ComputeUint32Size>>("ComputeUint32Size")
        .Function<Fn<&S::computeUint64Size>>("computeUint64Size")
        // The number test, which only numbers pass, comes first: a string or an array object
        // takes the buffer form, nil too (and is refused by it).
        .New<Ctor<int>, Ctor<std::shared_ptr<S::Bytes>>, Ctor<>>()
        .ToString()
        .Property<&S::Seek, &S::set_Seek>("Seek")
        .Property<&S::Length>("Length")
        .End();
}
