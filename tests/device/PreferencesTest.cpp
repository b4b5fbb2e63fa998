// Preferences: values survive a new process, a save that dies half-way or fails leaves the old
// file whole, a corrupt file is kept aside and the store starts empty.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "platform/assets/Preferences.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Tests that stored preferences outlive the process and that no failure along the way costs the
// player the last good file. Save writes to a ".tmp" neighbour and renames it over the real file,
// so the tests attack each stage: a killed writer, a blocked temporary file and damaged content.
// Most tests write with one Preferences object and read with a fresh one, because only a new
// object shows what reached the disk. The fixture supplies a private data folder and collects
// warnings and errors from the log. This helper returns raw bytes, so files can be compared
// exactly, and gives an empty string if the file cannot be opened.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Holds the data folder, the path where the store is expected to put its file, and the log lines
// caught so far. The path is spelled out here, so moving the file inside the store breaks these
// tests.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps parallel runs apart. Parameterised tests have slashes in their
        // names, so the path can be several levels deep and needs create_directories.
        data = fs::temp_directory_path() / (std::string("prefs-") + info->test_suite_name() + "-" +
                                            info->name() + "-" + std::to_string(::getpid()));
        // Clears what an earlier run with the same process id may have left behind.
        fs::remove_all(data);
        fs::create_directories(data);
        file = data / "shared_prefs" / "preferences.json";
        Log::SetWriter([this](LogType type, std::string_view line) {
            if (type == LogType::Error || type == LogType::Warning) {
                logged.emplace_back(line);
            }
        });
    }
    void TearDown() override {
        // The writer holds a pointer to this fixture, so it must be gone before the fixture is
        // destroyed.
        Log::SetWriter({});
        fs::remove_all(data);
    }

    // Writes the known good state that the tests of failing saves try to damage. The store is
    // closed again on return.
    void SaveFirstVersion() {
        Preferences prefs(data);
        prefs.SetInt("fps_limit", 45);
        prefs.SetString("ServerChooseMgr.SERVER_SAVE_KEY", "gate-1");
        prefs.Save();
    }

    // Opens a new store, so the values must come from disk. Opening also clears a leftover
    // temporary file, which one test relies on.
    void ExpectFirstVersion() {
        Preferences prefs(data);
        EXPECT_EQ(prefs.GetInt("fps_limit"), 45);
        EXPECT_EQ(prefs.GetString("ServerChooseMgr.SERVER_SAVE_KEY"), "gate-1");
    }

    fs::path data;
    fs::path file;
    std::vector<std::string> logged;
};

