// The hash-list line readers, the version file's reading and the compares over arbitrary texts.
// Input: shipped, cached and server list texts and a version text, separated by
// record-separator bytes (0x1E).
// Lines hold no line end of their rule (a CR at the very end of server text stays), a version
// that parses prints and parses back to itself, and the compares' lists keep their promises
// (toDelAndUpdate within toUpdate, no server entry twice in toUpdate, every toUpdate entry a
// server entry, every toDelete entry a cached one, the cached map returned as the cached lines
// make it). The cached lines also go through the cached-file helpers' field split and size
// reading (the cached sizes' sum never overflows), and every path through the path rule. The
// verification's rebuild of the cached list from the server text (with the shipped version at
// least the server's, and below it) keeps only server lines with confined paths, in the server's
// key order or the cached list's, and the cached size of named paths counts each path's first
// line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/patch/groups/CachedListRebuild.h"
#include "host/patch/groups/CachedListText.h"
#include "host/patch/hash/GroupHashList.h"
#include "host/patch/hash/GroupVersionFile.h"
#include "host/patch/hash/HashUtil.h"
#include "platform/assets/RelativePath.h"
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

// A list as the three-way compare keys it, modelled here: path to line text (first three
// fields), a later line replacing an earlier one in its place; the cached list takes only lines
// of exactly three fields.
struct KeyedModel {
    std::vector<std::string> order;
    std::map<std::string, std::string> text;

    static KeyedModel Of(const HashLines& lines, bool exactlyThree) {
        KeyedModel model;
        for (const std::string& line : lines) {
            const HashLineFields fields = HashLineFields::Split(line);
            if (line.empty() || (exactlyThree ? fields.count != 3 : fields.count < 3)) {
                continue;
            }
            const std::string path(fields.field[0]);
            if (model.text.count(path) == 0) {
                model.order.push_back(path);
            }
            model.text[path] = fields.ToEntry()->ToText();
        }
        return model;
    }
    bool Holds(const HashEntry& entry) const {
        const auto found = text.find(entry->path);
        return found != text.end() && found->second == entry->ToText();
    }
};

// The rule restated: non-empty, no NUL, no leading separator or drive, no ".." part.
bool PlainlyConfined(std::string_view path) {
    if (path.empty() || path.find('\0') != std::string_view::npos || path[0] == '/' ||
        path[0] == '\\' || (path.size() >= 2 && path[1] == ':')) {
        return false;
    }
    size_t start = 0;
    for (;;) {
        const size_t end = path.find_first_of("/\\", start);
        if (path.substr(start, end - start) == "..") {
            return false;
        }
        if (end == std::string_view::npos) {
            return true;
        }
        start = end + 1;
    }
}

void CheckPathRule(const HashLines& lines) {
    for (const std::string& line : lines) {
        const std::string path(HashLineFields::Split(line).field[0]);
        const bool confined = engine::IsConfinedRelativePath(path);
        Check(confined == PlainlyConfined(path));
        if (confined) {
            Check(engine::JoinConfined("/root", path) == "/root/" + path);
        } else {
            try {
                engine::JoinConfined("/root", path);
                Check(false);
            } catch (const engine::ArgumentError&) {
            }
        }
    }
}

// The cached sizes as the cached-file operations read them.
void CheckCachedSizes(const HashLines& cached) {
    int64_t total = 0;
    for (const std::string& line : cached) {
        const std::vector<std::string> fields = cached_list::SplitFields(line);
        std::string joined;
        for (size_t i = 0; i < fields.size(); ++i) {
            joined += (i == 0 ? "" : ",") + fields[i];
        }
        Check(joined == line);
        Check(cached_list::KeyOf(line) == fields[0]);
        const int64_t size = fields.size() < 2 ? 0 : cached_list::ByteCount(fields[1]);
        Check(size >= 0);
        const int64_t sum = cached_list::AddSize(total, size);
        Check(sum >= total);
        total = sum;
    }
}

// A list keyed as the rebuild keys it: every line (no field count asked), by the text before
// its first comma, a later line replacing an earlier one in its place.
struct LineKeys {
    std::vector<std::string> order;
    std::map<std::string, std::string> line;

