// The device and processor levels, their enums, and the file listing through their bindings.
#include <filesystem>
#include <fstream>

#include "host/shell/utilities/DevicePerformanceLevel.h"
#include "host/shell/utilities/DevicePerformanceUtil.h"
#include "platform/lua/LuaBinding.h"
#include "tests/bindings_util/UtilBindingFixture.h"
#include "tests/scripthost/ScriptHostTestSupport.h"

namespace {

// Returns the level's number so that a script can see which value crossed the binding.
int32_t TakeLevel(DevicePerformanceLevel level) {
    return static_cast<int32_t>(level);
}

// IntToEnum accepts numbers that have no named member: 5 prints as "5", while 2 equals Mid and
// prints by name. The unnamed level 7 also passes through an enum parameter unchanged.
TEST_F(UtilBindingTest, EnumsAreTheirValuesAndIntToEnumKeepsAnyNumber) {
    // A member elsewhere that takes the device level, as the glue of any binding reads it.
    state.BeginModule(nullptr);
    // The table must be registered between BeginModule and EndModule, and before the chunk that
    // calls it.
    engine::bind::StaticLib(state, "Probe")
        .Function<engine::bind::Fn<&TakeLevel>>("TakeLevel")
        .End();
    state.EndModule();
    Run(R"(
        local five = CPUPerformanceLevel.IntToEnum(5)
        assert(five:ToInt() == 5 and tostring(five) == "5")
        assert(CPUPerformanceLevel.IntToEnum(2) == CPUPerformanceLevel.Mid)
        assert(tostring(CPUPerformanceLevel.Mid) == "Mid")
        assert(DevicePerformanceLevel.High:ToInt() == 3)
        assert(Probe.TakeLevel(DevicePerformanceLevel.High) == 3)
        assert(Probe.TakeLevel(DevicePerformanceLevel.IntToEnum(7)) == 7)
    )");
    // Number 3 is refused although it is the value of High, and so is an object of the other enum.
    // An enum parameter goes by type, not by value.
    for (const char* call : {"Probe.TakeLevel(3)", "Probe.TakeLevel(CPUPerformanceLevel.Low)"}) {
        const std::string message = ErrorOf(call);
        EXPECT_NE(message.find("DevicePerformanceLevel expected"), std::string::npos) << message;
    }
}

TEST_F(UtilBindingTest, DeviceLevelsComeBackAsEnumObjects) {
    // The level is cached, so it is dropped here to have this test work it out afresh, and again
    // at the end so that later tests do not inherit it.
    DevicePerformanceUtil::ResetCache();
    Run(R"(
        local cpu = DevicePerformanceUtil.GetCPULevel()
        assert(cpu == DevicePerformanceUtil.GetDeviceCPULevel())
        assert(DevicePerformanceUtil.GetDefaultFps() == (cpu == CPUPerformanceLevel.Mid and 60 or 30))
        local device = DevicePerformanceUtil.GetDeviceLevel()
        assert(device == DevicePerformanceUtil.GetDevicePerformanceLevel())
        assert(DevicePerformanceLevel.IntToEnum(device:ToInt()) == device)
    )");
    DevicePerformanceUtil::ResetCache();
}

// The nested file is written first, so a listing in creation order would fail. The result is an
// array indexed from 0 that holds files only: the folder "sub" is not counted in the length of 2.
TEST_F(UtilBindingTest, FileListingFilesBeforeSubfolders) {
    scripthost_test::TempFolder dir;
    std::filesystem::create_directories(dir.path() / "sub");
    scripthost_test::WriteText(dir.path() / "sub/inner.txt", "b");
    scripthost_test::WriteText(dir.path() / "top.txt", "a");
    SetGlobal("root", dir.path().string());
    SetGlobal("cwd", std::filesystem::current_path().string());
    Run(R"(
        local files = FileTool.GetAllFiles(root)
        assert(files.Length == 2, files.Length)
        assert(files[0] == root .. "/top.txt" and files[1] == root .. "/sub/inner.txt", files[0])
        assert(FileTool.GetCurrentDirectiory() == cwd)
    )");
    // A folder that does not exist raises a script error instead of giving an empty array.
    EXPECT_FALSE(ErrorOf("FileTool.GetAllFiles(root .. '/missing')").empty());
}

}  // namespace
