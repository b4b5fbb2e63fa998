/*
 * Keeps every requested address in one process-wide list, duplicates included, until Clear empties
 * it; Opened returns a live reference, not a snapshot.
 */
#include "platform/device/UrlOpener.h"

#include "platform/core/Log.h"

namespace engine {
namespace {

std::vector<std::string>& OpenedList() {
    static std::vector<std::string> opened;
    return opened;
}

}  // namespace

void UrlOpener::OpenURL(const std::string& url) {
    OpenedList().push_back(url);
    Log::Info("OpenURL: " + url);
}

const std::vector<std::string>& UrlOpener::Opened() {
    return OpenedList();
}

void UrlOpener::Clear() {
    OpenedList().clear();
}

}  // namespace engine
