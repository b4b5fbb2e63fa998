// The packaged-asset store: read-only files below the streaming root, named by paths relative to
// it. Letter case counts. A path the store does not hold raises FileNotFoundError.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PackagedAssetStore {
public:
    explicit PackagedAssetStore(std::string root);
    // The store over the open package's assets folder (Package::assetsPath()).
    static PackagedAssetStore OfPackage();

    const std::string& root() const { return root_; }

    // Every file below the root, relative, "/"-separated, sorted.
    std::vector<std::string> ListAll() const;
    bool Exists(std::string_view relative) const;
    std::vector<std::string> ReadAllLines(std::string_view relative) const;
    std::vector<uint8_t> ReadAllBytes(std::string_view relative) const;
    std::string ReadAllText(std::string_view relative) const;

private:
    std::string PathOf(std::string_view relative) const;  // throws FileNotFoundError
    std::string root_;
};

}  // namespace engine
