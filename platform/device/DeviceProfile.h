// The simulated phone's description: what the engine would report about the platform, the
// processor, memory, graphics, operating system and screen, and the three application folders.
// The hardware figures come from a JSON device file (docs/device-file.md) over sensible defaults;
// the folders follow the package and data folders the program is started with.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/Screen.h"

namespace engine {

// The engine's platform identifiers.
enum class RuntimePlatform : int32_t {
    OSXEditor = 0,
    OSXPlayer = 1,
    WindowsPlayer = 2,
    WindowsEditor = 7,
    IPhonePlayer = 8,
    Android = 11,
    LinuxPlayer = 13,
    LinuxEditor = 16,
};

// A device file that cannot be read or does not describe a device.
struct DeviceFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One of the phone's cameras, as the camera list reports it.
struct DeviceCamera {
    std::string name;
    bool isFrontFacing = false;
    int32_t rotationAngle = 0;  // clockwise degrees the picture must turn to stand upright
};

// What the simulated Android libraries answer (the device file's "android" object).
struct AndroidAnswers {
    std::string packageName = "org.gamehost.game";
    bool canScheduleExactAlarms = false;
    // Runtime permissions the application holds at start.
    std::vector<std::string> grantedPermissions;
    // The device-tool library: the state of every permission (0 granted, -1 denied), whether
    // the application may write the system settings, album saves and recordings succeed.
    int32_t permissionState = 0;
    bool canWriteSettings = false;
    bool albumSaveSucceeds = true;
    bool recordingStarts = true;
    bool vibrationSupported = true;
};

struct DeviceProfile {
    RuntimePlatform platform = RuntimePlatform::Android;
    int32_t pointerSize = 8;  // bytes: 8 for a 64-bit process, 4 for a 32-bit one
    int32_t processorCount = 8;
    int32_t processorFrequency = 2400;  // MHz
    std::string processorType = "ARM64 FP ASIMD AES";
    int32_t graphicsDeviceVendorID = 0x5143;  // PCI vendor id of the GPU maker
    std::string graphicsDeviceName = "Adreno (TM) 730";
    int32_t graphicsMemorySize = 2048;  // MB
    int32_t systemMemorySize = 7680;    // MB
    std::string deviceModel = "Generic Android Phone";
    std::string operatingSystem = "Android OS 13 / API-33";
    int32_t androidApiLevel = 33;
    // Screen as held in `orientation`, in pixels.
    int32_t screenWidth = 2400;
    int32_t screenHeight = 1080;
    ScreenOrientation screenOrientation = ScreenOrientation::LandscapeLeft;
    float screenDpi = 400.0f;
    std::vector<DeviceCamera> cameras = {{"Back Camera", false, 0}, {"Front Camera", true, 0}};
    AndroidAnswers androidAnswers;
    // The device file's "accountSdk" object (the simulated account SDK's script) as compact
    // JSON; empty when the file gives none. platform/android reads it.
    std::string accountSdkScript;

    // Set by SetFolders; forward slashes, no trailing one.
    std::string persistentDataPath;   // <data>/files
    std::string streamingAssetsPath;  // <package>/assets
    std::string dataPath;             // <package>/base.apk

    // Reads the hardware figures present in a device file's JSON text over `base`; throws
    // DeviceFileError naming the field for malformed JSON, an unknown field, a wrong type or a
    // value out of range. `origin` names the text in messages.
    static DeviceProfile FromJson(std::string_view text, const DeviceProfile& base,
                                  std::string_view origin = "device file");
    // Over the defaults.
    static DeviceProfile FromJson(std::string_view text);
    // The same from a file; throws DeviceFileError when it cannot be read.
    static DeviceProfile FromFile(const std::filesystem::path& file, const DeviceProfile& base);
    static DeviceProfile FromFile(const std::filesystem::path& file);

    void SetFolders(const std::filesystem::path& package, const std::filesystem::path& data);
    // Creates the persistent data folder, as the engine guarantees it exists; throws IoError.
    void CreateDataFolders() const;

    // The process-wide profile. Set it on the main thread at start-up, before other threads
    // read it; SetCurrent also configures Screen from it.
    static const DeviceProfile& current();
    static void SetCurrent(DeviceProfile profile);
};

}  // namespace engine
