// The write side of the bundle container: packs a folder of assets into a bundle file and writes
// the manifest bundle "dependencies" for a set of bundle files. Used by the content tool and by
// tests that make their fixtures.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/assets/BundleListing.h"

namespace engine {

struct BundlePackOptions {
    std::optional<std::string> name;                       // overrides the folder listing's name
    std::optional<std::vector<std::string>> dependencies;  // overrides its dependencies
};

// A folder holding "bundle.json" is packed as that listing says ("entry" names files of the
// folder). Without one, every file becomes an asset in sorted path order, named by its path
// without the last extension, typed by the extension (.png .jpg .jpeg texture, .prefab prefab,
// .scene scene, .mat material, .shader shader, anything else text); options.name is then needed.
// Throws AssetFormatError or IoError; the output file appears only when everything is written.
BundleListing PackBundleFolder(const std::string& folder, const std::string& outFile,
                               const BundlePackOptions& options = {});

// Writes an asset bundle from a listing and the bytes of each of its entries (in listing order).
void WriteBundle(const std::string& outFile, const BundleListing& listing,
                 const std::vector<std::vector<uint8_t>>& contents);

// The listing of a bundle file; throws IoError or AssetFormatError.
BundleListing ReadBundleListing(const std::string& bundleFile);

// The manifest bundle over the given bundle files: each bundle's name with the dependencies its
// listing records. Throws like ReadBundleListing; a name given twice is an AssetFormatError.
void WriteManifestBundle(const std::string& outFile, const std::vector<std::string>& bundleFiles);

}  // namespace engine
