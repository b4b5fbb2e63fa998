// Physics component fields as scene and template files hold them: a copy through the fields
// (Instantiate) keeps the settings, and bad values fail the load naming the field.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "tests/physics/PhysicsFixture.h"

namespace {

using engine::Rigidbody2D;
using nlohmann::json;

// Checks how physics components pass through their saved fields: a copied object must save the
// same fields, the registered names must create components, the JSON lines of a document must load
// and save back, and each bad value must throw ArgumentError with a given text in its message. The
// name and document tests go through ComponentRegistry and so call RegisterComponents first; the
// copy and bad-value tests build components directly. Both fixtures derive from PhysicsTest, so
// each case starts after a reset of the runtime and the 2D world.
class PhysicsFieldsTest : public physics_testing::PhysicsTest {};

TEST_F(PhysicsFieldsTest, InstantiateCopiesBodyAndColliderSettings) {
    engine::SceneObject* original = Place("crate", 1.0f, 2.0f);
    auto* box = original->AddComponent<engine::BoxCollider2D>();
    box->set_size({2.0f, 3.0f});
    box->set_offset({0.5f, 0.0f});
    box->set_isTrigger(true);
    auto* body = original->AddComponent<Rigidbody2D>();
    body->set_bodyType(engine::RigidbodyType2D::Kinematic);
    // A fresh body has mass 1 and no constraints, so 4 and FreezeRotation can reach the copy only
    // by being carried over.
    body->set_mass(4.0f);
    body->set_drag(0.25f);
    body->set_angularDrag(0.5f);
    body->set_gravityScale(2.0f);
    body->set_constraints(engine::RigidbodyConstraints2D::FreezeRotation);
    body->set_simulated(false);
    body->set_interpolation(engine::RigidbodyInterpolation2D::Interpolate);
    body->set_useFullKinematicContacts(true);

    auto copy = engine::SceneObject::Instantiate(*original);
    auto* copiedBody = copy->GetComponent<Rigidbody2D>();
    auto* copiedBox = copy->GetComponent<engine::BoxCollider2D>();
    ASSERT_NE(copiedBody, nullptr);
    ASSERT_NE(copiedBox, nullptr);
    // The copy has its body at once, with no frame run in between and although simulated is false.
    EXPECT_TRUE(copiedBody->hasBody());
    // Comparing the whole JSON covers each field that SaveFields writes; a field it leaves out
    // would not be noticed here.
    EXPECT_EQ(copiedBody->SaveFields(), body->SaveFields());
    EXPECT_EQ(copiedBox->SaveFields(), box->SaveFields());
    // The copied box must bind to the body beside it, not to the original's body.
    EXPECT_EQ(copiedBox->attachedRigidbody(), copiedBody);
}

TEST_F(PhysicsFieldsTest, TheRegisteredNamesMakeTheComponents) {
    engine::Physics2D::RegisterComponents();
    for (const char* name :
         {"Rigidbody2D", "BoxCollider2D", "CircleCollider2D", "BoxCollider", "SphereCollider"}) {
        auto component = engine::ComponentRegistry::Create(name);
        // Stops here on null, since the next line dereferences the component.
        ASSERT_NE(component, nullptr) << name;
        EXPECT_EQ(component->typeName(), name);
    }
}

// The component lines of docs/physics.md load, and save the values they give.
TEST_F(PhysicsFieldsTest, TheDocumentedFieldsLoad) {
    engine::Physics2D::RegisterComponents();
    // The path is built from the source directory, so the test does not depend on the working
    // directory.
    std::ifstream doc(std::string(GAMEHOST_SOURCE_DIR) + "/docs/physics.md");
    ASSERT_TRUE(doc.good());
    std::string line;
    bool inBlock = false;
    int loaded = 0;
    while (std::getline(doc, line)) {
        // Only a line that is exactly the json fence opens a block. A closing fence, or a fence of
        // another language, compares unequal and sets inBlock to false.
        if (line.rfind("```", 0) == 0) {
            inBlock = line == "```json";
            continue;
        }
        if (!inBlock) {
            continue;
        }
        SCOPED_TRACE(line);
        // Each line in a block is parsed on its own, so an entry has to fit on one line; a wrapped
        // or blank line makes parse throw and fails the test.
        const json entry = json::parse(line);
        auto component = engine::ComponentRegistry::Create(entry.at("type").get<std::string>());
        ASSERT_NE(component, nullptr);
        component->LoadFields(entry.at("fields"));
        const json saved = component->SaveFields();
        // Only the keys the document gives are compared; SaveFields may return more.
        for (const auto& [key, value] : entry.at("fields").items()) {
            EXPECT_EQ(saved.at(key), value) << key;
        }
        ++loaded;
    }
    // An exact count keeps the test from passing when no block is found, and has to change when a
    // component line is added to or removed from the document.
    EXPECT_EQ(loaded, 5);
}

// One row of the bad-value table: the component to build, the JSON text to load into it, and the
// text that the error must contain.
struct BadField {
    const char* component;
    const char* fields;
    const char* named;  // the field the message names
};

class PhysicsBadFieldTest : public physics_testing::PhysicsTest,
                            public ::testing::WithParamInterface<BadField> {};

TEST_P(PhysicsBadFieldTest, FailsTheLoadNamingTheField) {
    const BadField& bad = GetParam();
    // Makes a bare component with no scene object and no registry. The explicit return type is
    // needed because the branches return pointers to different classes.
    auto component = [&]() -> std::shared_ptr<engine::Component> {
        const std::string name = bad.component;
        if (name == "Rigidbody2D")
            return std::make_shared<Rigidbody2D>();
        if (name == "BoxCollider2D")
            return std::make_shared<engine::BoxCollider2D>();
        if (name == "CircleCollider2D")
            return std::make_shared<engine::CircleCollider2D>();
        if (name == "BoxCollider")
            return std::make_shared<engine::BoxCollider>();
        // Any name not matched above ends up here, so a new component in the table needs its own
        // branch.
        return std::make_shared<engine::SphereCollider>();
    }();
    // A try block instead of EXPECT_THROW, because the message is inspected too. An exception of
    // another type, such as a parse error from malformed table text, escapes and fails the test.
    try {
        component->LoadFields(json::parse(bad.fields));
        FAIL() << "loaded " << bad.fields;
    } catch (const engine::ArgumentError& error) {
        EXPECT_NE(std::string(error.what()).find(bad.named), std::string::npos) << error.what();
    }
}

// Where the expected text has quotes, the message must quote the field name; without them the bare
// name is enough. The rows mix wrong JSON types, wrong lengths and values out of range: 1e40 is a
// valid JSON number but lies above the largest float, about 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    Fields, PhysicsBadFieldTest,
    ::testing::Values(BadField{"Rigidbody2D", R"([1, 2])", "fields must be a JSON object"},
                      BadField{"Rigidbody2D", R"({"mass": "heavy"})", "\"mass\""},
                      BadField{"Rigidbody2D", R"({"mass": 0})", "mass"},
                      BadField{"Rigidbody2D", R"({"mass": 1e40})", "\"mass\""},
                      BadField{"Rigidbody2D", R"({"bodyType": 3})", "\"bodyType\""},
                      BadField{"Rigidbody2D", R"({"bodyType": -1})", "\"bodyType\""},
                      BadField{"Rigidbody2D", R"({"constraints": 1.5})", "\"constraints\""},
                      BadField{"Rigidbody2D", R"({"simulated": 1})", "\"simulated\""},
                      BadField{"Rigidbody2D", R"({"interpolation": 9})", "\"interpolation\""},
                      BadField{"Rigidbody2D", R"({"drag": -1})", "drag"},
                      BadField{"BoxCollider2D", R"({"offset": [1]})", "\"offset\""},
                      BadField{"BoxCollider2D", R"({"size": [1, -1]})", "size"},
                      BadField{"BoxCollider2D", R"({"isTrigger": "yes"})", "\"isTrigger\""},
                      BadField{"CircleCollider2D", R"({"radius": -1})", "radius"},
                      BadField{"BoxCollider", R"({"center": [0, 0]})", "\"center\""},
                      BadField{"SphereCollider", R"({"radius": null})", "\"radius\""}));

}  // namespace
