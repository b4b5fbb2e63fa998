// One received frame for the scripts: its header fields, its payload as a script string
// (inflated when compressed), and the filling used by hand-made packets.
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>

#include "host/bindings/net/NetWraps.h"
#include "host/net/Packet.h"
#include "platform/lua/LuaBinding.h"

void PacketWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    Class<Packet>(state, "Packet")
        .Function<Fn<&Packet::fillCycle>>("fillCycle")
        .Function<Fn<&Packet::getLuaByteBuffer>>("getLuaByteBuffer")
        .Function<Fn<&Packet::getLuaStringBuffer>>("getLuaStringBuffer")
        .Function<Fn<&Packet::CopyStream>>("CopyStream")
        .New<Ctor<std::uint16_t, std::uint16_t, std::shared_ptr<Packet::Bytes>, bool>>()
        .ToString()
        .Property<&Packet::cmd>("cmd")
        .Property<&Packet::idx>("idx")
        .Property<&Packet::data>("data")
        .Property<&Packet::isCompressed>("isCompressed")
        .Property<&Packet::isVaild>("isVaild")
        .End();
}