TEST_F(PreferencesTest, ValuesSurviveANewProcess) {
    // The writer is a child process that exits normally after its save.
    EXPECT_EXIT(
        {
            Preferences prefs(data);
            prefs.SetInt("fps_limit", 45);
            prefs.SetInt("Group_Download_Prefs_CV", 2);
            prefs.SetFloat("volume", 0.1f);
            prefs.SetFloat("bad", std::numeric_limits<float>::quiet_NaN());
            prefs.SetFloat("far", -std::numeric_limits<float>::infinity());
            prefs.SetString("name", "\xE4\xB8\xAD\xE6\x96\x87 \"quoted\"\n");
            prefs.Save();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // The child had its own copy of memory, so the file is the only way its values can get here.
    ASSERT_TRUE(fs::exists(file));
    Preferences prefs(data);
    EXPECT_EQ(prefs.GetInt("fps_limit"), 45);
    EXPECT_EQ(prefs.GetInt("Group_Download_Prefs_CV"), 2);
    // Exact equality: the text in the file must have enough digits to give back the same float.
    EXPECT_EQ(prefs.GetFloat("volume"), 0.1f);
    // JSON has no number for NaN or infinity, so these two show that the store has its own way of
    // writing them.
    EXPECT_TRUE(std::isnan(prefs.GetFloat("bad")));
    EXPECT_EQ(prefs.GetFloat("far"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(prefs.GetString("name"), "\xE4\xB8\xAD\xE6\x96\x87 \"quoted\"\n");
    // Covers only the reading side, since anything the child logged stayed in the child.
    EXPECT_TRUE(logged.empty());
}

TEST_F(PreferencesTest, AProcessKilledDuringSaveLeavesTheOldFileWhole) {
    SaveFirstVersion();
    const std::string before = ReadFile(file);
    // The child starts the next save by hand, writes half of it and is killed before the rename.
    fs::path tmp = file;
    // Must match the temporary name the store uses, or the cleanup check at the end would prove
    // nothing.
    tmp += ".tmp";
    EXPECT_EXIT(
        {
            int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            std::string half = before.substr(0, before.size() / 2);
            if (fd < 0 || ::write(fd, half.data(), half.size()) < 0) {
                // A normal exit does not match KilledBySignal, so a failed setup in the child
                // fails the test.
                std::exit(1);
            }
            std::raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    // Confirms that the torn file was really there before the store is opened.
    ASSERT_TRUE(fs::exists(tmp));
    EXPECT_EQ(ReadFile(file), before);
    ExpectFirstVersion();
    EXPECT_FALSE(fs::exists(tmp));  // the remains are cleared when the store opens
}

TEST_F(PreferencesTest, AFailedSaveReportsItAndKeepsTheOldFile) {
    SaveFirstVersion();
    const std::string before = ReadFile(file);
    Preferences prefs(data);
    prefs.SetInt("fps_limit", 30);
    fs::path tmp = file;
    tmp += ".tmp";
    // A folder with the temporary file's name makes opening it for writing fail, whatever rights
    // the user running the tests has.
    fs::create_directory(tmp);  // the temporary file cannot be created
    EXPECT_THROW(prefs.Save(), IoError);
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_EQ(prefs.GetInt("fps_limit"), 30);  // nothing lost in memory
    fs::remove(tmp);
    // With the obstacle gone, the same object can save again: the failure has not spoiled it.
    prefs.Save();
    EXPECT_EQ(Preferences(data).GetInt("fps_limit"), 30);
}

// One damaged file. The reason is left null where the test does not pin the exact explanation.
struct CorruptCase {
    const char* name;
    const char* text;
    const char* reason = nullptr;  // when set, the log line gives it
};

class CorruptPreferences : public PreferencesTest,
                           public ::testing::WithParamInterface<CorruptCase> {};

// Plants the damaged file before the store opens, then checks the whole recovery: one log line,
// the content kept under a new name, the old name free, and a store that works and saves as usual.
TEST_P(CorruptPreferences, AreKeptAsideLoggedAndStartEmpty) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << GetParam().text;
    Preferences prefs(data);
    EXPECT_FALSE(prefs.HasKey("fps_limit"));
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("kept as"), std::string::npos);
    if (GetParam().reason != nullptr) {
        // The closing semicolon is part of the search, so the reason must match to its end and not
        // just at its start.
        EXPECT_NE(logged[0].find(std::string("because ") + GetParam().reason + ";"),
                  std::string::npos)
            << logged[0];
    }
    fs::path aside = file;
    aside += ".corrupt";
    EXPECT_EQ(ReadFile(aside), GetParam().text);
    EXPECT_FALSE(fs::exists(file));
    prefs.SetInt("fps_limit", 60);
    prefs.Save();
    EXPECT_EQ(Preferences(data).GetInt("fps_limit"), 60);
}

// The cases cover torn or foreign JSON, a missing or unknown format number, and entries whose
// value does not fit their type. 4294967296 is 2^32, which would turn into 0 if cut to 32 bits,
// and 1e300 is far above the largest float, about 3.4e38. One bad entry is enough to reject the
// whole file.
INSTANTIATE_TEST_SUITE_P(
    Cases, CorruptPreferences,
    ::testing::Values(
        CorruptCase{"Torn", R"({"format": 1, "entries": {"fps_limit": {"type": "int", "val)"},
        CorruptCase{"NotAnObject", "[]"}, CorruptCase{"Empty", ""},
        CorruptCase{"NoFormat", R"({"entries": {}})", "it lacks the format number"},
        CorruptCase{"UnknownFormat", R"({"format": 2, "entries": {}})",
                    "its format number 2 is not one this program reads (1)"},
        CorruptCase{"NoEntries", R"({"format": 1})", "it lacks the entries"},
        CorruptCase{"WrongType",
                    R"({"format": 1, "entries": {"fps_limit": {"type": "int", "value": "45"}}})"},
        CorruptCase{"IntOutOfRange",
                    R"({"format": 1, "entries": {"a": {"type": "int", "value": 4294967296}}})"},
        CorruptCase{"FloatOutOfRange",
                    R"({"format": 1, "entries": {"a": {"type": "float", "value": 1e300}}})"},
        CorruptCase{"UnknownType",
                    R"({"format": 1, "entries": {"a": {"type": "bool", "value": true}}})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferencesTest, ASecondCorruptFileDoesNotOverwriteTheFirst) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "first";
    // Creating the store is enough to move the bad file aside, so the temporary object can go at
    // once.
    Preferences{data};
    std::ofstream(file) << "second";
    Preferences{data};
    fs::path first = file;
    first += ".corrupt";
    fs::path second = file;
    // The plain name is taken by then, so the second file gets a number.
    second += ".corrupt-1";
    EXPECT_EQ(ReadFile(first), "first");
    EXPECT_EQ(ReadFile(second), "second");
}

TEST_F(PreferencesTest, TypesDefaultsAndDeletion) {
    Preferences prefs(data);
    EXPECT_EQ(prefs.GetInt("missing", 7), 7);
    EXPECT_EQ(prefs.GetString("missing", "none"), "none");
    prefs.SetFloat("k", 1.5f);
    // Numbers are not converted between types: a getter of the wrong type returns the caller's
    // default.
    EXPECT_EQ(prefs.GetInt("k", -1), -1);  // stored as a float
    EXPECT_EQ(prefs.GetFloat("k"), 1.5f);
    prefs.SetString("k", "text");  // a set replaces any type
    EXPECT_EQ(prefs.GetFloat("k", 2.0f), 2.0f);
    EXPECT_TRUE(prefs.HasKey("k"));
    prefs.SetInt("other", 1);
    prefs.DeleteKey("k");
    EXPECT_FALSE(prefs.HasKey("k"));
    prefs.Save();
    // This deletion is not followed by a save, so it must not show up in the reopened store.
    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("other"));
    // Unsaved changes are not on disk.
    Preferences reopened(data);
    EXPECT_TRUE(reopened.HasKey("other"));
    EXPECT_FALSE(reopened.HasKey("k"));
}

// Text that is not valid UTF-8 must be refused when it is set, since it could not be written to
// the JSON file later. The last check shows that a refused value leaves no entry behind.
TEST_F(PreferencesTest, KeysAndTextsMustBeUtf8) {
    Preferences prefs(data);
    EXPECT_THROW(prefs.SetInt("\xFF", 1), ArgumentError);
    EXPECT_THROW(prefs.SetString("k", "\xC0\x80"), ArgumentError);      // overlong NUL
    EXPECT_THROW(prefs.SetString("k", "\xED\xA0\x80"), ArgumentError);  // surrogate
    EXPECT_THROW(prefs.SetFloat("\xE4\xB8", 1), ArgumentError);         // cut short
    EXPECT_FALSE(prefs.HasKey("k"));
}

// The shared store can be used before its folder is known. Until OpenShared runs it has no file,
// and Save does nothing. The test therefore needs a process in which nobody has opened the store
// yet.
TEST_F(PreferencesTest, SharedStoreIsMemoryOnlyUntilOpened) {
    Preferences& shared = Preferences::Shared();
    EXPECT_TRUE(shared.file().empty());
    shared.SetInt("early", 1);
    shared.Save();  // nothing to write
    SaveFirstVersion();
    Preferences::OpenShared(data);
    // References taken before opening must stay valid, so the store is refilled in place and not
    // replaced.
    EXPECT_EQ(&Preferences::Shared(), &shared);
    // Opening replaces the content with that of the file, and values set earlier are dropped, not
    // merged.
    EXPECT_FALSE(shared.HasKey("early"));
    EXPECT_EQ(shared.GetInt("fps_limit"), 45);
    EXPECT_EQ(shared.file(), file);
}

}  // namespace
}  // namespace engine
