// Shared sorting orders: the manager's bands, groups and keys over the cases of one table, and
// the component that registers an effect's renderers while it is enabled.
#include <functional>

#include "PresentFixture.h"
#include "host/present/renderorder/RenderOrder.h"
#include "host/present/renderorder/RenderOrderMgr.h"
#include "platform/core/Errors.h"

namespace {

using Layer = RenderOrderMgr::RENDER_LAYER;

// Checks how renderers receive sorting orders from one process-wide manager, first directly and
// then through the RenderOrder component. Renderers with the same key share a group, the group
// holds one number from its band, and registering adds that number to the renderer's authored
// order. A group counts its registrations and gives its number back to the band when the last one
// is removed. The bands count up from 100 (TOP), -500 (BOTTOM) and -1000 (SUPER_BOTTOM), and the
// expected values below are sums of such a number and an authored order.
class RenderOrderTest : public PresentFixture {
protected:
    void SetUp() override {
        PresentFixture::SetUp();
        RenderOrderMgr::ResetForTests();
    }
    // The manager is reset first, while the runtime and the renderers of the test still exist.
    void TearDown() override {
        RenderOrderMgr::ResetForTests();
        PresentFixture::TearDown();
    }

    RenderOrderMgr& mgr() { return *RenderOrderMgr::GetInstance(); }
    // Returns a copy, so a later change in the manager does not alter a list already taken. The
    // band must exist, because GetLayerInfo returns null for an unknown one.
    std::vector<int32_t> Cached(Layer layer) { return mgr().GetLayerInfo(layer)->_cacheOrderList; }
};

// One row of the table below; `name` becomes part of the test's name, and `run` holds the whole
// check.
struct ManagerCase {
    const char* name;
    std::function<void(RenderOrderTest&, RenderOrderMgr&)> run;
};

// Uses WithParamInterface because the fixture already derives from ::testing::Test, and
// TestWithParam would bring in a second copy of that base. Case runs on objects derived from this
// class, which makes the static_cast in the table's functions valid.
class RenderOrderMgrCases : public RenderOrderTest,
                            public ::testing::WithParamInterface<ManagerCase> {
public:
    // Exposes the fixture's helpers to the table's functions.
    using RenderOrderTest::Cached;
    using RenderOrderTest::Make;
    using RenderOrderTest::MeshWith;
    using RenderOrderTest::SpriteWith;
};

// Renderers of new keys "k0", "k1", ... in one band.
std::vector<engine::Renderer*> NewKeys(RenderOrderMgrCases& t, int count, int from = 0) {
    std::vector<engine::Renderer*> made;
    // A later call continues the numbering through `from`: NewKeys(t, 3, 3) makes k3, k4 and k5,
    // which join none of the groups of k0 to k2.
    for (int i = from; i < from + count; ++i) {
        made.push_back(t.MeshWith(t.Make("r"), "k" + std::to_string(i)));
    }
    return made;
}

// Each row starts with a freshly reset manager, so the first number a band hands out is its start
// value.
const ManagerCase kManagerCases[] = {
    {"TopHandsOutAscendingAndReusesTheSmallestFreed",
     [](RenderOrderTest& base, RenderOrderMgr& mgr) {
         auto& t = static_cast<RenderOrderMgrCases&>(base);
         std::vector<engine::Renderer*> first = NewKeys(t, 3);
         for (auto* r : first) mgr.AddRender(r, Layer::TOP);
         EXPECT_EQ(first[0]->sortingOrder(), 100);
         EXPECT_EQ(first[1]->sortingOrder(), 101);
         EXPECT_EQ(first[2]->sortingOrder(), 102);
         // 102 is given back before 100, so the reuse checked below cannot simply follow the order
         // of removal.
         mgr.RemoveRender(first[2]);
         mgr.RemoveRender(first[0]);
         std::vector<engine::Renderer*> next = NewKeys(t, 3, 3);
         for (auto* r : next) mgr.AddRender(r, Layer::TOP);
         // The freed 100 and 102 go out first, the smaller one ahead; with none left, the third
         // key takes the next unused number, 103.
         EXPECT_EQ(next[0]->sortingOrder(), 100);
         EXPECT_EQ(next[1]->sortingOrder(), 102);
         EXPECT_EQ(next[2]->sortingOrder(), 103);
     }},
    {"GivenBackNumbersAreKeptDescendingOnce",
     [](RenderOrderTest&, RenderOrderMgr& mgr) {
         RenderLayerInfo* top = mgr.GetLayerInfo(Layer::TOP);
         // The second 100 is dropped as a duplicate. The descending order keeps the smallest
         // number at the end, which is where GetOrderNum takes from.
         for (int32_t n : {102, 100, 101, 100}) top->ReturnOrderNum(n);
         EXPECT_EQ(top->_cacheOrderList, (std::vector<int32_t>{102, 101, 100}));
         EXPECT_EQ(top->GetOrderNum(), 100);
         EXPECT_EQ(top->GetOrderNum(), 101);
         EXPECT_EQ(top->GetOrderNum(), 102);
         // Returning numbers does not move the counter of unused ones, so with the list empty it
         // still stands at 100.
         EXPECT_EQ(top->GetOrderNum(), 100);  // then the never-used ones from the start
     }},
    {"AuthoredOrderIsAnOffsetWhileRegistered",
     [](RenderOrderTest& base, RenderOrderMgr& mgr) {
         auto& t = static_cast<RenderOrderMgrCases&>(base);
         engine::Renderer* r = t.MeshWith(t.Make("r"), "m", 3);
         mgr.AddRender(r, Layer::BOTTOM);
         // -500 from the band plus the authored 3.
         EXPECT_EQ(r->sortingOrder(), -497);
         mgr.RemoveRender(r);
         EXPECT_EQ(r->sortingOrder(), 3);
         // The emptied group is kept as a spare, and what returns to the band is the group's own
         // -500 without the renderer's offset.
         EXPECT_EQ(mgr.spareGroups(), 1u);
         EXPECT_EQ(t.Cached(Layer::BOTTOM), (std::vector<int32_t>{-500}));
     }},
    {"AKeyKeepsTheBandOfItsFirstRegistration",
     [](RenderOrderTest& base, RenderOrderMgr& mgr) {
         auto& t = static_cast<RenderOrderMgrCases&>(base);
         engine::Renderer* a = t.MeshWith(t.Make("a"), "shared");
         engine::Renderer* b = t.MeshWith(t.Make("b"), "shared");
         mgr.AddRender(a, Layer::SUPER_BOTTOM);
         // The requested TOP band is ignored because the key already has a group in SUPER_BOTTOM.
         mgr.AddRender(b, Layer::TOP);
         EXPECT_EQ(a->sortingOrder(), -1000);
         EXPECT_EQ(b->sortingOrder(), -1000);
         mgr.RemoveRender(a);
         EXPECT_NE(mgr.GroupOf("shared"), nullptr);
         mgr.RemoveRender(b);
         EXPECT_EQ(mgr.GroupOf("shared"), nullptr);
         // The number returns to the band the group was created in, not to the one that b asked
         // for.
         EXPECT_EQ(t.Cached(Layer::SUPER_BOTTOM), (std::vector<int32_t>{-1000}));
         EXPECT_TRUE(t.Cached(Layer::TOP).empty());
     }},
    {"OneRendererRegisteredTwiceNeedsTwoRemovals",
     [](RenderOrderTest& base, RenderOrderMgr& mgr) {
         auto& t = static_cast<RenderOrderMgrCases&>(base);
         engine::Renderer* r = t.MeshWith(t.Make("r"), "m");
         mgr.AddRender(r, Layer::TOP);
         mgr.AddRender(r, Layer::TOP);
         // Each registration adds the group's number again: 0 + 100 + 100. Each removal takes 100
         // off, so two are needed to get back to 0.
         EXPECT_EQ(r->sortingOrder(), 200);
         EXPECT_EQ(mgr.GroupOf("m")->GetCount(), 2);
         mgr.RemoveRender(r);
         EXPECT_NE(mgr.GroupOf("m"), nullptr);
         mgr.RemoveRender(r);
         EXPECT_EQ(mgr.GroupOf("m"), nullptr);
         EXPECT_EQ(r->sortingOrder(), 0);
     }},
    {"SpriteKeysJoinSpriteAndMaterialNames",
     [](RenderOrderTest& base, RenderOrderMgr& mgr) {
         auto& t = static_cast<RenderOrderMgrCases&>(base);
         // The names are joined without a separator, so "a" + "bc" and "ab" + "c" both give "abc"
         // and the two renderers share one group and its number.
         engine::SpriteRenderer* a = t.SpriteWith(t.Make("a"), "a", "bc");
         engine::SpriteRenderer* ab = t.SpriteWith(t.Make("ab"), "ab", "c");
         EXPECT_EQ(RenderOrderMgr::GetRendererKey(a), "abc");
         mgr.AddRender(a, Layer::TOP);
         mgr.AddRender(ab, Layer::TOP);
         EXPECT_EQ(a->sortingOrder(), 100);
         EXPECT_EQ(ab->sortingOrder(), 100);
         EXPECT_EQ(mgr.GroupOf("abc")->GetCount(), 2);
     }},
    {"NoBandOrNoSpriteFailsAndChangesNothing",
     [](RenderOrderTest& base, RenderOrderMgr& mgr) {
         auto& t = static_cast<RenderOrderMgrCases&>(base);
         engine::Renderer* r = t.MeshWith(t.Make("r"), "m", 5);
         // 3 is not a band, and a new key needs a band to take its number from. The call throws
         // before it changes the renderer or creates a group.
         EXPECT_THROW(mgr.AddRender(r, static_cast<Layer>(3)), engine::ArgumentError);
         engine::SpriteRenderer* bare = t.SpriteWith(t.Make("s"), "", "m");
         EXPECT_THROW(mgr.AddRender(bare, Layer::TOP), engine::ArgumentError);
         // Removal needs the key too, so it fails in the same way for a renderer without a sprite.
         EXPECT_THROW(mgr.RemoveRender(bare), engine::ArgumentError);
         EXPECT_EQ(r->sortingOrder(), 5);
         EXPECT_EQ(mgr.GroupOf("m"), nullptr);
         // The counter still at 100 shows that the failed calls used up no number.
         EXPECT_EQ(mgr.GetLayerInfo(Layer::TOP)->_orderNum, 100);
         // A key that has a group takes its number whatever the band.
         engine::Renderer* other = t.MeshWith(t.Make("o"), "m");
         mgr.AddRender(other, Layer::TOP);
         mgr.AddRender(r, static_cast<Layer>(3));
         // The authored 5 plus the 100 that the group took from TOP when `other` was registered.
         EXPECT_EQ(r->sortingOrder(), 105);
         EXPECT_EQ(mgr.GetLayerInfo(static_cast<Layer>(3)), nullptr);
     }},
    {"ARendererWithoutSharedMaterialIsIgnored",
     [](RenderOrderTest& base, RenderOrderMgr& mgr) {
         auto& t = static_cast<RenderOrderMgrCases&>(base);
         engine::Renderer* r = t.MeshWith(t.Make("r"), "", 4);
         mgr.AddRender(r, Layer::TOP);
         // Without a material there is no key, and the call returns before it looks at the band,
         // so even the unknown band 7 does not throw.
         mgr.AddRender(r, static_cast<Layer>(7));
         EXPECT_EQ(r->sortingOrder(), 4);
         mgr.RemoveRender(r);
         EXPECT_EQ(r->sortingOrder(), 4);
         EXPECT_EQ(mgr.GetLayerInfo(Layer::TOP)->_orderNum, 100);
     }},
    {"RemovingAKeyWithoutGroupLeavesTheOrder",
     [](RenderOrderTest& base, RenderOrderMgr& mgr) {
         auto& t = static_cast<RenderOrderMgrCases&>(base);
         engine::Renderer* r = t.MeshWith(t.Make("r"), "m", 7);
         // With no group there is no number to subtract and none to give back.
         mgr.RemoveRender(r);
         EXPECT_EQ(r->sortingOrder(), 7);
         EXPECT_TRUE(t.Cached(Layer::TOP).empty());
     }},
};

TEST_P(RenderOrderMgrCases, Case) {
    GetParam().run(*this, mgr());
}

// GoogleTest builds the test names from these strings, so they must be unique and contain only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Manager, RenderOrderMgrCases, ::testing::ValuesIn(kManagerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderOrderTest, GetInstanceIsOneManagerForTheProcess) {
    EXPECT_EQ(RenderOrderMgr::GetInstance(), RenderOrderMgr::GetInstance());
}

