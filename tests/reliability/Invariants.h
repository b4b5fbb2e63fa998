// The invariants that every crash and fault test of the update road checks on a data folder
// (the device's persistent folder, "<data>/files"):
//   I1  right after a kill: every file under "AssetBundles" but ".tmp" files has the MD5 of a
//       line for its path in one of the accepted lists; every version file parses; every cached
//       line is whole (three fields, a decimal size, 32 hex digits).
//   I2  every bundle of a load log that lies in the data folder has the MD5 of its path's line in
//       the cached lists at the end of that run.
//   I4  two folders hold the same: files by path and MD5 (".tmp" aside), the cached line per
//       path, and the named version files.
// Each check returns its violations, one text each; none when the invariant holds.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace reliability {

struct DataFolder {
    std::string files;                       // the persistent folder, "<data>/files"
    std::vector<std::string> cachedLists;    // names of the groups' cached lists in it
    std::vector<std::string> versionFiles;   // names of the groups' version files in it
};

// listTexts: the hash lists whose lines a file may match (shipped, cached before the run,
// the scenario's server lists).
std::vector<std::string> CheckNothingTorn(const DataFolder& folder,
                                          const std::vector<std::string>& listTexts);

// loadLog: lines "<md5>  <path>" as the bundle load log writes them.
std::vector<std::string> CheckLoadsMatchTheirLines(const DataFolder& folder,
                                                   const std::string& loadLog);

struct FolderState {
    std::map<std::string, std::string> files;        // bundle path -> MD5
    std::map<std::string, std::string> cachedLines;  // path -> its last cached line
    std::map<std::string, std::string> texts;        // compared file name -> its text
    friend bool operator==(const FolderState&, const FolderState&) = default;
};

// comparedFiles: names in the persistent folder compared by text (a version file,
// "version-s.txt"); a missing one reads as "<missing>".
FolderState ReadFolderState(const DataFolder& folder, const std::vector<std::string>& comparedFiles);
std::vector<std::string> CompareFolders(const FolderState& expected, const FolderState& actual);

}  // namespace reliability
