/*
 * Serves files out of a separate asset-pack archive that lies beside the application's own
 * package. Init checks that the pack exists and, if so, opens it and indexes its entries by
 * lower-cased name relative to the asset folder. Lookups turn a caller's path into such a key and
 * open the entry found; ReadAllBytes, ReadAllText and ReadAllLines build on one another and pass
 * an empty optional up when the file isn't in the index. The archive and both maps are filled
 * together and belong together.
 */
#include "host/shell/paths/PathAssetPackUtil.h"

#include <algorithm>

#include "host/shell/paths/PathTexts.h"
#include "platform/assets/TextFile.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// substr throws when it starts beyond the end, so a path that is just the prefix gives an empty
// key instead.
std::string Rest(const std::string& text, size_t from) {
    return from >= text.size() ? std::string() : text.substr(from);
}

}  // namespace

std::string PathAssetPackUtil::PackPath() {
    const std::string dataPath = engine::DeviceProfile::current().dataPath;
    // Replaces the last part of the data path: "/data/app/x/base.apk" gives the folder
    // "/data/app/x", and the pack's name is added to that.
    const size_t slash = dataPath.find_last_of('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : dataPath.substr(0, slash);
    return folder + "/" + std::string(AssetPackApkName);
}

void PathAssetPackUtil::Init() {
    // Must come first, as the mode it sets decides whether there is an archive to open.
    initMode();
    if (!_isAssetPackMode) {
        return;
    }
    initSingle();
    initApkZipInfo();
}

void PathAssetPackUtil::Reset() {
    _inst.reset();
    _installTimeApkZipFile.reset();
    _installTimeApkFileMap.clear();
    _drNameMap.clear();
    _isAssetPackMode = false;
}

void PathAssetPackUtil::initMode() {
    // With an empty data path, PackPath would name a file in the root folder, so that case is
    // ruled out before the disk is asked.
    _isAssetPackMode =
        !engine::DeviceProfile::current().dataPath.empty() && engine::IsRegularFile(PackPath());
}

void PathAssetPackUtil::initSingle() {
    // A repeated Init keeps the first instance and logs an error, but Init still goes on to read
    // the archive again.
    if (_inst) {
        engine::Log::Error(path_texts::kAssetPackExists);
        return;
    }
    _inst.reset(new PathAssetPackUtil());
}

void PathAssetPackUtil::initApkZipInfo() {
    // A second Init reads the pack anew: the earlier archive is closed first.
    _installTimeApkZipFile.reset();
    _installTimeApkFileMap.clear();
    _drNameMap.clear();
    _installTimeApkZipFile.emplace(
        engine::ZipArchive::OpenFile(PackPath(), engine::ZipNameEncoding::Utf8));
    for (const auto& entry : _installTimeApkZipFile->entries()) {
        if (!entry.isFile || !entry.name.starts_with(AssetPackPathStr)) {
            continue;
        }
        // Keys drop the folder prefix and are lower-cased, so lookups have to arrive in the same
        // form.
        std::string key = Lower(entry.name.substr(AssetPackPathStr.size()));
        bool suffixed = false;
        if (EndsWith(key, AssetPathPostfix)) {
            // The suffixed name is remembered here and the shortened one becomes the key below, so
            // callers ask without the suffix and getRealNameInZip can still tell that the file
            // carries it.
            _drNameMap[key] = true;
            key.resize(key.size() - AssetPathPostfix.size());  // only the trailing suffix
            suffixed = true;
        }
        // Names that meet on one key: the suffixed file wins, as getRealNameInZip names it;
        // otherwise the first in archive order stays.
        auto [it, added] = _installTimeApkFileMap.try_emplace(key, entry.index);
        // try_emplace leaves an existing entry alone, so a suffixed file that came first needs
        // nothing more, and one that comes later replaces the plain one here. Of two suffixed
        // names on one key, the later wins.
        if (!added && suffixed) {
            it->second = entry.index;
        }
    }
}

// Expects a key in the map's form, lower-cased and relative; without a suffixed entry it comes
// back unchanged.
std::string PathAssetPackUtil::getRealNameInZip(const std::string& key) {
    std::string suffixed = key + std::string(AssetPathPostfix);
    return _drNameMap.count(suffixed) != 0 ? suffixed : key;
}

std::string PathAssetPackUtil::transAbsPathToAssetPackApkPath(const std::string& path) const {
    const std::string streaming = engine::DeviceProfile::current().streamingAssetsPath;
    const std::string dataPath = engine::DeviceProfile::current().dataPath;
    if (!streaming.empty() && path.starts_with(streaming)) {
        // The extra 1 skips the slash after the folder: with "/s/assets" as the folder,
        // "/s/assets/UI/A.ab" becomes "ui/a.ab".
        return Lower(Rest(path, streaming.size() + 1));
    }
    if (!dataPath.empty() && path.starts_with(dataPath)) {
        // Skips the data path and the nine characters after it by length alone: with
        // "/d/base.apk", "/d/base.apk!/assets/UI/A" becomes "ui/a".
        return Lower(Rest(path, dataPath.size() + std::string_view("!/assets/").size()));
    }
    // Paths under neither folder count as relative and keep their case, so they must already be
    // lower-case to match a key.
    if (path.starts_with("/")) {
        return path.substr(1);
    }
    return path;
}

std::optional<engine::ZipEntryStream> PathAssetPackUtil::GetApkFileStream(
    const std::string& path) const {
    auto it = _installTimeApkFileMap.find(transAbsPathToAssetPackApkPath(path));
    if (it == _installTimeApkFileMap.end() || !_installTimeApkZipFile) {
        return std::nullopt;
    }
    // Opens by the entry index stored while reading the archive, which is valid for that archive
    // only; this is why the map is cleared whenever the archive is replaced.
    return _installTimeApkZipFile->OpenStream(it->second);
}

bool PathAssetPackUtil::FileExists(const std::string& path) const {
    // Answers from the index alone, without opening the entry.
    return _installTimeApkFileMap.count(transAbsPathToAssetPackApkPath(path)) != 0;
}

std::optional<std::vector<uint8_t>> PathAssetPackUtil::ReadAllBytes(const std::string& path) const {
    auto stream = GetApkFileStream(path);
    if (!stream) {
        return std::nullopt;
    }
    return stream->ReadToEnd();
}

std::optional<std::string> PathAssetPackUtil::ReadAllText(const std::string& path) const {
    auto bytes = ReadAllBytes(path);
    if (!bytes) {
        return std::nullopt;
    }
    return engine::DecodeUtf8(*bytes);
}

std::optional<std::vector<std::string>> PathAssetPackUtil::ReadAllLines(
    const std::string& path) const {
    auto text = ReadAllText(path);
    if (!text) {
        return std::nullopt;
    }
    // Split at "\n" and "\r\n"; empty pieces (blank lines) are dropped.
    std::vector<std::string> lines;
    size_t start = 0;
    // The equal case handles the empty piece after a final line break, which is then dropped; the
    // step to end + 1 ends the loop. "a\r\n\nb" gives the pieces "a", an empty one and "b", so two
    // lines.
    while (start <= text->size()) {
        size_t end = text->find('\n', start);
        if (end == std::string::npos) {
            end = text->size();
        }
        size_t stop = end;
        // The test against start keeps the step back inside the current piece; a line holding just
        // "\r" shrinks to nothing and is dropped like a blank one.
        if (stop > start && (*text)[stop - 1] == '\r') {
            --stop;
        }
        if (stop > start) {
            lines.push_back(text->substr(start, stop - start));
        }
        start = end + 1;
    }
    return lines;
}