// root (RenderOrder): renderers of authored orders 5 and 1, an inactive child, and a nested
// RenderOrder whose subtree holds one renderer.
TEST_F(RenderOrderTest, ComponentRegistersItsOwnActiveSubtreeInAuthoredOrder) {
    engine::SceneObject* root = Make("fx");
    // The tree is built while inactive, so the components see the finished hierarchy and the band
    // set below when activation registers them.
    root->SetActive(false);
    engine::Renderer* high = MeshWith(Make("high", root), "hi", 5);
    engine::Renderer* low = MeshWith(Make("low", root), "lo", 1);
    engine::SceneObject* off = Make("off", root);
    engine::Renderer* hidden = MeshWith(off, "off", 0);
    off->SetActive(false);
    engine::SceneObject* sub = Make("sub", root);
    engine::SceneObject* subChild = Make("subChild", sub);
    engine::Renderer* nested = MeshWith(subChild, "inner", 0);
    // From here down the renderers belong to this component, and the one on the root leaves them
    // out.
    auto* inner = sub->AddComponent<RenderOrder>();
    inner->layer = Layer::BOTTOM;
    auto* order = root->AddComponent<RenderOrder>();
    root->SetActive(true);

    // Of the four renderers under the root, the inactive one and the nested one are not in its
    // list.
    ASSERT_EQ(order->_renderers.size(), 2u);
    // The list is sorted by authored order: `low` (1) comes before `high` (5) although it was
    // created later.
    EXPECT_EQ(order->_renderers[0].get(), low);
    EXPECT_EQ(order->_renderers[1].get(), high);
    ASSERT_EQ(inner->_renderers.size(), 1u);
    EXPECT_EQ(inner->_renderers[0].get(), nested);
    // Numbers go out in list order: the lower authored order first.
    EXPECT_EQ(low->sortingOrder(), 101);
    // The second number, 101, plus the authored 5; `low` got 100 + 1.
    EXPECT_EQ(high->sortingOrder(), 106);
    EXPECT_EQ(nested->sortingOrder(), -500);
    EXPECT_EQ(hidden->sortingOrder(), 0);

    // Disabling gives the groups back; enabling takes the smallest free numbers again.
    order->set_enabled(false);
    EXPECT_EQ(low->sortingOrder(), 1);
    EXPECT_EQ(Cached(Layer::TOP), (std::vector<int32_t>{101, 100}));
    engine::Renderer* other = MeshWith(Make("other"), "other");
    // Takes the freed 100, so the component cannot get its old numbers back when it is enabled
    // again.
    mgr().AddRender(other, Layer::TOP);
    EXPECT_EQ(other->sortingOrder(), 100);
    order->set_enabled(true);
    // `low` now gets the remaining freed 101, plus 1. `high` finds no freed number and gets the
    // unused 102, plus 5.
    EXPECT_EQ(low->sortingOrder(), 102);
    EXPECT_EQ(high->sortingOrder(), 107);
}

