// Scenes, finding objects, the component registry and Instantiate.
#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "tests/core/EngineFixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A component with one saved field.
class Counter : public Recorder {
public:
    // Starts at 0, which lets the failed-load test tell a refused value from one that was written.
    int count = 0;
    // Reads with at(), so a missing "count" key throws the JSON library's own exception, while a
    // value of the wrong type throws ArgumentError. The type check comes before the assignment, so
    // a refused value leaves count as it was.
    void LoadFields(const nlohmann::json& fields) override {
        const auto& value = fields.at("count");
        if (!value.is_number_integer()) {
            throw ArgumentError("count must be an integer");
        }
        count = value.get<int>();
    }
    // The nested braces make a JSON object with one key, which must be spelled as in LoadFields
    // for a copy to carry the value over.
    nlohmann::json SaveFields() const override { return {{"count", count}}; }
};

// Registers Counter by name before each test and empties the registry afterwards, so name lookups
// in one test do not depend on another.
class SceneTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ComponentRegistry::Register<Counter>("Counter");
    }
    void TearDown() override {
        EngineTest::TearDown();
        ComponentRegistry::Clear();
    }
};

TEST_F(SceneTest, RegistryMakesComponentsByName) {
    auto object = SceneObject::Create();
    Component* added = object->AddComponent("Counter");
    // ASSERT rather than EXPECT, because the next line dereferences the pointer.
    ASSERT_NE(dynamic_cast<Counter*>(added), nullptr);
    EXPECT_EQ(added->typeName(), "Counter");
    EXPECT_EQ(object->GetComponent("Counter"), added);
    EXPECT_EQ(object->GetComponent<Counter>(), added);
    // An unknown name is handled differently at the two levels: the object throws, while the
    // registry itself returns null and leaves the decision to its caller.
    EXPECT_THROW(object->AddComponent("NoSuchThing"), ArgumentError);
    EXPECT_EQ(ComponentRegistry::Create("NoSuchThing"), nullptr);
    EXPECT_EQ(object->transform()->typeName(), "Transform") << "unregistered: its class name";
}

TEST_F(SceneTest, FindByNameAndPathSeesOnlyActiveObjects) {
    auto ui = SceneObject::Create("UI");
    auto panel = SceneObject::Create("Panel");
    auto button = SceneObject::Create("Button");
    panel->transform()->SetParent(ui->transform());
    button->transform()->SetParent(panel->transform());

    // A bare name matches at any depth. A path without a leading slash may also start below a
    // root, as Panel does here, while a leading slash ties the first name to a root object.
    EXPECT_EQ(SceneObject::Find("Button"), button.get());
    EXPECT_EQ(SceneObject::Find("Panel/Button"), button.get());
    EXPECT_EQ(SceneObject::Find("/UI/Panel/Button"), button.get());
    EXPECT_EQ(SceneObject::Find("/Panel/Button"), nullptr) << "Panel is no root";
    EXPECT_EQ(SceneObject::Find("UI/Button"), nullptr) << "a path names direct children";
    EXPECT_EQ(ui->transform()->Find("Panel/Button"), button->transform());
    EXPECT_EQ(ui->transform()->Find("Panel/Nope"), nullptr);

    // Only Panel is switched off. Button keeps its own flag but is inactive through its parent,
    // and that is enough to hide it from the scene-wide search.
    panel->SetActive(false);
    EXPECT_EQ(SceneObject::Find("Button"), nullptr);
    EXPECT_EQ(ui->transform()->Find("Panel/Button"), button->transform())
        << "the transform search includes inactive children";
}

// Builds a detached prefab with a nested inactive child, so one copy shows what is carried over
// (layer, tag, placement, fields, flags) and what is not (the detached state and the root's exact
// name).
TEST_F(SceneTest, InstantiateCopiesTreeFieldsAndFlagsAndGoesLive) {
    auto prefab = SceneObject::CreateDetached("Enemy");
    prefab->set_layer(5);
    prefab->set_tag("Foe");
    prefab->transform()->set_localPosition({1, 2, 3});
    auto* counter = AddRecorder<Counter>(*prefab, "copy");
    counter->count = 7;
    auto weapon = SceneObject::CreateDetached("Weapon");
    weapon->SetActive(false);
    weapon->transform()->SetParent(prefab->transform(), false);
    weapon->AddComponent<Counter>()->set_enabled(false);

    // The label has to be set before the copy is made, because the copy's recorder is created
    // inside Instantiate, where the test cannot name it. It is put back right after.
    NextLabel() = "copy";
    auto copy = SceneObject::Instantiate(*prefab);
    NextLabel() = "r";
    // Exactly two entries: the prefab's Counter is silent because its object is detached, and the
    // copied weapon's Counter is silent because its object is inactive.
    EXPECT_THAT(Take(), ElementsAre("copy.Awake", "copy.OnEnable"));
    EXPECT_EQ(copy->name(), "Enemy(Clone)");
    EXPECT_TRUE(copy->isLive());
    EXPECT_FALSE(prefab->isLive());
    EXPECT_EQ(copy->layer(), 5);
    EXPECT_EQ(copy->tag(), "Foe");
    EXPECT_EQ(copy->transform()->position(), Vector3(1, 2, 3));
    ASSERT_NE(copy->GetComponent<Counter>(), nullptr);
    // A different address proves the copy has its own component, and the count of 7 then shows
    // that the saved fields reached it.
    EXPECT_NE(copy->GetComponent<Counter>(), counter);
    EXPECT_EQ(copy->GetComponent<Counter>()->count, 7);
    ASSERT_EQ(copy->transform()->childCount(), 1);
    SceneObject* weapon_copy = copy->transform()->GetChild(0)->sceneObject();
    // Only the root of the copied tree gets the "(Clone)" suffix; children keep their names.
    EXPECT_EQ(weapon_copy->name(), "Weapon");
    EXPECT_FALSE(weapon_copy->activeSelf());
    EXPECT_FALSE(weapon_copy->GetComponent<Counter>()->enabled());
}

