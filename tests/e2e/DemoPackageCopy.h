// Packages that end-to-end tests make from the demo package: the demo's files as built, with the
// scripts or package files a test needs in place of the demo's.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace e2e {

// Whether the copy keeps the groups' shipped version files and hash lists. Without them no main
// group is ready, so start-up step 3 skips the version query and the update and goes on at once,
// as runs that test something else need; with them step 3 asks the gateway before the scripts.
enum class DemoUpdate { Skip, Keep };

// Copies the built demo package to `folder` (which must not exist yet). With `scripts` (file
// name -> source), the copy's script bundle holds exactly those scripts, enciphered with the
// package's own key by gamehost-pack.
void CopyDemoPackage(const std::filesystem::path& folder,
                     const std::map<std::string, std::string>& scripts = {},
                     DemoUpdate update = DemoUpdate::Skip);

}  // namespace e2e
