// The hash utilities on the global table; CalcMD5 tries the text before the bytes. Compare
// fills the two lists the script passes (emptied first) and returns the map.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/bindings/patch/HashListMapKind.h"
#include "host/bindings/patch/PatchWraps.h"
#include "host/patch/groups/DownloadMgrBase.h"
#include "host/patch/hash/HashUtil.h"
#include "platform/core/Errors.h"
#include "platform/lua/LuaBinding.h"

namespace {

// The explicit view selects the text overload of CalcMD5 and hashes the string's characters
// without copying them.
std::string Md5OfText(const std::string& text) {
    return HashUtil::CalcMD5(std::string_view(text));
}
std::string Md5OfBytes(const std::vector<uint8_t>& bytes) {
    return HashUtil::CalcMD5(bytes);
}

namespace cr = DramSel::CarvoskRuntime;

// Flattens shared entries into rows of three strings, path, size and md5, in the order given; two
// entries give two rows. Each entry is dereferenced untested, so the input must hold no null.
cr::HashFieldsList Fields(const cr::HashEntries& entries) {
    cr::HashFieldsList fields;
    fields.reserve(entries.size());
    for (const cr::HashEntry& entry : entries) {
        fields.push_back({entry->path, entry->size, entry->md5});
    }
    return fields;
}

std::shared_ptr<cr::HashListMap> Compare(const cr::HashLines& localFileInfos,
                                         const cr::HashLines& cacheFileInfos,
                                         const cr::HashLines& serverFileInfos,
                                         const std::string& cachePath,
                                         std::shared_ptr<cr::HashFieldsList> toDelete,
                                         std::shared_ptr<cr::HashFieldsList> toUpdate) {
    // Both results are written through these pointers, so a missing list is refused before the
    // comparison does its work.
    if (!toDelete || !toUpdate) {
        throw engine::NullReferenceError();
    }
    // The comparison fills local lists, and the script's lists are replaced after it returns. If
    // it throws, they keep their old contents. If a script passes one list for both, the update
    // rows overwrite the deleted ones.
    cr::HashEntries deleted;
    cr::HashEntries updated;
    auto map = std::make_shared<cr::HashListMap>(HashUtil::Compare(
        localFileInfos, cacheFileInfos, serverFileInfos, cachePath, deleted, updated));
    *toDelete = Fields(deleted);
    *toUpdate = Fields(updated);
    return map;
}

}  // namespace

void HashUtilWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    // Compare and the two MD5 functions are free functions bound with Fn, not SelfFn, so scripts
    // call them without an object.
    Class<HashUtil>(state, "HashUtil")
        .Function<Fn<&Compare>>("Compare")
        .Function<Fn<&HashUtil::HashFile>>("HashFile")
        .Function<Fn<&HashUtil::BytesToString>>("BytesToString")
        .Function<Fn<&Md5OfText>, Fn<&Md5OfBytes>>("CalcMD5")
        .New<Ctor<>>()
        .ToString()
        .End();
}
