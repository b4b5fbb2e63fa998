// The traversal corpus as module names of the hot-update loader: each name, joined to the data
// directory's bundle folder, with a cached line that gives a real module's MD5 and the module's
// bytes at the sentinels' places. No name loads a module, none is requested, and nothing
// outside the served content changes.
#include <gtest/gtest.h>

#include "host/patch/hotupdate/HotfixDllHelper.h"
#include "platform/net/FakeHttpBackend.h"
#include "platform/net/Http.h"
#include "tests/hotupdate/HotUpdateFixture.h"
#include "tests/reliability/TraversalCorpus.h"

namespace {

using Velmorant::HotfixDllTool::HotfixDllHelper;

class TraversalModuleTest : public hotupdate_test::HotUpdateTest {
protected:
    TraversalModuleTest() { engine::Http::SetBackend(http); }
    ~TraversalModuleTest() override { engine::Http::SetBackend({}); }

    std::shared_ptr<engine::FakeHttpBackend> http = std::make_shared<engine::FakeHttpBackend>();
};

TEST_F(TraversalModuleTest, NoCorpusNameLoadsAModule) {
    TwoGroups();
    const auto module = hotupdate_test::ModuleBytes("sample_c");
    // The module where the names would lead if they were followed.
    WriteBytes("data/files/x", module);
    WriteBytes("data/x", module);
    WriteBytes("x", module);
    WriteBytes("data/files/AssetBundles/ui/kept", module);
    const std::string bundles = data + "/AssetBundles";
    const reliability::TreeSnapshot snapshot(temp.path(), {"data/files/hashes.csv", "data/shared_prefs"});
    const auto before = snapshot.Take();
    for (const reliability::CorpusPath& entry : reliability::LoadCorpus(temp.path())) {
        SCOPED_TRACE(entry.name);
        messages.clear();
        std::filesystem::remove(data + "/hashes.csv");
        Line("hashes.csv", entry.path, module);
        HotfixDllHelper::LoadHotfixDLL(bundles, {entry.path});
        Frame();
        Frame();
        EXPECT_TRUE(InfosFrom("Sample.C: Second.OnDllLoaded").empty());
        EXPECT_FALSE(Failures().empty());
        EXPECT_EQ(reliability::Differences(before, snapshot.Take()), "");
    }
    EXPECT_TRUE(http->requests().empty());
    // The same bytes load from their place with their line: the corpus failed for its paths.
    WriteBytes("data/files/AssetBundles/hotfix/good.so", module);
    Line("hashes.csv", "hotfix/good.so", module);
    messages.clear();
    HotfixDllHelper::LoadHotfixDLL(bundles, {"hotfix/good.so"});
    Frame();
    EXPECT_EQ(InfosFrom("Sample.C: Second.OnDllLoaded").size(), 1u);
}

}  // namespace
