/*
 * Resolves short names to absolute paths and reads files from disk or from the packaged store. The
 * constructor lists the store once into packagedPathDict and its suffixed subset drDict, and later
 * lookups rely on those tables. Resolving prefers a file under persistentDataPath; reading takes
 * an absolute path, tries the disk, then translates the path through packagedPathDict into the
 * store's relative name. The Lua provider is held outside the instance, so it can be installed
 * before the resolver exists and survives ResetInstance.
 */
#include "host/shell/paths/PathUtil.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include "host/shell/paths/PathTexts.h"
#include "platform/assets/TextFile.h"
#include "platform/core/Errors.h"

namespace DramSel::CarvoskRuntime {
namespace {

std::unique_ptr<PathUtil>& Instance() {
    static std::unique_ptr<PathUtil> instance;
    return instance;
}

// Empty until SetUseLua32Provider runs; GetLuaName tests for that before calling it.
std::function<bool()>& UseLua32() {
    static std::function<bool()> provider;
    return provider;
}

std::string Lower(std::string text) {
    // Passing a negative char to tolower is undefined, so each character goes through unsigned
    // char first.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

PathUtil& PathUtil::GetInstance() {
    auto& instance = Instance();
    if (!instance) {
        // The constructor is private, so std::make_unique could not reach it.
        instance.reset(new PathUtil());
    }
    return *instance;
}

void PathUtil::ResetInstance() {
    Instance().reset();
}

void PathUtil::SetUseLua32Provider(std::function<bool()> provider) {
    UseLua32() = std::move(provider);
}

// Members initialise in declaration order, so streamingAssetsPath must stay declared before
// store_, which is built from it.
PathUtil::PathUtil()
    : persistentDataPath(engine::DeviceProfile::current().persistentDataPath),
      streamingAssetsPath(engine::DeviceProfile::current().streamingAssetsPath),
      store_(streamingAssetsPath) {
    _is32Bit = engine::DeviceProfile::current().pointerSize == 4;
    for (std::string relative : store_.ListAll()) {
        // One leading separator is dropped because the key adds its own slash; otherwise the key
        // would hold two and no lookup would match.
        if (!relative.empty() && (relative.front() == '/' || relative.front() == '\\')) {
            relative.erase(0, 1);
        }
        std::string key = streamingAssetsPath + "/" + relative;
        std::replace(key.begin(), key.end(), '\\', '/');
        if (key.ends_with(postfix)) {
            drDict[key] = relative;
        }
        packagedPathDict[key] = relative;
    }
}

std::string PathUtil::GetStreamingAsset(const std::string& shortPath) const {
    // A persistent file overrides the packaged one of the same short name.
    std::string persistent = persistentDataPath + "/" + shortPath;
    if (engine::IsRegularFile(persistent)) {
        return persistent;
    }
    std::string packaged = streamingAssetsPath + "/" + shortPath;
    // Callers name files without the suffix, so "ui/x" resolves to "ui/x.dr" when the package
    // holds that name. A file found nowhere still yields its plain packaged path; the failure
    // comes only when it is read.
    if (drDict.count(packaged + std::string(postfix)) != 0) {
        packaged += postfix;
    }
    return packaged;
}

std::string PathUtil::GetAssetBundle(const std::string& path) const {
    // Only the caller's part is lower-cased, the folder keeps its capitals: "UI/Main" becomes
    // "AssetBundles/ui/main".
    return GetStreamingAsset("AssetBundles/" + Lower(path));
}

std::string PathUtil::GetLuaName() const {
    // The provider is asked on each call, so a changed answer takes effect at once; without a
    // provider the 64-bit scripts are chosen.
    const bool use32 = UseLua32() ? UseLua32()() : false;
    return use32 ? "scripts32" : "scripts64";
}

std::string PathUtil::GetLuaBundle() const {
    return GetStreamingAsset("AssetBundles/" + GetLuaName());
}

std::string PathUtil::GetShortAssetBundle(const std::string& path) const {
    const std::string* root = nullptr;
    if (path.starts_with(persistentDataPath)) {
        root = &persistentDataPath;
    } else if (path.starts_with(streamingAssetsPath)) {
        root = &streamingAssetsPath;
    }
    constexpr size_t kFolder = std::string_view("/AssetBundles/").size();
    // A path too short to hold the bundle folder is as wrong as one under neither root.
    if (root == nullptr || path.size() < root->size() + kFolder) {
        throw PathError(path_texts::kWrongShortPath + path);
    }
    // The length check above keeps this substr within the string. With the root "/data" (5
    // characters) and the folder's 14, "/data/AssetBundles/ui/x.dr" is cut at 19, giving "ui/x.dr"
    // and then "ui/x".
    std::string rest = path.substr(root->size() + kFolder);
    // Only the packaged-name suffix at the end goes: "ui/x.dress.dr" is "ui/x.dress".
    if (rest.ends_with(postfix)) {
        rest.resize(rest.size() - postfix.size());
    }
    return rest;
}

// The match is exact, in case and in the ".dr" suffix, so pass a path as GetStreamingAsset
// returned it. An empty result means the path is not packaged.
std::string PathUtil::GetPackagedPathByAbsPath(const std::string& path) const {
    if (!path.starts_with(streamingAssetsPath)) {
        return {};
    }
    auto it = packagedPathDict.find(path);
    return it == packagedPathDict.end() ? std::string() : it->second;
}

std::string PathUtil::PackagedPathOrFail(const std::string& path) const {
    std::string relative = GetPackagedPathByAbsPath(path);
    if (relative.empty()) {
        // The store would name only the empty relative path; the reader wants the file it asked for.
        throw engine::FileNotFoundError("Could not find file \"" + path +
                                        "\": it is neither on disk nor a packaged file");
    }
    return relative;
}

std::vector<std::string> PathUtil::ReadAllLines(const std::string& path) const {
    // The disk is tried first, so absolute paths outside both roots can be read too; the index
    // matters only when no regular file is there.
    if (engine::IsRegularFile(path)) {
        return engine::SplitLines(engine::ReadFileText(path));
    }
    return store_.ReadAllLines(PackagedPathOrFail(path));
}

std::vector<uint8_t> PathUtil::ReadAllBytes(const std::string& path) const {
    if (engine::IsRegularFile(path)) {
        return engine::ReadFileBytes(path);
    }
    return store_.ReadAllBytes(PackagedPathOrFail(path));
}

std::string PathUtil::ReadAllText(const std::string& path) const {
    if (engine::IsRegularFile(path)) {
        return engine::ReadFileText(path);
    }
    return store_.ReadAllText(PackagedPathOrFail(path));
}

bool PathUtil::FileExists(const std::string& path) const {
    if (engine::IsRegularFile(path)) {
        return true;
    }
    const std::string relative = GetPackagedPathByAbsPath(path);
    // The empty test comes first so that an unindexed path answers false without asking the store.
    return !relative.empty() && store_.Exists(relative);
}

std::string PathUtil::GetPlatformName() const {
    return GetPlatformName(engine::DeviceProfile::current().platform);
}

std::string PathUtil::GetPlatformName(engine::RuntimePlatform platform) const {
    switch (platform) {
        case engine::RuntimePlatform::OSXPlayer:
            return OSX_STR;
        case engine::RuntimePlatform::WindowsPlayer:
            return WIN_STR;
        case engine::RuntimePlatform::IPhonePlayer:
            return IOS_STR;
        case engine::RuntimePlatform::Android:
            return ANDROID_STR;
        default:
            throw PathError(path_texts::kUnsupportedPlatform);
    }
}

std::string PathUtil::GetOSVersionString() const {
    return engine::DeviceProfile::current().operatingSystem;
}

int32_t PathUtil::GetOSVersionNum() const {
    return ParseAndroidMajorVersion(GetOSVersionString());
}

bool PathUtil::IsExistCacheByShortPath(const std::string& shortPath) const {
    // Looks in the persistent folder alone: a file that exists only in the package does not count
    // as cached.
    return engine::IsRegularFile(persistentDataPath + "/" + shortPath);
}

bool PathUtil::IsExistCacheByAbsPath(const std::string& path) const {
    return engine::IsRegularFile(path);
}

// For "Android OS 13 / API-33" the digits after the head give 13; the API number must be present
// but is not returned.
int32_t ParseAndroidMajorVersion(std::string_view text) {
    // The first place where "Android OS <digits> / API-<digits>" matches; a plain scan.
    constexpr std::string_view kHead = "Android OS ";
    constexpr std::string_view kMiddle = " / API-";
    // A failed candidate does not end the search; it resumes one character further on, so a later
    // match still counts.
    for (size_t at = text.find(kHead); at != std::string_view::npos;
         at = text.find(kHead, at + 1)) {
        size_t i = at + kHead.size();
        const size_t major = i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
        }
        const size_t majorEnd = i;
        // The major number needs at least one digit and must be followed directly by the middle
        // text. At the end of the text, substr gives an empty view and the comparison simply
        // fails.
        if (majorEnd == major || text.substr(i, kMiddle.size()) != kMiddle) {
            continue;
        }
        i += kMiddle.size();
        if (i >= text.size() || !IsDigit(text[i])) {
            continue;
        }
        int32_t value = 0;
        auto [end, error] = std::from_chars(text.data() + major, text.data() + majorEnd, value);
        (void)end;
        return error == std::errc() ? value : 0;  // a number past 32 bits is no version
    }
    return 0;
}

}  // namespace DramSel::CarvoskRuntime