TEST_F(SceneTest, InstantiateUnderAParentKeepsLocalOrWorldPlacement) {
    auto parent = SceneObject::Create("parent");
    parent->transform()->set_position({10, 0, 0});
    auto original = SceneObject::Create("thing");
    original->transform()->set_position({1, 0, 0});

    // With false the local position (1, 0, 0) is kept, so the world x becomes 10 + 1 = 11. With
    // true the world x stays 1, which means a local x of -9 under the same parent.
    auto local = SceneObject::Instantiate(*original, parent->transform(), false);
    EXPECT_EQ(local->transform()->localPosition(), Vector3(1, 0, 0));
    EXPECT_EQ(local->transform()->position(), Vector3(11, 0, 0));
    auto world = SceneObject::Instantiate(*original, parent->transform(), true);
    EXPECT_EQ(world->transform()->position(), Vector3(1, 0, 0));
    EXPECT_EQ(world->transform()->parent(), parent->transform());
}

TEST_F(SceneTest, FieldsThatFailToLoadAreLoggedAndTheComponentStays) {
    // Saves a string where Counter::LoadFields wants an integer, so copying runs into the
    // ArgumentError. Instantiate must not let it escape: the copy keeps its component with count
    // at 0, and one error is logged.
    class Broken : public Counter {
        nlohmann::json SaveFields() const override { return {{"count", "seven"}}; }
    };
    auto original = SceneObject::CreateDetached("x");
    original->AddComponent<Broken>();
    auto copy = SceneObject::Instantiate(*original);
    EXPECT_NE(copy->GetComponent<Broken>(), nullptr);
    EXPECT_EQ(copy->GetComponent<Broken>()->count, 0);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(SceneTest, ScenesActiveSceneUnloadAndPersistentObjects) {
    auto first = SceneManager::CreateScene("first");
    auto second = SceneManager::CreateScene("second");
    // Creating a second scene does not move the active role; that takes the explicit
    // SetActiveScene below.
    EXPECT_EQ(SceneManager::GetActiveScene(), first);
    EXPECT_THROW(SceneManager::CreateScene("first"), ArgumentError);
    EXPECT_TRUE(SceneManager::SetActiveScene(second));
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetSceneAt(1), second);
    EXPECT_THROW(SceneManager::GetSceneAt(2), IndexOutOfRangeError);

    // New objects go to the active scene, now second, so both would be destroyed with it if kept
    // were not moved out first.
    auto doomed = SceneObject::Create("doomed");
    AddRecorder(*doomed, "doomed");
    auto kept = SceneObject::Create("kept");
    AddRecorder(*kept, "kept");
    SceneObject::DontDestroyOnLoad(kept.get());
    EXPECT_EQ(kept->scene(), SceneManager::persistentScene().get());
    // Drops what was noted while the objects went live, so the next check sees only the calls made
    // by the unload.
    Take();

    SceneManager::UnloadScene(second);
    EXPECT_THAT(Take(), ElementsAre("doomed.OnDisable", "doomed.OnDestroy"));
    EXPECT_FALSE(second->isLoaded());
    // The unloaded scene was the active one, so the remaining scene takes over the role.
    EXPECT_EQ(SceneManager::GetActiveScene(), first);
    // The persistent scene still holds kept but is not counted here.
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneObject::Find("kept"), kept.get());
    EXPECT_TRUE(kept->activeInHierarchy());
    EXPECT_THROW(SceneManager::UnloadScene(SceneManager::persistentScene()), ArgumentError);
    // The pointer to second outlives the unload, but the scene behind it no longer accepts
    // objects.
    EXPECT_THROW(second->Adopt(SceneObject::CreateDetached()), InvalidOperationError);

    SceneManager::MoveObjectToScene(kept.get(), first);
    EXPECT_EQ(kept->scene(), first.get());
    EXPECT_EQ(first->rootCount(), 1);
}

// A detached tree belongs to no scene, so its objects live only as long as something holds them.
// Once child is reset, the parent's tree holds the object; taking it out of that tree must not
// destroy it, even when the old root goes away.
TEST_F(SceneTest, UnparentingADetachedChildKeepsItAlive) {
    auto root = SceneObject::CreateDetached("root");
    auto child = SceneObject::CreateDetached("child");
    child->transform()->SetParent(root->transform(), false);
    Handle<SceneObject> handle(child);
    child.reset();
    handle->transform()->SetParent(nullptr);
    root.reset();
    EXPECT_TRUE(handle.alive());
    EXPECT_FALSE(handle->isLive());
}

TEST_F(SceneTest, ParentingUnderOwnDescendantIsRefused) {
    auto a = SceneObject::Create("a");
    auto b = SceneObject::Create("b");
    b->transform()->SetParent(a->transform());
    // Either call would close a loop in the tree, which walks up to the root could never leave.
    // The refusal comes before any change, so b still hangs under a.
    EXPECT_THROW(a->transform()->SetParent(b->transform()), ArgumentError);
    EXPECT_THROW(a->transform()->SetParent(a->transform()), ArgumentError);
    EXPECT_EQ(b->transform()->parent(), a->transform());
}

}  // namespace
}  // namespace engine::testing
