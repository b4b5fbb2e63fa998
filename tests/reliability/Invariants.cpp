/*
 * Inspects a download folder on disk and reports broken rules as readable strings, an empty result
 * meaning that none was found. Small helpers turn list files into lines and fields and bundle
 * files into a map of path to MD5, and the public checks compare those maps. One check holds files
 * against accepted list texts, one holds a load log against the cached lists, and a pair captures
 * a folder's state and compares it with a reference. Nothing here writes to the folder.
 */
#include "tests/reliability/Invariants.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "host/patch/hash/GroupVersionFile.h"
#include "platform/assets/TextFile.h"
#include "platform/crypto/Md5.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;

// A file that can't be opened reads as an empty string, so a missing cached list contributes no
// lines and no violations. Callers that must tell missing from empty test for existence first.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Empty fields are kept, so "a,,b" gives three, and an empty line still gives one empty field.
// Callers rely on this when they take element 0 without checking the size.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t comma = line.find(',', start);
        // On the last field `comma` is npos; the oversized count is clamped by substr, which then
        // takes the rest of the line.
        fields.push_back(line.substr(start, comma - start));
        if (comma == std::string::npos) {
            return fields;
        }
        start = comma + 1;
    }
}

// Accepts exactly path, decimal size and 32 lowercase hex digits. A line cut inside its MD5 fails
// on the length, and one cut earlier fails on the field count or an empty field.
bool Whole(const std::string& line) {
    const std::vector<std::string> fields = Fields(line);
    if (fields.size() != 3 || fields[0].empty() || fields[1].empty() || fields[2].size() != 32) {
        return false;
    }
    for (const char c : fields[1]) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    for (const char c : fields[2]) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

// Empty lines are dropped, so the newline that ends a list doesn't count as a torn line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines = engine::SplitLines(text);
    std::erase(lines, std::string());
    return lines;
}

// Bundle path -> MD5 of every file under "AssetBundles" but ".tmp" files.
std::map<std::string, std::string> BundleFiles(const DataFolder& folder) {
    std::map<std::string, std::string> files;
    const fs::path root = fs::path(folder.files) / "AssetBundles";
    // The directory iterator throws on a missing root, while a folder with nothing downloaded yet
    // is a valid state with no files.
    if (!fs::exists(root)) {
        return files;
    }
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        if (item.is_regular_file() && item.path().extension() != ".tmp") {
            // Keys are relative to the root with forward slashes, such as "ui/a", so that they
            // match the first field of the list lines.
            files[fs::relative(item.path(), root).generic_string()] =
                engine::Md5OfFile(item.path().string()).md5;
        }
    }
    return files;
}

// Path -> its last line in the cached lists (a later line of a path is the one that counts).
std::map<std::string, std::string> CachedLines(const DataFolder& folder) {
    std::map<std::string, std::string> lines;
    for (const std::string& name : folder.cachedLists) {
        for (const std::string& line : Lines(ReadText(folder.files + "/" + name))) {
            lines[Fields(line)[0]] = line;
        }
    }
    return lines;
}

}  // namespace

// Looks only at what is present: a bundle, version file or cached list that doesn't exist is no
// violation.
std::vector<std::string> CheckNothingTorn(const DataFolder& folder,
                                          const std::vector<std::string>& listTexts) {
    std::vector<std::string> violations;
    // A path maps to a set because several list texts may name it with different MD5s; during an
    // update either the old or the new content is then acceptable.
    std::map<std::string, std::set<std::string>> accepted;
    for (const std::string& text : listTexts) {
        for (const std::string& line : Lines(text)) {
            const std::vector<std::string> fields = Fields(line);
            // Lines with fewer than three fields accept nothing, and the check keeps the index 2
            // below in range.
            if (fields.size() >= 3) {
                accepted[fields[0]].insert(fields[2]);
            }
        }
    }
    for (const auto& [path, md5] : BundleFiles(folder)) {
        const auto found = accepted.find(path);
        if (found == accepted.end() || found->second.count(md5) == 0) {
            violations.push_back("I1: " + path + " has the MD5 " + md5 + " of no accepted line");
        }
    }
    for (const std::string& name : folder.versionFiles) {
        const std::string path = folder.files + "/" + name;
        if (!fs::exists(path)) {
            continue;
        }
        // Parsing is the test here: the returned value is ignored, and an exception becomes a
        // violation so that the remaining files are still checked.
        try {
            DramSel::CarvoskRuntime::GroupVersionFile::ReadText(ReadText(path));
        } catch (const std::exception& error) {
            violations.push_back("I1: version file " + name + " does not parse: " + error.what());
        }
    }
    for (const std::string& name : folder.cachedLists) {
        for (const std::string& line : Lines(ReadText(folder.files + "/" + name))) {
            if (!Whole(line)) {
                violations.push_back("I1: cached list " + name + " holds a torn line: " + line);
            }
        }
    }
    return violations;
}

