// Device profile defaults, the JSON device file reader (strict: every field is checked for type
// and range, unknown fields are refused so a misspelt figure never goes unnoticed) and the
// application folders.
#include "platform/device/DeviceProfile.h"

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "platform/core/Errors.h"

namespace engine {
namespace {

using nlohmann::json;

// 1,048,576 bytes. FromFile compares the size on disk with it before loading anything.
constexpr std::size_t kMaxDeviceFileBytes = 1 << 20;
constexpr std::size_t kMaxTextLength = 256;

// Reads optional fields of one JSON object. An absent field leaves the output as it was, which is
// how values of the base profile survive; a present but bad one throws through Fail before the
// output changes. The object and the origin text are held by reference, so both must outlive the
// reader.
class FieldReader {
public:
    FieldReader(const json& object, std::string_view origin, std::string prefix = {})
        : object_(object), origin_(origin), prefix_(std::move(prefix)) {}

    // The prefix gives the full path of a nested field, so a bad width inside "screen" is reported
    // as "screen.width". Being noreturn, it lets callers end on it without returning a value.
    [[noreturn]] void Fail(std::string_view field, std::string_view problem) const {
        throw DeviceFileError(std::string(origin_) + ": field \"" + prefix_ + std::string(field) +
                              "\" " + std::string(problem));
    }

    void Int(const char* field, int32_t& out, int64_t min, int64_t max) const {
        auto it = object_.find(field);
        if (it == object_.end()) {
            return;
        }
        if (!it->is_number_integer()) {
            Fail(field, "must be an integer");
        }
        // Unsigned values beyond int64 compare as out of range through the unsigned path.
        if (it->is_number_unsigned() &&
            it->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            Fail(field, RangeText(min, max));
        }
        int64_t value = it->get<int64_t>();
        if (value < min || value > max) {
            Fail(field, RangeText(min, max));
        }
        // The narrowing loses nothing as long as callers pass limits that fit int32_t, as those in
        // this file do. A new caller must keep to that.
        out = static_cast<int32_t>(value);
    }

    void Float(const char* field, float& out, double min, double max) const {
        auto it = object_.find(field);
        if (it == object_.end()) {
            return;
        }
        if (!it->is_number()) {
            Fail(field, "must be a number");
        }
        double value = it->get<double>();
        // Written as a negated "inside" test so that NaN, which fails every comparison, is refused
        // too. Whole numbers are accepted, so a dpi of 400 needs no decimal point.
        if (!(value >= min && value <= max)) {
            Fail(field, "must lie in " + std::to_string(min) + ".." + std::to_string(max));
        }
        out = static_cast<float>(value);
    }

    void Text(const char* field, std::string& out) const {
        auto it = object_.find(field);
        if (it == object_.end()) {
            return;
        }
        if (!it->is_string()) {
            Fail(field, "must be a string");
        }
        const auto& text = it->get_ref<const std::string&>();
        // The limit counts bytes of UTF-8, not characters: 256 bytes pass and 257 fail.
        if (text.size() > kMaxTextLength) {
            Fail(field, "is longer than " + std::to_string(kMaxTextLength) + " bytes");
        }
        out = text;
    }

    // A new device field must be added to the list given here as well as read, or files that use
    // it are refused. Key comparison is exact, including case.
    void OnlyKnown(std::initializer_list<std::string_view> known) const {
        for (const auto& [key, value] : object_.items()) {
            bool found = false;
            for (std::string_view name : known) {
                found = found || key == name;
            }
            if (!found) {
                Fail(key, "is not a device field");
            }
        }
    }

private:
    static std::string RangeText(int64_t min, int64_t max) {
        return "must lie in " + std::to_string(min) + ".." + std::to_string(max);
    }

