// The hash-list line readers, the version file's reading and the compares over arbitrary texts.
// Input: shipped, cached and server list texts and a version text, separated by
// record-separator bytes (0x1E).
// Lines hold no line end of their rule (a CR at the very end of server text stays), a version
// that parses prints and parses back to itself, and the compares' lists keep their promises
// (toDelAndUpdate within toUpdate, no server entry twice in toUpdate).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/patch/hash/GroupHashList.h"
#include "host/patch/hash/GroupVersionFile.h"
#include "host/patch/hash/HashUtil.h"
#include "platform/core/Errors.h"

namespace {

using namespace DramSel::CarvoskRuntime;
using UpdateHashUtil = DramSel::CarvoskRuntime::HashUtil;

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Never there, so the compares' file tests find nothing whatever the paths say.
constexpr const char* kCachePath = "/nonexistent/gamehost-fuzz-cache";

void CheckVersion(std::string_view text) {
    System::Version version;
    try {
        version = GroupVersionFile::ReadText(text);
    } catch (const engine::ArgumentError&) {
        return;
    }
    Check(version.major >= 0 && version.minor >= 0);
    Check(System::Version::Parse(version.ToString()) == version);
}

void CheckThreeWay(bool new2, const HashLines& local, const HashLines& cached,
                   const HashLines& server) {
    HashEntries toDelete, toUpdate, toDelAndUpdate;
    try {
        if (new2) {
            UpdateHashUtil::CompareNew2(local, cached, server, kCachePath, toDelete, toUpdate,
                                        toDelAndUpdate);
        } else {
            UpdateHashUtil::CompareNew(local, cached, server, kCachePath, toDelete, toUpdate,
                                       toDelAndUpdate);
        }
    } catch (const engine::ArgumentError&) {
        return;
    }
    const std::set<const HashListLine*> updating = [&] {
        std::set<const HashListLine*> set;
        for (const HashEntry& entry : toUpdate) {
            Check(set.insert(entry.get()).second);
        }
        return set;
    }();
    for (const HashEntry& entry : toDelAndUpdate) {
        Check(updating.contains(entry.get()));
    }
}

void CheckTwoList(const HashLines& local, const HashLines& cached, const HashLines& server) {
    HashEntries toDelete, toUpdate;
    try {
        ::HashUtil::Compare(local, cached, server, kCachePath, toDelete, toUpdate);
    } catch (const engine::ArgumentError&) {
    }
    try {
        UpdateHashUtil::Compare(local, cached, server, kCachePath, toDelete, toUpdate);
    } catch (const engine::ArgumentError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string_view parts[4];
    for (auto& part : parts) {
        const size_t separator = input.find('\x1E');
        part = input.substr(0, separator);
        input =
            separator == std::string_view::npos ? std::string_view() : input.substr(separator + 1);
    }

    const HashLines local = GroupHashList::ReadFileLines(parts[0]);
    const HashLines cached = GroupHashList::ReadFileLines(parts[1]);
    const HashLines server = GroupHashList::ReadServerLines(parts[2]);
    for (const HashLines* lines : {&local, &cached}) {
        for (const std::string& line : *lines) {
            Check(!line.empty() && line.find_first_of("\r\n") == std::string::npos);
        }
    }
    for (const std::string& line : server) {
        Check(!line.empty() && line.find('\n') == std::string::npos);
    }

    CheckVersion(parts[3]);
    CheckThreeWay(true, local, cached, server);
    CheckThreeWay(false, local, cached, server);
    CheckTwoList(local, cached, server);
    return 0;
}