TEST_F(RenderOrderTest, ChangeLayerMovesOnlyGroupsNoOtherRegistrationHolds) {
    engine::SceneObject* root = Make("fx");
    root->SetActive(false);
    engine::Renderer* own = MeshWith(Make("own", root), "own");
    engine::Renderer* shared = MeshWith(Make("shared", root), "shared", 1);
    auto* order = root->AddComponent<RenderOrder>();
    engine::Renderer* holder = MeshWith(Make("holder"), "shared");
    // Registered before the root is activated, so the key "shared" already has a group at -1000
    // when the component reaches it.
    mgr().AddRender(holder, Layer::SUPER_BOTTOM);
    root->SetActive(true);
    EXPECT_EQ(own->sortingOrder(), 100);
    // The component's default band is TOP, but its renderer joins the existing group: 1 - 1000 =
    // -999.
    EXPECT_EQ(shared->sortingOrder(), -999);

    order->ChangeLayer(Layer::TOP);  // the current band: nothing happens
    EXPECT_EQ(own->sortingOrder(), 100);
    EXPECT_EQ(mgr().GroupOf("shared")->GetCount(), 2);

    // Both renderers leave their groups and register again. The group of "own" empties and is
    // created anew in BOTTOM, while "shared" still has the holder's registration and keeps its
    // band.
    order->ChangeLayer(Layer::BOTTOM);
    EXPECT_EQ(order->layer, Layer::BOTTOM);
    EXPECT_EQ(own->sortingOrder(), -500);
    EXPECT_EQ(shared->sortingOrder(), -999);  // kept alive by the other registration
    EXPECT_EQ(mgr().GroupOf("shared")->layer, Layer::SUPER_BOTTOM);
    // Only the number of "own" came back to TOP.
    EXPECT_EQ(Cached(Layer::TOP), (std::vector<int32_t>{100}));
}