    static LineKeys Of(const HashLines& lines, size_t fieldsWanted = 0) {
        LineKeys keys;
        for (const std::string& text : lines) {
            if (text.empty() ||
                (fieldsWanted != 0 && cached_list::SplitFields(text).size() != fieldsWanted)) {
                continue;
            }
            const std::string key = text.substr(0, text.find(','));
            if (keys.line.count(key) == 0) {
                keys.order.push_back(key);
            }
            keys.line[key] = text;
        }
        return keys;
    }
};

void CheckRebuild(std::string_view serverText, const HashLines& shipped, const HashLines& cached) {
    const LineKeys server = LineKeys::Of(GroupHashList::ReadServerLines(serverText));
    for (const bool shippedAtLeastServer : {true, false}) {
        const auto rebuilt =
            cached_list::RebuildFromServer(serverText, shippedAtLeastServer, shipped, cached);
        std::vector<std::string> chosen;
        if (shippedAtLeastServer) {
            const LineKeys own = LineKeys::Of(shipped);
            Check(rebuilt.has_value());
            for (const std::string& key : server.order) {
                const auto found = own.line.find(key);
                if (found == own.line.end() || found->second != server.line.at(key)) {
                    chosen.push_back(server.line.at(key));
                }
            }
        } else {
            const LineKeys kept = LineKeys::Of(cached, 3);
            bool lacking = false;
            for (const std::string& key : kept.order) {
                const auto fresh = server.line.find(key);
                lacking = lacking || fresh == server.line.end();
                if (!lacking) {
                    chosen.push_back(fresh->second);
                }
            }
            Check(rebuilt.has_value() == !lacking);
            if (lacking) {
                continue;
            }
        }
        std::vector<std::string> lines, refused;
        for (const std::string& line : chosen) {
            (PlainlyConfined(line.substr(0, line.find(','))) ? lines : refused).push_back(line);
        }
        Check(rebuilt->lines == lines && rebuilt->refused == refused);
    }
}

void CheckSizeOfPaths(const HashLines& cached, const HashLines& server) {
    // The paths asked: every cached and server path, and each once more.
    std::vector<std::string> paths;
    for (const HashLines* lines : {&cached, &server}) {
        for (const std::string& line : *lines) {
            paths.push_back(cached_list::KeyOf(line));
        }
    }
    const size_t asked = paths.size();
    paths.insert(paths.end(), paths.begin(), paths.begin() + static_cast<std::ptrdiff_t>(asked));
    std::map<std::string, int64_t> first;
    for (const std::string& line : cached) {
        const std::vector<std::string> fields = cached_list::SplitFields(line);
        if (fields.size() >= 2) {
            first.try_emplace(fields[0], cached_list::ByteCount(fields[1]));
        }
    }
    int64_t expected = 0;
    for (const std::string& path : paths) {
        if (const auto found = first.find(path); found != first.end()) {
            expected = cached_list::AddSize(expected, found->second);
        }
    }
    const int64_t total = cached_list::SizeOfPaths(cached, paths);
    Check(total == expected && total >= 0);
}

void CheckThreeWay(bool new2, const HashLines& local, const HashLines& cached,
                   const HashLines& server) {
    HashEntries toDelete, toUpdate, toDelAndUpdate;
    HashListMap returned;
    try {
        if (new2) {
            returned = UpdateHashUtil::CompareNew2(local, cached, server, kCachePath, toDelete,
                                                   toUpdate, toDelAndUpdate);
        } else {
            returned = UpdateHashUtil::CompareNew(local, cached, server, kCachePath, toDelete,
                                                  toUpdate, toDelAndUpdate);
        }
    } catch (const engine::ArgumentError&) {
        return;
    }
    const KeyedModel cachedModel = KeyedModel::Of(cached, true);
    const KeyedModel serverModel = KeyedModel::Of(server, false);
    const std::vector<HashEntry> entries = returned.Entries();
    Check(entries.size() == cachedModel.order.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        Check(entries[i]->path == cachedModel.order[i] && cachedModel.Holds(entries[i]));
    }
    for (const HashEntry& entry : toUpdate) {
        Check(serverModel.Holds(entry));
    }
    for (const HashEntry& entry : toDelete) {
        Check(cachedModel.Holds(entry));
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
    CheckPathRule(local);
    CheckPathRule(cached);
    CheckPathRule(server);
    CheckCachedSizes(cached);
    CheckRebuild(parts[2], local, cached);
    CheckSizeOfPaths(cached, server);
    CheckThreeWay(true, local, cached, server);
    CheckThreeWay(false, local, cached, server);
    CheckTwoList(local, cached, server);
    return 0;
}