    const json& object_;
    std::string_view origin_;
    std::string prefix_;
};

// The names are matched exactly, so "portrait" is refused. The reader serves only for error
// messages and should be the one made for the object that holds the value.
ScreenOrientation ParseOrientation(const FieldReader& reader, const json& value) {
    if (!value.is_string()) {
        reader.Fail("orientation", "must be a string");
    }
    const auto& text = value.get_ref<const std::string&>();
    if (text == "Portrait")
        return ScreenOrientation::Portrait;
    if (text == "PortraitUpsideDown")
        return ScreenOrientation::PortraitUpsideDown;
    if (text == "LandscapeLeft")
        return ScreenOrientation::LandscapeLeft;
    if (text == "LandscapeRight")
        return ScreenOrientation::LandscapeRight;
    reader.Fail("orientation",
                "must be Portrait, PortraitUpsideDown, LandscapeLeft or LandscapeRight");
}

// Writes straight into the profile, which is FromJson's own copy, so a throw halfway leaves the
// caller's base untouched. {"dpi": 320} changes the density and keeps the size and orientation
// already there.
void ReadScreen(const json& screen, std::string_view origin, DeviceProfile& profile) {
    if (!screen.is_object()) {
        throw DeviceFileError(std::string(origin) + ": field \"screen\" must be an object");
    }
    FieldReader reader(screen, origin, "screen.");
    reader.OnlyKnown({"width", "height", "orientation", "dpi"});
    reader.Int("width", profile.screenWidth, 1, 32768);
    reader.Int("height", profile.screenHeight, 1, 32768);
    reader.Float("dpi", profile.screenDpi, 1.0, 10000.0);
    // Looked up directly because FieldReader has no method for enumerations; an absent orientation
    // keeps the one in the profile.
    if (auto it = screen.find("orientation"); it != screen.end()) {
        profile.screenOrientation = ParseOrientation(reader, *it);
    }
}

// The value is looked up in object, while reader only words the error. Both must stand for the
// same JSON object, or the message names the wrong field.
void Bool(const FieldReader& reader, const json& object, const char* field, bool& out) {
    auto it = object.find(field);
    if (it == object.end()) {
        return;
    }
    if (!it->is_boolean()) {
        reader.Fail(field, "must be true or false");
    }
    out = it->get<bool>();
}

// Works on the answers already in the profile, so fields the file omits keep their base values.
// Unknown names are refused before any value is read.
void ReadAndroid(const json& android, std::string_view origin, DeviceProfile& profile) {
    if (!android.is_object()) {
        throw DeviceFileError(std::string(origin) + ": field \"android\" must be an object");
    }
    constexpr std::size_t kMaxPermissions = 64;
    AndroidAnswers& answers = profile.androidAnswers;
    FieldReader reader(android, origin, "android.");
    reader.OnlyKnown({"packageName", "canScheduleExactAlarms", "grantedPermissions",
                      "permissionState", "canWriteSettings", "albumSaveSucceeds", "recordingStarts",
                      "vibrationSupported"});
    reader.Text("packageName", answers.packageName);
    reader.Int("permissionState", answers.permissionState, -1, 3);
    Bool(reader, android, "canScheduleExactAlarms", answers.canScheduleExactAlarms);
    Bool(reader, android, "canWriteSettings", answers.canWriteSettings);
    Bool(reader, android, "albumSaveSucceeds", answers.albumSaveSucceeds);
    Bool(reader, android, "recordingStarts", answers.recordingStarts);
    Bool(reader, android, "vibrationSupported", answers.vibrationSupported);
    if (auto it = android.find("grantedPermissions"); it != android.end()) {
        if (!it->is_array() || it->size() > kMaxPermissions) {
            reader.Fail("grantedPermissions", "must be an array of at most " +
                                                  std::to_string(kMaxPermissions) + " texts");
        }
        // The names are collected aside and replace the list as a whole: a file that gives
        // grantedPermissions adds nothing to the base list, and an empty array grants none.
        // Duplicates are kept.
        std::vector<std::string> names;
        for (const json& name : *it) {
            if (!name.is_string() || name.get_ref<const std::string&>().size() > kMaxTextLength) {
                reader.Fail("grantedPermissions", "must hold texts of up to " +
                                                      std::to_string(kMaxTextLength) + " bytes");
            }
            names.push_back(name.get<std::string>());
        }
        answers.grantedPermissions = std::move(names);
    }
}

// A relative path is resolved against the working directory of this moment, so a later change of
// directory does not move the folders. "/srv/x/../pkg/" becomes "/srv/pkg". Normalising works on
// the text alone and does not resolve symbolic links.
std::string FolderText(const std::filesystem::path& path) {
    std::string text = std::filesystem::absolute(path).lexically_normal().generic_string();
    // The size test keeps "/" from being stripped to an empty text.
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

constexpr std::size_t kMaxCameras = 16;

// The cameras given replace the base list instead of merging with it, and an empty array means a
// device without cameras. The list is stored only after each entry has been checked.
void ReadCameras(const json& cameras, std::string_view origin, DeviceProfile& profile) {
    if (!cameras.is_array() || cameras.size() > kMaxCameras) {
        throw DeviceFileError(std::string(origin) +
                              ": field \"cameras\" must be an array of at most " +
                              std::to_string(kMaxCameras) + " cameras");
    }
    std::vector<DeviceCamera> list;
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        const std::string prefix = "cameras[" + std::to_string(i) + "].";
        const json& camera = cameras[i];
        if (!camera.is_object()) {
            // Drops the dot at the end of the prefix, so the message names the entry itself, as in
            // "cameras[1]", rather than a field within it.
            throw DeviceFileError(std::string(origin) + ": field \"" +
                                  prefix.substr(0, prefix.size() - 1) + "\" must be an object");
        }
        FieldReader reader(camera, origin, prefix);
        reader.OnlyKnown({"name", "frontFacing", "rotation"});
        DeviceCamera entry;
        // Text accepts an absent field, so the required name needs its own test. The other two
        // fall back to the defaults of DeviceCamera: not front facing, rotation 0.
        if (camera.find("name") == camera.end()) {
            reader.Fail("name", "is missing");
        }
        reader.Text("name", entry.name);
        if (auto it = camera.find("frontFacing"); it != camera.end()) {
            if (!it->is_boolean()) {
                reader.Fail("frontFacing", "must be true or false");
            }
            entry.isFrontFacing = it->get<bool>();
        }
        reader.Int("rotation", entry.rotationAngle, 0, 359);
        list.push_back(std::move(entry));
    }
    profile.cameras = std::move(list);
}

// Built with the default figures at first use, so current() works before SetCurrent has been
// called; the folder paths are empty then.
DeviceProfile& Current() {
    static DeviceProfile profile;
    return profile;
}

}  // namespace

DeviceProfile DeviceProfile::FromJson(std::string_view text, const DeviceProfile& base,
                                      std::string_view origin) {
    // The last argument turns off the parser's exceptions. Malformed text yields a discarded value
    // instead, which becomes a DeviceFileError like the other failures. Empty text ends up there
    // as well.
    json root = json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) {
        throw DeviceFileError(std::string(origin) + ": not valid JSON");
    }
    if (!root.is_object()) {
        throw DeviceFileError(std::string(origin) + ": the top level must be a JSON object");
    }
    // The fields are read into a copy, so a throw at any later step leaves base as it was.
    // Whatever the file cannot set, such as the folder paths, is carried over from base.
    DeviceProfile profile = base;
    FieldReader reader(root, origin);
    reader.OnlyKnown({"pointerSize", "processorCount", "processorFrequency", "processorType",
                      "graphicsDeviceVendorID", "graphicsDeviceName", "graphicsMemorySize",
                      "systemMemorySize", "deviceModel", "operatingSystem", "androidApiLevel",
                      "screen", "cameras", "android", "accountSdk"});
    reader.Int("pointerSize", profile.pointerSize, 4, 8);
    // The range check above still lets 5, 6 and 7 through. This test runs even when the field is
    // absent, so it also refuses a base profile with another pointer size.
    if (profile.pointerSize != 4 && profile.pointerSize != 8) {
        reader.Fail("pointerSize", "must be 4 or 8");
    }
    reader.Int("processorCount", profile.processorCount, 1, 4096);
    reader.Int("processorFrequency", profile.processorFrequency, 1, 1000000);
    reader.Text("processorType", profile.processorType);
    reader.Int("graphicsDeviceVendorID", profile.graphicsDeviceVendorID, 0,
               std::numeric_limits<int32_t>::max());
    reader.Text("graphicsDeviceName", profile.graphicsDeviceName);
    reader.Int("graphicsMemorySize", profile.graphicsMemorySize, 0, 1 << 30);
    reader.Int("systemMemorySize", profile.systemMemorySize, 0, 1 << 30);
    reader.Text("deviceModel", profile.deviceModel);
    reader.Text("operatingSystem", profile.operatingSystem);
    reader.Int("androidApiLevel", profile.androidApiLevel, 1, 1000);
    if (auto it = root.find("screen"); it != root.end()) {
        ReadScreen(*it, origin, profile);
    }
    if (auto it = root.find("cameras"); it != root.end()) {
        ReadCameras(*it, origin, profile);
    }
    if (auto it = root.find("android"); it != root.end()) {
        ReadAndroid(*it, origin, profile);
    }
    if (auto it = root.find("accountSdk"); it != root.end()) {
        if (!it->is_object()) {
            reader.Fail("accountSdk", "must be a JSON object");
        }
        // Only the outer type is checked here; the content is passed on as text. Without the
        // field, the script of the base profile stays.
        profile.accountSdkScript = it->dump();
    }
    return profile;
}

