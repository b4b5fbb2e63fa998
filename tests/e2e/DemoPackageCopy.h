// Packages that end-to-end tests make from the demo package: the demo's files as built, with the
// scripts or package files a test needs in place of the demo's.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace e2e {

// Copies the built demo package to `folder` (which must not exist yet). With `scripts` (file
// name -> source), the copy's script bundle holds exactly those scripts, enciphered with the
// package's own key by gamehost-pack.
void CopyDemoPackage(const std::filesystem::path& folder,
                     const std::map<std::string, std::string>& scripts = {});

}  // namespace e2e
