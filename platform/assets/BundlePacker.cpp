/*
 * Builds bundle zips from folders and reads their listings back. PackBundleFolder takes a listing
 * from bundle.json or derives one from the files, loads one content per asset and passes both to
 * WriteBundle, which matches them by index. WriteManifestBundle reads the listings of finished
 * bundles, so those must be written first, and stores the collected dependencies through
 * WriteBundle as well.
 */
#include "platform/assets/BundlePacker.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/assets/BuildManifest.h"
#include "platform/assets/JsonDocument.h"
#include "platform/assets/RelativePath.h"
#include "platform/assets/TextFile.h"
#include "platform/assets/ZipArchive.h"
#include "platform/core/Errors.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string TypeByExtension(const std::string& extension) {
    std::string ext = extension;
    // The lambda takes unsigned char because std::tolower is undefined for negative values. ".PNG"
    // and ".png" both give "texture".
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".png" || ext == ".jpg" || ext == ".jpeg")
        return "texture";
    if (ext == ".prefab")
        return "prefab";
    if (ext == ".scene")
        return "scene";
    if (ext == ".mat")
        return "material";
    if (ext == ".shader")
        return "shader";
    return "text";
}

bool IsJsonType(const std::string& type) {
    return type == "prefab" || type == "scene" || type == "material" || type == "shader" ||
           type == "manifest";
}

BundleListing ListFolder(const std::string& folder) {
    BundleListing listing;
    std::vector<std::string> files;
    std::error_code error;
    // The error_code form returns false for a missing folder instead of throwing a
    // filesystem_error.
    if (!fs::is_directory(folder, error)) {
        throw IoError("not a folder: " + folder);
    }
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
        if (item.is_regular_file()) {
            // Relative to the folder and with forward slashes, so the path can serve as the zip
            // entry name.
            files.push_back(fs::relative(item.path(), folder).generic_string());
        }
    }
    // Directory iteration has no specified order; sorting makes the listing repeatable.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const fs::path path(file);
        BundleAssetEntry entry;
        // "ui/home.png" becomes asset "ui/home" with entry "ui/home.png". Only the last extension
        // goes, so "a.b.txt" becomes "a.b", and files differing only in extension get the same
        // name.
        entry.name = (path.parent_path() / path.stem()).generic_string();
        entry.type = TypeByExtension(path.extension().string());
        entry.entry = file;
        listing.assets.push_back(std::move(entry));
    }
    return listing;
}

}  // namespace

BundleListing PackBundleFolder(const std::string& folder, const std::string& outFile,
                               const BundlePackOptions& options) {
    const std::string source = folder + "/" + std::string(kBundleListingEntry);
    BundleListing listing;
    if (IsRegularFile(source)) {
        nlohmann::json json = ParseJsonDocument(ReadFileText(source), source);
        // Set before FromJson, so the override is validated too and the file itself may lack a
        // name.
        if (options.name && json.is_object()) {
            json["name"] = *options.name;
        }
        listing = BundleListing::FromJson(json, source);
    } else {
        if (!options.name) {
            throw AssetFormatError(folder + ": no bundle.json, so the bundle needs a name");
        }
        listing = ListFolder(folder);
        listing.name = *options.name;
        // The round trip also checks the entry paths and fills the settings that ListFolder leaves
        // empty.
        listing = BundleListing::FromJson(listing.ToJson(), folder);  // validates the name
    }
    // Replaces the list instead of adding to it; an option holding an empty vector clears the
    // dependencies.
    if (options.dependencies) {
        listing.dependencies = *options.dependencies;
    }
    std::vector<std::vector<uint8_t>> contents;
    for (const auto& asset : listing.assets) {
        const std::string file = JoinConfined(folder, asset.entry);
        // Read once per asset, even for a shared entry, to keep contents parallel to
        // listing.assets.
        contents.push_back(ReadFileBytes(file));
        if (IsJsonType(asset.type)) {
            ParseJsonDocument(contents.back(), file);  // a broken file fails here, not at load
        }
    }
    WriteBundle(outFile, listing, contents);
    return listing;
}

void WriteBundle(const std::string& outFile, const BundleListing& listing,
                 const std::vector<std::vector<uint8_t>>& contents) {
    // Checked before the output folder or the writer is touched, since contents[i] below relies on
    // it.
    if (contents.size() != listing.assets.size()) {
        throw AssetFormatError(outFile + ": one content per listed asset is needed");
    }
    std::error_code ignored;
    const fs::path parent = fs::path(outFile).parent_path();
    if (!parent.empty()) {
        fs::create_directories(parent, ignored);
    }
    ZipWriter writer(outFile);
    const std::string text = listing.ToJson().dump(2);
    writer.Add(kBundleListingEntry, std::vector<uint8_t>(text.begin(), text.end()));
    std::set<std::string> written;
    for (size_t i = 0; i < listing.assets.size(); ++i) {
        const auto& asset = listing.assets[i];
        // The first asset naming an entry supplies its bytes and its compression; the contents of
        // later ones are not used.
        if (!written.insert(asset.entry).second) {
            continue;  // two assets may share one entry (a texture and its sprite)
        }
        // PNG and JPEG data is already compressed, so deflating it again would cost time for
        // little gain.
        const bool packed = asset.type == "texture" || asset.type == "sprite";
        writer.Add(asset.entry, contents[i],
                   packed ? ZipCompression::Store : ZipCompression::Deflate);
    }
    // Reached only when every Add has succeeded; an exception above skips it.
    writer.Commit();
}

BundleListing ReadBundleListing(const std::string& bundleFile) {
    ZipArchive zip = ZipArchive::OpenFile(bundleFile);
    auto index = zip.Find(kBundleListingEntry);
    if (!index) {
        throw AssetFormatError(bundleFile + ": no bundle.json");
    }
    return BundleListing::Parse(zip.Read(*index),
                                bundleFile + ":" + std::string(kBundleListingEntry));
}

void WriteManifestBundle(const std::string& outFile, const std::vector<std::string>& bundleFiles) {
    BuildManifest manifest;
    std::set<std::string> names;
    for (const auto& file : bundleFiles) {
        BundleListing listing = ReadBundleListing(file);
        // Without this check Add would silently replace the dependencies of the earlier bundle.
        if (!names.insert(listing.name).second) {
            throw AssetFormatError(file + ": bundle \"" + listing.name + "\" is listed twice");
        }
        // The key is the name inside the listing, not the file name of the bundle.
        manifest.Add(listing.name, listing.dependencies);
    }
    BundleListing listing;
    listing.name = std::string(kManifestBundleName);
    // The empty braces make null settings, which ToJson turns into an object with just the name,
    // type and entry.
    listing.assets.push_back({"AssetBundleManifest", "manifest", "manifest.json", {}});
    const std::string text = manifest.ToJson().dump(2);
    WriteBundle(outFile, listing, {std::vector<uint8_t>(text.begin(), text.end())});
}

}  // namespace engine