DeviceProfile DeviceProfile::FromFile(const std::filesystem::path& file,
                                      const DeviceProfile& base) {
    // FromJson and its readers hold this text only as a view, so it has to live until that call
    // returns.
    const std::string origin = "device file " + file.string();
    std::error_code error;
    auto size = std::filesystem::file_size(file, error);
    // The error code overload reports a missing file as a DeviceFileError instead of a filesystem
    // exception.
    if (error) {
        throw DeviceFileError(origin + ": cannot be read (" + error.message() + ")");
    }
    if (size > kMaxDeviceFileBytes) {
        throw DeviceFileError(origin + ": larger than " + std::to_string(kMaxDeviceFileBytes) +
                              " bytes");
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    // A stream that failed to open has its fail bit set, so it is reported here rather than parsed
    // as empty text.
    if (!in.good() && !in.eof()) {
        throw DeviceFileError(origin + ": cannot be read");
    }
    return FromJson(content.str(), base, origin);
}

// Passes a default profile as base, and messages use the default origin "device file".
DeviceProfile DeviceProfile::FromJson(std::string_view text) {
    return FromJson(text, DeviceProfile{});
}

DeviceProfile DeviceProfile::FromFile(const std::filesystem::path& file) {
    return FromFile(file, DeviceProfile{});
}

void DeviceProfile::SetFolders(const std::filesystem::path& package,
                               const std::filesystem::path& data) {
    // Both folders are resolved before any member is assigned, so a path that cannot be resolved
    // leaves the previous ones in place. Nothing is created on disk; CreateDataFolders does that.
    const std::string packageText = FolderText(package);
    const std::string dataText = FolderText(data);
    persistentDataPath = dataText + "/files";
    streamingAssetsPath = packageText + "/assets";
    dataPath = packageText + "/base.apk";
}

void DeviceProfile::CreateDataFolders() const {
    // SetFolders must have been called on this profile or on the base it was read over. Without
    // this test, an empty path would go to create_directories.
    if (persistentDataPath.empty()) {
        throw InvalidOperationError("DeviceProfile: the folders are not set");
    }
    std::error_code error;
    // Creates missing parent folders too, and a folder that already exists is no error, so
    // repeated starts are fine.
    std::filesystem::create_directories(persistentDataPath, error);
    if (error) {
        throw IoError("cannot create " + persistentDataPath + ": " + error.message());
    }
}

const DeviceProfile& DeviceProfile::current() {
    return Current();
}

void DeviceProfile::SetCurrent(DeviceProfile profile) {
    // Screen takes its figures while the profile is still intact; the move comes after. A change
    // to the screen fields made any other way would not reach Screen.
    Screen::Configure(profile.screenWidth, profile.screenHeight, profile.screenOrientation,
                      profile.screenDpi);
    // Assigns into the one static object, so references from current() stay valid and show the new
    // profile. Pointers into its old strings or lists must not be kept across this call.
    Current() = std::move(profile);
}

}  // namespace engine
