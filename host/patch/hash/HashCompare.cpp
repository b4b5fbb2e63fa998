/*
 * Compares the shipped, cached and server hash lists of a group and works out which cached files
 * to delete and which server files to fetch. Lines are first parsed into maps by path, then
 * matched by md5; the size is not compared. The disk is only asked whether a cached file exists,
 * and its content is not hashed here. Nothing is deleted or downloaded: the results are the output
 * lists and the returned map of cached entries.
 */
#include "host/patch/hash/HashCompare.h"

#include <unordered_set>

#include "platform/assets/TextFile.h"
#include "platform/core/Errors.h"

namespace DramSel::CarvoskRuntime::compare {
namespace {

// Cuts the quoted text at 80 bytes so that a damaged list cannot flood the error message.
std::string Quoted(std::string_view line) {
    constexpr size_t kShown = 80;
    return "\"" + std::string(line.substr(0, kShown)) + (line.size() > kShown ? "...\"" : "\"");
}

[[noreturn]] void RaiseShort(const char* list, size_t index, std::string_view line) {
    throw engine::ArgumentError(std::string(list) + " hash list line " + std::to_string(index + 1) +
                                " has fewer than three fields: " + Quoted(line));
}

// The three-way compare's map: empty lines skipped; a short line raises (or, for the cached
// list, every line without exactly three fields is ignored); a later line of a path replaces
// the earlier entry in its place.
HashListMap ParseLatestWins(const char* list, const HashLines& lines, bool exactlyThree) {
    HashListMap map;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) {
            continue;
        }
        const HashLineFields fields = HashLineFields::Split(lines[i]);
        // A cached line with two fields is passed over, while the same line in the shipped or
        // server list raises.
        if (exactlyThree ? fields.count != 3 : fields.count < 3) {
            if (exactlyThree) {
                continue;
            }
            RaiseShort(list, i, lines[i]);
        }
        map.Set(fields.ToEntry());
    }
    return map;
}

// The two-list compare's map: a short line is skipped or raises; a second line of a path raises.
HashListMap ParseUnique(const char* list, const HashLines& lines, ShortLines shortLines) {
    HashListMap map;
    for (size_t i = 0; i < lines.size(); ++i) {
        const HashLineFields fields = HashLineFields::Split(lines[i]);
        if (fields.count < 3) {
            if (shortLines == ShortLines::Skip) {
                continue;
            }
            RaiseShort(list, i, lines[i]);
        }
        HashEntry entry = fields.ToEntry();
        // Tested before Set, because Set would replace the earlier entry and hide the duplicate.
        if (map.Contains(entry->path)) {
            throw engine::ArgumentError(std::string(list) + " hash list names " +
                                        Quoted(entry->path) + " twice (line " +
                                        std::to_string(i + 1) + ")");
        }
        map.Set(std::move(entry));
    }
    return map;
}

// Only tests whether a file is there; a path that no file system can hold names no file.
bool CachedFileExists(const std::string& cachePath, const std::string& path) {
    if (path.find('\0') != std::string::npos) {
        return false;
    }
    return engine::IsRegularFile(cachePath + "/" + path);
}

}  // namespace

