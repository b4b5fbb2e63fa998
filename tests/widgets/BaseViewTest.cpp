// The view base over one fixture tree: name look-ups through the path index (plain names, "|"
// pieces, the short-path edge, the range, array and typed forms, an index built once), showing
// and hiding through the hooks, and the default interface font.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/ui/BaseView.h"
#include "host/ui/GameUITools.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Font.h"

namespace {

// No object in the fixture tree carries this component, so a typed look-up that returns one must
// have attached it itself.
class Marker : public engine::Component {};

// Counts the show hook, as a derived view would use it.
class CountingView : public BaseView {
public:
    int shows = 0;

protected:
    // The count rises on hiding as well as on showing: the show test reads 4 after two shows and
    // two hides.
    void ToShow() override {
        ++shows;
        BaseView::ToShow();
    }
};

// View
//   x                 a one-character child directly under the view
//   Box/Title, Box/x  the shallowest Title; a deeper x
//   Panel/Title       found by "a|Title": "Panel" contains "a"
//   List/name1..3
class BaseViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Reset();
        root_ = engine::SceneObject::Create("View");
        view_ = root_->AddComponent<CountingView>();
        // The order of these Add calls is part of the index test. Paths of equal length keep
        // depth-first order, so "/Box/x" comes before "/Panel", both six characters long, because
        // Box is added before Panel.
        Add("x", root_.get());
        auto* box = Add("Box", root_.get());
        Add("Title", box);
        Add("x", box);
        auto* panel = Add("Panel", root_.get());
        Add("Title", panel);
        auto* list = Add("List", root_.get());
        for (const char* name : {"name1", "name2", "name3"}) {
            Add(name, list);
        }
    }
    void TearDown() override { engine::Runtime::Reset(); }

    // The local handle ends with this method, so the returned pointer relies on the scene tree to
    // keep the child alive.
    engine::SceneObject* Add(const std::string& name, engine::SceneObject* parent) {
        auto child = engine::SceneObject::Create(name);
        child->transform()->SetParent(parent->transform(), false);
        return child.get();
    }
    // Takes a path without the leading slash, unlike the strings PathOf returns. The path must
    // exist, because the result of Find is dereferenced unchecked.
    engine::SceneObject* At(const std::string& path) {
        return root_->transform()->Find(path)->sceneObject();
    }
    // Climbs from the object to the root and puts each name in front: for the Title under Box the
    // path grows from "/Title" to "/Box/Title". The object must lie under root_, where the loop
    // stops; the root itself would give an empty string.
    std::string PathOf(engine::SceneObject* found) {
        if (found == nullptr) {
            return "none";
        }
        std::string path;
        for (auto* t = found->transform(); t != root_->transform(); t = t->parent()) {
            path = "/" + t->sceneObject()->name() + path;
        }
        return path;
    }

    std::shared_ptr<engine::SceneObject> root_;
    CountingView* view_ = nullptr;
};

TEST_F(BaseViewTest, IndexListsEveryDescendantShortestFirstInDepthFirstOrder) {
    EXPECT_EQ(
        GameUITools::GetAllFindNames(root_.get()),
        (std::vector<std::string>{"/x", "/Box", "/List", "/Box/x", "/Panel", "/Box/Title",
                                  "/List/name1", "/List/name2", "/List/name3", "/Panel/Title"}));
}

TEST_F(BaseViewTest, FindByNameAsATable) {
    struct Case {
        const char* name;
        const char* found;
    };
    // The index runs from the shortest path to the longest, which decides between several matches:
    // "Title" meets "/Box/Title" (10 characters) before "/Panel/Title" (12).
    const Case cases[] = {
        {"Title", "/Box/Title"},      // the shallowest one
        {"a|Title", "/Panel/Title"},  // a piece matches anywhere in the path
        {"Panel|Title", "/Panel/Title"},
        {"x", "none"},  // "/x" is found first and is too short
        {"Box|x", "/Box/x"},
        {"name2", "/List/name2"},
        {"missing", "none"},
        {"List|Title", "none"},  // no Title path contains "List"
        {"", "none"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathOf(view_->Find(c.name)), c.found) << c.name;
    }
}

