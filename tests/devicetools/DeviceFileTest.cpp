// The device file's answers of the simulated Android libraries.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/device/DeviceProfile.h"

namespace {

using engine::DeviceFileError;
using engine::DeviceProfile;

// Reads device profiles from JSON text and checks the "android" section both ways: given fields
// replace the defaults, and a malformed section throws an error that names the field at fault.
TEST(AndroidAnswers, TheDeviceFileSetsThemOverTheDefaults) {
    // An empty object is valid and leaves the defaults in place. The second profile sets
    // albumSaveSucceeds to the opposite of its default, so a field that was not read would show.
    const DeviceProfile defaults = DeviceProfile::FromJson("{}");
    EXPECT_EQ(defaults.androidAnswers.packageName, "org.gamehost.game");
    EXPECT_TRUE(defaults.androidAnswers.albumSaveSucceeds);
    const DeviceProfile profile = DeviceProfile::FromJson(R"({"android": {
        "packageName": "com.example.game", "canScheduleExactAlarms": true,
        "grantedPermissions": ["android.permission.WRITE_EXTERNAL_STORAGE"],
        "permissionState": -1, "canWriteSettings": true, "albumSaveSucceeds": false,
        "recordingStarts": false, "vibrationSupported": false}})");
    const engine::AndroidAnswers& answers = profile.androidAnswers;
    EXPECT_EQ(answers.packageName, "com.example.game");
    EXPECT_TRUE(answers.canScheduleExactAlarms);
    EXPECT_THAT(answers.grantedPermissions,
                ::testing::ElementsAre("android.permission.WRITE_EXTERNAL_STORAGE"));
    EXPECT_EQ(answers.permissionState, -1);
    EXPECT_TRUE(answers.canWriteSettings);
    EXPECT_FALSE(answers.albumSaveSucceeds);
    EXPECT_FALSE(answers.recordingStarts);
    EXPECT_FALSE(answers.vibrationSupported);
}

TEST(AndroidAnswers, AMalformedAnswerIsRefusedNamingItsField) {
    struct Row {
        const char* json;
        const char* field;
    };
    // The rows cover a section that is no object, an unknown key, a number for a boolean, a state
    // out of range, a text for a list and a list with a wrong element.
    for (const Row& row :
         {Row{R"({"android": 1})", "\"android\""},
          Row{R"({"android": {"vibrate": true}})", "\"android.vibrate\""},
          Row{R"({"android": {"recordingStarts": 1}})", "\"android.recordingStarts\""},
          Row{R"({"android": {"permissionState": 4}})", "\"android.permissionState\""},
          Row{R"({"android": {"grantedPermissions": "x"}})", "\"android.grantedPermissions\""},
          Row{R"({"android": {"grantedPermissions": [1]}})", "\"android.grantedPermissions\""}}) {
        try {
            DeviceProfile::FromJson(row.json);
            ADD_FAILURE() << row.json;
        } catch (const DeviceFileError& error) {
            // The expected text includes the quotation marks, so "android" with its closing quote
            // does not match an error about "android.vibrate".
            EXPECT_THAT(error.what(), ::testing::HasSubstr(row.field)) << row.json;
        }
    }
}

}  // namespace