// Each log entry is an MD5, two spaces and a full path. The entries are compared with the cached
// lists as they stand at the time of this call, not as they stood at each load.
std::vector<std::string> CheckLoadsMatchTheirLines(const DataFolder& folder,
                                                   const std::string& loadLog) {
    std::vector<std::string> violations;
    const std::map<std::string, std::string> cached = CachedLines(folder);
    // The closing slash keeps a sibling such as "AssetBundles2/x" from passing the prefix test,
    // and makes the remainder after the prefix the bundle path used as key.
    const std::string root = (fs::path(folder.files) / "AssetBundles").string() + "/";
    for (const std::string& entry : Lines(loadLog)) {
        const size_t gap = entry.find("  ");
        if (gap == std::string::npos) {
            violations.push_back("I2: load log line without a path: " + entry);
            continue;
        }
        const std::string md5 = entry.substr(0, gap);
        const std::string path = entry.substr(gap + 2);
        if (!path.starts_with(root)) {
            continue;  // a packaged bundle: installed with the program
        }
        const std::string bundle = path.substr(root.size());
        const auto line = cached.find(bundle);
        if (line == cached.end()) {
            // A cached line may itself be torn, so the field count is checked before the MD5 is
            // read; a short line is reported as a mismatch.
            violations.push_back("I2: " + bundle + " was loaded without a cached line");
        } else if (Fields(line->second).size() < 3 || Fields(line->second)[2] != md5) {
            violations.push_back("I2: " + bundle + " was loaded with the MD5 " + md5 +
                                 " against its line " + line->second);
        }
    }
    return violations;
}

FolderState ReadFolderState(const DataFolder& folder, const std::vector<std::string>& comparedFiles) {
    FolderState state;
    state.files = BundleFiles(folder);
    state.cachedLines = CachedLines(folder);
    for (const std::string& name : comparedFiles) {
        const std::string path = folder.files + "/" + name;
        // The marker keeps an absent file distinct from an empty one. A reference built by hand
        // must use the same text to expect absence.
        state.texts[name] = fs::exists(path) ? ReadText(path) : "<missing>";
    }
    return state;
}

// Both states need texts for the same file names, since a name present on one side only is
// reported as missing or extra.
std::vector<std::string> CompareFolders(const FolderState& expected, const FolderState& actual) {
    std::vector<std::string> differences;
    const auto compare = [&](const char* what, const std::map<std::string, std::string>& a,
                             const std::map<std::string, std::string>& b) {
        for (const auto& [key, value] : a) {
            const auto found = b.find(key);
            if (found == b.end()) {
                differences.push_back(std::string("I4: ") + what + " " + key + " is missing");
            } else if (found->second != value) {
                differences.push_back(std::string("I4: ") + what + " " + key + " differs: " +
                                      found->second + " for " + value);
            }
        }
        // The first pass already covered missing keys and differing values, so this one looks only
        // for keys the expected side lacks, such as a leftover bundle.
        for (const auto& [key, value] : b) {
            if (a.count(key) == 0) {
                differences.push_back(std::string("I4: ") + what + " " + key + " is extra");
            }
        }
    };
    compare("file", expected.files, actual.files);
    compare("cached line of", expected.cachedLines, actual.cachedLines);
    compare("text of", expected.texts, actual.texts);
    return differences;
}

}  // namespace reliability