TEST_F(BaseViewTest, RangeArrayAndTypedForms) {
    // A range whose start lies above its end gives an empty list, not a reversed one.
    EXPECT_TRUE(view_->Find("name", 3, 1).empty());
    // Both ends of the range count, and the number is appended to the prefix: 1 to 3 asks for
    // name1, name2 and name3.
    EXPECT_EQ(
        view_->Find("name", 1, 3),
        (std::vector<engine::SceneObject*>{At("List/name1"), At("List/name2"), At("List/name3")}));
    // A name that isn't found keeps its place as null, so results line up with the names by
    // position.
    EXPECT_EQ(view_->Find(std::vector<std::string>{"Title", "missing", "name3"}),
              (std::vector<engine::SceneObject*>{At("Box/Title"), nullptr, At("List/name3")}));

    // Checked beforehand, so that the pointer returned next can only come from a Marker added by
    // the look-up.
    EXPECT_EQ(At("List/name2")->GetComponent<Marker>(), nullptr);
    Marker* added = view_->Find<Marker>("name2");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->sceneObject(), At("List/name2"));
    EXPECT_EQ(view_->Find<Marker>("name2"), added);  // found, not added again
    EXPECT_EQ(view_->Find<Marker>("missing"), nullptr);
    // name2 already has its Marker, name3 gets one now, and name4 doesn't exist, so the third slot
    // is null while the size stays 3.
    const std::vector<Marker*> typed = view_->Find<Marker>("name", 2, 4);
    ASSERT_EQ(typed.size(), 3u);
    EXPECT_EQ(typed[0], added);
    EXPECT_EQ(typed[1]->sceneObject(), At("List/name3"));
    EXPECT_EQ(typed[2], nullptr);
    // The range above began at 2, so name1 has no Marker yet: FindChild with a type also adds the
    // component when it is absent.
    EXPECT_EQ(GameUITools::FindChild<Marker>(root_.get(), "List/name1")->sceneObject(),
              At("List/name1"));
    EXPECT_EQ(GameUITools::FindChild(nullptr, "List"), nullptr);
}

TEST_F(BaseViewTest, TheIndexIsBuiltOnceAtTheFirstFind) {
    // This first look-up builds the view's index, so the object added next is unknown to the view.
    ASSERT_NE(view_->Find("Title"), nullptr);
    Add("Late", At("Panel"));
    EXPECT_EQ(view_->Find("Late"), nullptr);
    // The same search with a freshly made index does find the object, which shows that the view's
    // stored index is what hides it.
    EXPECT_EQ(
        GameUITools::FindByName(root_.get(), GameUITools::GetAllFindNames(root_.get()), "Late"),
        At("Panel/Late"));
}

// The hook count goes 1, 1, 2, 3, 4 over the five calls: repeating Show(true) changes nothing,
// while each Show() without a flag flips the state.
TEST_F(BaseViewTest, ShowWithTheFlagActsOnChangesOnlyAndShowWithoutItFlips) {
    EXPECT_FALSE(view_->showing());
    view_->Show(true);
    EXPECT_TRUE(root_->activeSelf());
    EXPECT_EQ(view_->shows, 1);
    view_->Show(true);
    EXPECT_EQ(view_->shows, 1);
    view_->Show();
    EXPECT_FALSE(view_->showing());
    EXPECT_FALSE(root_->activeSelf());
    view_->Show();
    EXPECT_TRUE(root_->activeSelf());
    EXPECT_EQ(view_->shows, 3);
    view_->Show(false);
    EXPECT_FALSE(root_->activeSelf());
    EXPECT_EQ(view_->shows, 4);
}

TEST_F(BaseViewTest, AddChildKeepsTheWorldPlacementAndTakesTheParentsScale) {
    auto* panel = At("Panel");
    panel->transform()->set_localScale({2, 2, 2});
    panel->transform()->set_localPosition({10, 0, 0});
    auto loose = engine::SceneObject::Create("Loose");
    loose->transform()->set_localPosition({5, 5, 0});
    GameUITools::AddChild(panel, loose.get());
    EXPECT_EQ(loose->transform()->parent(), panel->transform());
    EXPECT_EQ(loose->transform()->localScale(), engine::Vector3(2, 2, 2));
    // World (5, 5, 0) seen from a parent at (10, 0, 0) with scale 2 is ((5 - 10) / 2, 5 / 2, 0).
    // The position is converted, whereas the local scale is set to the parent's own value.
    EXPECT_EQ(loose->transform()->localPosition(), engine::Vector3(-2.5f, 2.5f, 0));
}

TEST_F(BaseViewTest, DestroyDisposesAndDestroysTheObjectAtTheEndOfTheFrame) {
    view_->Destroy();
    // The dispatcher is gone at once, but the object itself waits for the destroy queue, which the
    // test runs by hand in place of a frame's end.
    EXPECT_EQ(view_->eventDispatcher(), nullptr);
    engine::Object::ProcessDestroyQueue();
    EXPECT_TRUE(root_->IsDestroyed());
}

TEST(GameUIToolsFontTest, NoneUntilAnArialFontExistsAndTheQueryMakesNone) {
    // This test has no fixture to reset the runtime, so it compares with the count found at the
    // start instead of assuming that no font is loaded.
    const size_t before = engine::Font::Loaded().size();
    EXPECT_EQ(GameUITools::font(), nullptr);
    EXPECT_EQ(GameUITools::font(), nullptr);
    EXPECT_EQ(engine::Font::Loaded().size(), before);
    // This handle lives to the end of the test, so the final null also shows that another loaded
    // font isn't taken as a substitute for Arial.
    auto other = engine::Font::Create("Sans");
    EXPECT_EQ(GameUITools::font(), nullptr);
    auto arial = engine::Font::Create("Arial");
    EXPECT_EQ(GameUITools::font(), arial.get());
    EXPECT_EQ(GameUITools::font(), arial.get());
    arial.reset();  // gone: searched for again
    EXPECT_EQ(GameUITools::font(), nullptr);
}

}  // namespace
