// Announcing hotfix modules (IOnDllLoaded), the modules loaded by other means, and the
// metadata registration of patch modules.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "host/patch/hotupdate/LoadDll.h"
#include "platform/modules/ModuleRuntime.h"
#include "tests/hotupdate/HotUpdateFixture.h"

namespace hotupdate_test {
namespace {

using KVRS::HotUpdate::LoadDll;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The module of that name loaded last.
KVRS::HotUpdate::Module Last(const std::string& name) {
    // Stays null when no module has the name. Otherwise each later match replaces the earlier one,
    // and since modules are listed in load order, the newest wins.
    KVRS::HotUpdate::Module found;
    for (const auto& module : engine::ModuleRuntime::LoadedModules()) {
        if (module->name() == name) {
            found = module;
        }
    }
    return found;
}

class LoadDllTest : public HotUpdateTest {};

// LoadRuntime announces the module before it returns, with no frame stepped. All objects are
// created first, and only then is each one called.
TEST_F(LoadDllTest, ConcreteImplementationsAreCreatedThenCalledInTheOrderListed) {
    LoadDll::LoadRuntime(ModuleBytes("sample_a"));
    EXPECT_THAT(InfosFrom("Sample.A"),
                ElementsAre("Sample.A: new First", "Sample.A: new Second",
                            "Sample.A: First.OnDllLoaded", "Sample.A: Second.OnDllLoaded"))
        << "the abstract one and the plain type are never created";
    const auto module = Last("Sample.A");
    // The dictionary maps a module to the objects created for it, here First and Second. Having an
    // entry is what marks a module as announced.
    ASSERT_TRUE(LoadDll::DLLLoaderDic.contains(module));
    EXPECT_EQ(LoadDll::DLLLoaderDic.at(module).size(), 2u);

    messages.clear();
    LoadDll::OnDllLoaded(module);
    EXPECT_THAT(Infos(), IsEmpty()) << "an announced module is announced once";

    EXPECT_EQ(LoadDll::GetAllAssemblyTypes(module).size(), 4u);
    // The abstract type counts as derived from the interface, which makes three, while only the
    // two concrete ones were created above.
    EXPECT_EQ(LoadDll::GetAllTypesDerivedFrom<KVRS::HotUpdate::IOnDllLoaded>(module).size(), 3u);
    EXPECT_THAT(LoadDll::GetAllAssemblyTypes(nullptr), IsEmpty());
}

// The error leaves LoadRuntime with the module's own text. An entry in DLLLoaderDic would mark the
// module as announced, so none may remain after a failure.
TEST_F(LoadDllTest, AFailingImplementationStopsTheRestAndLeavesTheModuleUnrecorded) {
    struct Case {
        const char* target;
        const char* name;
        const char* error;
        std::vector<std::string> said;
    };
    // A constructor that throws stops everything before the first call, so only "new First" is
    // logged. When First.OnDllLoaded throws, both objects exist already and Second is never
    // called.
    const std::vector<Case> cases = {
        {"throwing_ctor",
         "Sample.ThrowingCtor",
         "Second's constructor failed",
         {"Sample.ThrowingCtor: new First"}},
        {"throwing_call",
         "Sample.ThrowingCall",
         "First.OnDllLoaded failed",
         {"Sample.ThrowingCall: new First", "Sample.ThrowingCall: new Second",
          "Sample.ThrowingCall: First.OnDllLoaded"}},
    };
    for (const Case& c : cases) {
        messages.clear();
        try {
            LoadDll::LoadRuntime(ModuleBytes(c.target));
            ADD_FAILURE() << c.target << " announced without an error";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.error);
        }
        EXPECT_EQ(InfosFrom(c.name), c.said) << c.target;
        // Failing to announce does not unload the module: the runtime still lists it.
        const auto module = Last(c.name);
        ASSERT_TRUE(module) << "the module itself is loaded";
        EXPECT_FALSE(LoadDll::DLLLoaderDic.contains(module)) << c.target;
    }
}

TEST_F(LoadDllTest, LoadRuntimeOfAFileThenLoadEditorOnlyOfItRunsTheImplementationsOnce) {
    const auto bytes = ModuleBytes("sample_once");
    // The file is named after the module, because LoadEditorOnly finds a loaded module by its file
    // name without the suffix.
    const std::string file = WriteBytes("pkg/assets/Hotfix/Sample.Once.dll", bytes);
    LoadDll::LoadRuntime(file);
    EXPECT_TRUE(Logs("LoadAssembly:" + file + ". ret:Sample.Once"));
    // Finds the module loaded by the line before and tries to announce it, which does nothing as
    // it already has its entry.
    LoadDll::LoadEditorOnly(file);
    EXPECT_EQ(InfosFrom("Sample.Once: First.OnDllLoaded").size(), 1u);
    EXPECT_EQ(InfosFrom("LoadAssembly:" + file).size(), 2u) << "LoadEditorOnly logs it too";
}

// LoadEditorOnly searches the modules already loaded and does not need the file: neither path in
// this test was ever written.
TEST_F(LoadDllTest, LoadEditorOnlyMatchesTheNameWithoutDllSuffixesIgnoringCase) {
    LoadDll::LoadEditorOnly(package + "/assets/Hotfix/Missing.dll");
    EXPECT_THAT(
        Logged(engine::LogType::Error),
        ElementsAre("Cannot LoadAssembly:" + package + "/assets/Hotfix/Missing.dll. ret:Missing"));

    // A module named "X" loaded by other means (its constructors say nothing yet).
    const auto module = engine::ModuleRuntime::LoadFromBytes(ModuleBytes("sample_x"));
    // Loading through the runtime directly skips the announcement, so there is no entry yet and
    // LoadEditorOnly has work left to do.
    ASSERT_FALSE(LoadDll::DLLLoaderDic.contains(module));
    messages.clear();
    // Both suffixes are taken off, giving "x", which matches the module "X" regardless of case.
    const std::string path = package + "/assets/x.dll.dll";
    LoadDll::LoadEditorOnly(path);
    EXPECT_THAT(Infos(),
                ElementsAre("LoadAssembly:" + path + ". ret:X", "X: new First", "X: new Second",
                            "X: First.OnDllLoaded", "X: Second.OnDllLoaded"));
    EXPECT_TRUE(LoadDll::DLLLoaderDic.contains(module));
}

TEST_F(LoadDllTest, MetadataFromBytesLogsTheRuntimesResultCode) {
    const std::string blob = "patch metadata of " + temp.path();
    const std::vector<uint8_t> bytes(blob.begin(), blob.end());
    LoadDll::LoadAOT(bytes);
    LoadDll::LoadAOT(bytes);
    // The type is spelled out to pick the overload for bytes; the one for paths takes a vector
    // too.
    LoadDll::LoadAOT(std::vector<uint8_t>{});
    EXPECT_THAT(Infos(),
                ElementsAre("LoadMetadataForAOTAssembly ret:0", "LoadMetadataForAOTAssembly ret:1",
                            "LoadMetadataForAOTAssembly ret:2"));
    // Fixed bytes, unlike the blob above: ret:0 holds only while nothing else in the process has
    // registered the same five.
    const std::string file = WriteBytes("pkg/assets/Patch/other.bytes", {'p', 'a', 't', 'c', 'h'});
    messages.clear();
    LoadDll::LoadAOT(std::vector<std::string>{file});
    EXPECT_THAT(Infos(), ElementsAre("LoadMetadataForAOTAssembly:" + file + ". ret:0"));
}

// The file exists and is a real module, so only its folder can cause the refusal. Called directly,
// the error is thrown to the caller; the queue's loads log it instead.
TEST_F(LoadDllTest, PathFormsRefuseFilesOutsideTheTrustedFolders) {
    const std::string file = WriteBytes("elsewhere/x.so", ModuleBytes("sample_b"));
    try {
        LoadDll::LoadRuntime(file);
        ADD_FAILURE() << "loaded";
    } catch (const KVRS::HotUpdate::HotUpdateError& error) {
        EXPECT_THAT(error.what(), HasSubstr("load hotfix dll err:"));
        EXPECT_THAT(error.what(), HasSubstr(file));
    }
    EXPECT_THROW(LoadDll::LoadAOT(file), KVRS::HotUpdate::HotUpdateError);
    EXPECT_THAT(InfosFrom("Sample.B"), IsEmpty()) << "nothing of it ran";
}

}  // namespace
}  // namespace hotupdate_test
