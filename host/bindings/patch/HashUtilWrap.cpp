// The hash utilities on the global table; CalcMD5 tries the text before the bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "host/bindings/patch/PatchWraps.h"
#include "host/patch/hash/HashUtil.h"
#include "platform/lua/LuaBinding.h"

namespace {

std::string Md5OfText(const std::string& text) {
    return HashUtil::CalcMD5(std::string_view(text));
}
std::string Md5OfBytes(const std::vector<uint8_t>& bytes) {
    return HashUtil::CalcMD5(bytes);
}

}  // namespace

void HashUtilWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    Class<HashUtil>(state, "HashUtil")
        .Function<Fn<&HashUtil::HashFile>>("HashFile")
        .Function<Fn<&HashUtil::BytesToString>>("BytesToString")
        .Function<Fn<&Md5OfText>, Fn<&Md5OfBytes>>("CalcMD5")
        .New<Ctor<>>()
        .ToString()
        .End();
}
