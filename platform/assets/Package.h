// The installed package the program runs on (read-only):
//   <package>/assets/     streaming root: packaged files
//   <package>/resources/  resources loaded by path
//   <package>/scenes/     built-in scenes; <package>/package.json names the start scene
//   <package>/lib/<abi>/  the native-library folder
#pragma once

#include <string>

namespace engine {

class Package {
public:
    // Takes the package folder; reads package.json when it is there. Throws AssetFormatError for
    // a malformed package.json, FileNotFoundError when the folder is missing.
    static void Open(const std::string& folder);
    static bool IsOpen();
    static void Close();

    static const std::string& root();
    static std::string assetsPath();
    static std::string resourcesPath();
    static std::string scenesPath();
    static std::string libPath();
    // The "startScene" of package.json, or empty.
    static const std::string& startScene();
    // The application's version text: the "version" of package.json, or empty.
    static const std::string& version();
};

}  // namespace engine