// Walks the server entries to decide by md5, then the cached entries to catch those that are gone
// from the server or from disk. All three lists are parsed before the outputs are cleared, so a
// line that raises leaves the caller's lists as they were. The returned map is the cached list as
// parsed; the changes are told only through the outputs.
HashListMap ThreeWayCompare(ThreeWay variant, const HashLines& local, const HashLines& cached,
                            const HashLines& server, const std::string& cachePath,
                            HashEntries& toDelete, HashEntries& toUpdate,
                            HashEntries& toDelAndUpdate) {
    const HashListMap shipped = ParseLatestWins("shipped", local, false);
    const HashListMap serverMap = ParseLatestWins("server", server, false);
    HashListMap cachedMap = ParseLatestWins("cached", cached, true);
    toDelete.clear();
    toUpdate.clear();
    toDelAndUpdate.clear();
    // Remembers server entries by address, so it relies on Find giving the same object that
    // ForEach passed.
    std::unordered_set<const HashListLine*> updating;
    const auto update = [&](const HashEntry& s, bool replacesLocal) {
        toUpdate.push_back(s);
        updating.insert(s.get());
        if (replacesLocal) {
            toDelAndUpdate.push_back(s);
        }
    };

    serverMap.ForEach([&](const HashEntry& s) {
        const HashEntry l = shipped.Find(s->path);
        const HashEntry c = cachedMap.Find(s->path);
        if (!l && !c) {
            update(s, false);
        } else if (!l) {
            // Known only from the cache: an equal md5 needs nothing in this pass, a different one
            // swaps the old file for the new.
            if (c->md5 != s->md5) {
                toDelete.push_back(c);
                update(s, true);
            }
        } else if (!c) {
            if (l->md5 != s->md5) {
                // There is no cached file to delete here, yet New2 also lists the entry as
                // replacing a local one.
                update(s, variant == ThreeWay::New2);
            }
        } else if (l->md5 == s->md5) {
            // The shipped file already matches the server, so nothing is fetched. New2 drops the
            // cached copy even when its md5 matches too; otherwise it goes only when it differs.
            if (variant == ThreeWay::New2 || c->md5 != s->md5) {
                toDelete.push_back(c);
            }
        } else if (c->md5 != s->md5) {
            toDelete.push_back(c);
            update(s, true);
        }
    });

    cachedMap.ForEach([&](const HashEntry& c) {
        const HashEntry s = serverMap.Find(c->path);
        if (!s) {
            toDelete.push_back(c);
        } else if (!CachedFileExists(cachePath, c->path)) {
            toDelete.push_back(c);
            // The first pass may already have asked for this entry; the guard keeps toUpdate free
            // of a second one.
            if (!updating.contains(s.get())) {
                update(s, false);
            }
        }
    });
    return cachedMap;
}

// Brings the cached map up to date first and then fetches whatever still differs from the server.
// Unlike the three-way compare, it returns a changed map: redundant entries take the server's
// values and entries whose file is gone are removed. Entries unknown to the server go to toDelete
// but stay in the map.
HashListMap TwoListCompare(ShortLines shortLines, const HashLines& local, const HashLines& cached,
                           const HashLines& server, const std::string& cachePath,
                           HashEntries& toDelete, HashEntries& toUpdate) {
    const HashListMap shipped = ParseUnique("shipped", local, shortLines);
    HashListMap cachedMap = ParseUnique("cached", cached, shortLines);
    const HashListMap serverMap = ParseUnique("server", server, shortLines);
    toDelete.clear();
    toUpdate.clear();

    // Changes to the map are collected here and applied after the walk, so that it is not altered
    // while ForEach runs over it.
    HashEntries redundant;
    HashEntries changed;
    cachedMap.ForEach([&](const HashEntry& c) {
        const HashEntry s = serverMap.Find(c->path);
        const HashEntry l = shipped.Find(c->path);
        if (!s) {
            toDelete.push_back(c);
        } else if (l && l->md5 == s->md5) {
            if (CachedFileExists(cachePath, c->path)) {
                redundant.push_back(c);
            }
        } else if (l) {
            // A cached entry equal to the shipped one needs no file test: its md5 then differs
            // from the server's, so the last pass fetches it anyway.
            if (l->md5 != c->md5) {
                changed.push_back(c);
            }
        } else {
            changed.push_back(c);
        }
    });
    for (const HashEntry& c : redundant) {
        // With shipped and server at m2 and a cached file at m1, the map takes m2, so the last
        // pass fetches nothing, while the old m1 entry goes to toDelete.
        cachedMap.Set(serverMap.Find(c->path));
        toDelete.push_back(c);
    }
    for (const HashEntry& c : changed) {
        if (!CachedFileExists(cachePath, c->path)) {
            // Removing the entry makes the last pass fetch the file even when the recorded md5
            // equals the server's.
            cachedMap.Remove(c->path);
        }
    }
    // Must run after both corrections, since it trusts the map alone: a path that is absent or has
    // another md5 is fetched.
    serverMap.ForEach([&](const HashEntry& s) {
        const HashEntry c = cachedMap.Find(s->path);
        if (!c || c->md5 != s->md5) {
            toUpdate.push_back(s);
        }
    });
    return cachedMap;
}

}  // namespace DramSel::CarvoskRuntime::compare