TEST_F(RenderOrderTest, ChangeLayerWhileDisabledOnlyStoresTheBand) {
    engine::SceneObject* root = Make("fx");
    root->SetActive(false);
    engine::Renderer* shared = MeshWith(Make("shared", root), "shared", 2);
    auto* order = root->AddComponent<RenderOrder>();
    root->SetActive(true);
    engine::Renderer* holder = MeshWith(Make("holder"), "shared");
    mgr().AddRender(holder, Layer::TOP);
    // Takes the component's registration out of the group and leaves the holder's, so the count
    // drops from 2 to 1.
    order->set_enabled(false);
    EXPECT_EQ(mgr().GroupOf("shared")->GetCount(), 1);
    EXPECT_EQ(holder->sortingOrder(), 100);

    order->ChangeLayer(Layer::BOTTOM);
    EXPECT_EQ(order->layer, Layer::BOTTOM);
    // A count still at 1 shows that the disabled component neither registered its renderer nor
    // removed it a second time.
    EXPECT_EQ(mgr().GroupOf("shared")->GetCount(), 1);
    EXPECT_EQ(shared->sortingOrder(), 2);
    EXPECT_EQ(holder->sortingOrder(), 100);

    // Once the other holder lets go, the next enabling registers in the stored band.
    mgr().RemoveRender(holder);
    EXPECT_EQ(mgr().GroupOf("shared"), nullptr);
    order->set_enabled(true);
    // The old group is gone, so the key gets a new one in the stored band: -500 + 2.
    EXPECT_EQ(shared->sortingOrder(), -498);
    EXPECT_EQ(mgr().GroupOf("shared")->layer, Layer::BOTTOM);
}

TEST_F(RenderOrderTest, BandLoadsFromTemplateFields) {
    engine::SceneObject* root = Make("fx");
    auto* order = root->AddComponent<RenderOrder>();
    order->LoadFields({{"layer", 2}});
    EXPECT_EQ(order->layer, Layer::SUPER_BOTTOM);
    // A number without a band is rejected and the previous value stays, as the saved 2 on the next
    // line shows.
    EXPECT_THROW(order->LoadFields({{"layer", 3}}), engine::ArgumentError);
    EXPECT_EQ(order->SaveFields()["layer"], 2);
}

}  // namespace
