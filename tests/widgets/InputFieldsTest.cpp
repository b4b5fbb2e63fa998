// The input components' template fields: the lines of docs/ui.md's input section load by type
// name and save what they gave; bad values fail the load naming the field.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "host/ui/input/InputWidgets.h"
#include "host/ui/input/PinchZoom.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "tests/ui/UiFixture.h"

namespace {

using json = nlohmann::json;

// The component types are registered by name before each test, which both the registry's Create
// and AddComponent with a string depend on.
class InputFieldsTest : public engine::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        input_widgets::RegisterComponents();
    }
};

TEST_F(InputFieldsTest, EveryTypeIsKnownByItsName) {
    for (const char* name :
         {"StickController", "SlideController", "HorizontalSlip", "PinchZoom", "MultiTouchZoom",
          "Zoom", "SmoothRotateObject", "GravitySensor", "ModelClick", "ModelDrag"}) {
        auto component = engine::ComponentRegistry::Create(name);
        ASSERT_NE(component, nullptr) << name;
        EXPECT_EQ(component->typeName(), name);
    }
}

// The documentation is the test data: the section is scanned line by line, and each line inside a
// json fence is loaded into a new component, saved and compared.
TEST_F(InputFieldsTest, TheDocumentedFieldsLoadAndSaveTheirValues) {
    std::ifstream doc(std::string(GAMEHOST_SOURCE_DIR) + "/docs/ui.md");
    ASSERT_TRUE(doc.good());
    std::string line;
    bool inSection = false;
    bool inBlock = false;
    int loaded = 0;
    while (std::getline(doc, line)) {
        // A heading of this level also ends the section, since the flag is set anew from its text.
        if (line.rfind("## ", 0) == 0) {
            inSection = line.find("Input components") != std::string::npos;
        }
        if (line.rfind("```", 0) == 0) {
            // An opening and a closing fence both arrive here. A bare closing fence does not equal
            // the json opening, so it turns the flag off.
            inBlock = inSection && line == "```json";
            continue;
        }
        if (!inBlock) {
            continue;
        }
        SCOPED_TRACE(line);
        // Each line must be a whole JSON object with a type and its fields; an entry spread over
        // several lines would fail to parse.
        const json entry = json::parse(line);
        auto object = engine::SceneObject::Create("Templated");
        auto* component = object->AddComponent(entry.at("type").get<std::string>());
        component->LoadFields(entry.at("fields"));
        const json saved = component->SaveFields();
        for (const auto& [key, value] : entry.at("fields").items()) {
            // References do not come back in the form they were written, so this key is left out
            // here and checked through the component below.
            if (key != "rectTransforms") {
                EXPECT_EQ(saved.at(key), value) << key;
            }
        }
        if (auto* zoom = dynamic_cast<PinchZoom*>(component)) {
            ASSERT_TRUE(zoom->rectTransforms);
            EXPECT_EQ(zoom->rectTransforms->size(), 1u);  // a reference to nothing: a missing rect
        }
        ++loaded;
    }
    // The exact count guards against an emptied section, and it must be changed when a line is
    // added to the documentation.
    EXPECT_EQ(loaded, 3);
}

TEST_F(InputFieldsTest, BadValuesFailTheLoadNamingTheField) {
    struct Bad {
        const char* type;
        const char* fields;
        const char* named;
    };
    // The cases cover wrong types, a number too large for a float (1e300 against about 3.4e38), a
    // pair with one element missing and a null. In the last one the fields are not an object, so
    // there is no field to name and the message must hold the type's name.
    const Bad cases[] = {
        {"StickController", R"({"StickBorderRate": "half"})", "StickBorderRate"},
        {"StickController", R"({"UseOwnFuncDetectOverUI": 1})", "UseOwnFuncDetectOverUI"},
        {"HorizontalSlip", R"({"distance": 1e300})", "distance"},
        {"GravitySensor", R"({"range": [1]})", "range"},
        {"GravitySensor", R"({"range": [1, "2"]})", "range"},
        {"PinchZoom", R"({"rectTransforms": [3]})", "rectTransforms"},
        {"MultiTouchZoom", R"({"zoomSpeed": null})", "zoomSpeed"},
        {"Zoom", R"([1, 2])", "Zoom"},
    };
    for (const Bad& bad : cases) {
        SCOPED_TRACE(bad.fields);
        auto object = engine::SceneObject::Create("Templated");
        auto* component = object->AddComponent(bad.type);
        try {
            component->LoadFields(json::parse(bad.fields));
            // Reached when the load did not throw. An exception of another type is not caught
            // below and fails the test as well.
            ADD_FAILURE() << "loaded";
        } catch (const engine::ArgumentError& error) {
            EXPECT_NE(std::string(error.what()).find(bad.named), std::string::npos) << error.what();
        }
    }
}

}  // namespace
