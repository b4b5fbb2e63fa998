// The model runtime: parameters in order and their blend modes, look parameters, drawables and
// the raycaster, all on the model of docs/model2d.md.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ModelFixture.h"
#include "platform/core/Errors.h"
#include "platform/core/Ray.h"
#include "platform/middleware/model2d/DrawableRenderer.h"
#include "platform/middleware/model2d/LookParameter.h"
#include "platform/middleware/model2d/Model2DParameter.h"
#include "platform/middleware/model2d/Model2DRaycaster.h"

namespace model2d_test {
namespace {

using namespace middleware::model2d;
using engine::Ray;
using engine::Vector3;

// Checks model components on live objects, mostly on the documented example with its two
// parameters and two drawables. Values are worked out by hand: blends and eased look values from
// small numbers, ray hits from where the face and body rectangles lie. Raycasts write into a
// buffer the caller sizes and return how many entries they filled, so only that many are read. The
// last test feeds malformed fields and expects the component to stay as it was.
class Model2DRuntimeTest : public ModelFixture {};

TEST_F(Model2DRuntimeTest, ParametersComeInChildOrderWithTheirFields) {
    auto* root = DocsModel();
    auto* model = root->GetComponent<Model2D>();
    auto parameters = model->Parameters();
    ASSERT_EQ(parameters.size(), 2u);
    EXPECT_EQ(parameters[0]->parameterName(), "ParamAngleX");
    EXPECT_EQ(parameters[1]->parameterName(), "ParamHair");
    EXPECT_FLOAT_EQ(parameters[0]->minimum, -30.0f);
    EXPECT_FLOAT_EQ(parameters[0]->maximum, 30.0f);
    EXPECT_EQ(model->FindParameter("ParamHair"), parameters[1].get());
    // Names are matched with their case.
    EXPECT_EQ(model->FindParameter("paramhair"), nullptr);
    ASSERT_EQ(model->Drawables().size(), 2u);
    EXPECT_EQ(model->Drawables()[1]->drawableName(), "body");
}

struct BlendCase {
    ParameterBlendMode mode;
    float current, value, weight, expected;
};

TEST_F(Model2DRuntimeTest, BlendModesFollowTheirFormulas) {
    // Weight moves the result from the current value towards the full blend. Override gives 2 +
    // (10 - 2) x 0.5 = 6, Additive 2 + 10 x 0.5 = 7, and Multiply scales by 1 + (3 - 1) x 0.5 = 2,
    // giving 4. A mode outside the enum leaves the value alone.
    const BlendCase cases[] = {
        {ParameterBlendMode::Override, 2, 10, 1, 10},   {ParameterBlendMode::Override, 2, 10, 0.5f, 6},
        {ParameterBlendMode::Additive, 2, 10, 1, 12},   {ParameterBlendMode::Additive, 2, 10, 0.5f, 7},
        {ParameterBlendMode::Multiply, 2, 3, 1, 6},     {ParameterBlendMode::Multiply, 2, 3, 0.5f, 4},
        {ParameterBlendMode::Multiply, 2, 0, 1, 0},     {static_cast<ParameterBlendMode>(7), 2, 5, 1, 2},
    };
    auto* object = Live({{"name", "p"}});
    auto* parameter = object->AddComponent<Model2DParameter>();
    for (const BlendCase& c : cases) {
        // One parameter serves all cases, so the result of the last blend must be overwritten
        // first.
        parameter->value = c.current;
        parameter->BlendToValue(c.mode, c.value, c.weight);
        EXPECT_FLOAT_EQ(parameter->value, c.expected) << static_cast<int>(c.mode) << " " << c.weight;
    }
}

TEST_F(Model2DRuntimeTest, LookParameterEasesTowardsItsRawValue) {
    auto* object = Live({{"name", "p"}});
    auto* look = object->AddComponent<LookParameter>();
    look->LoadFields({{"factorX", 10}, {"factorY", -2}, {"follow", 0.5}});
    EXPECT_FLOAT_EQ(look->Evaluate(Vector3(1, 1, 5)), 4.0f);  // raw 8, half way from 0
    // Evaluate keeps its last result, so the same input gives a new answer: from 4 half way to 8
    // is 6. The zero vector then has raw value 0 and halves that to 3.
    EXPECT_FLOAT_EQ(look->Evaluate(Vector3(1, 1, 5)), 6.0f);
    EXPECT_FLOAT_EQ(look->Evaluate(Vector3::zero), 3.0f);
    EXPECT_THROW(look->LoadFields({{"follow", 1.5}}), engine::ArgumentError);
    // The refused load leaves the earlier setting in place.
    EXPECT_FLOAT_EQ(look->follow, 0.5f);
}

TEST_F(Model2DRuntimeTest, RaycasterFillsTheBufferNearestFirst) {
    auto* root = DocsModel();
    // face (y 0..2) in front of body (y -2..0) where they meet at y 0: move body back.
    At(root, "Drawables/body")->transform()->set_localPosition(Vector3(0, 0, 5));
    auto* raycaster = root->GetComponent<Model2DRaycaster>();
    std::vector<Model2DRaycastHit> hits(4);

    // Through both at y = 0 (face's lower edge, body's upper edge), looking down +z.
    EXPECT_EQ(raycaster->Raycast(Ray(Vector3(0, 0, -10), Vector3::forward), hits), 2);
    EXPECT_EQ(hits[0].drawable->drawableName(), "face");
    // The ray starts at z -10, so the face at z 0 is 10 away and the body, moved to z 5, is 15
    // away.
    EXPECT_NEAR(hits[0].distance, 10.0f, 1e-4f);
    EXPECT_EQ(hits[1].drawable->drawableName(), "body");
    EXPECT_NEAR(hits[1].distance, 15.0f, 1e-4f);

    // A buffer of one keeps the nearest; a short reach keeps only what lies within it.
    std::vector<Model2DRaycastHit> one(1);
    EXPECT_EQ(raycaster->Raycast(Ray(Vector3(0, 0, -10), Vector3::forward), one), 1);
    EXPECT_EQ(one[0].drawable->drawableName(), "face");
    // A reach of 12 falls between the two distances, so the body drops out.
    EXPECT_EQ(raycaster->Raycast(Ray(Vector3(0, 0, -10), Vector3::forward), hits, 12.0f), 1);
    // Only the body below the face; nothing beside the model; an inactive drawable is not hit.
    EXPECT_EQ(raycaster->Raycast(Ray(Vector3(0, -1.5f, -10), Vector3::forward), hits), 1);
    EXPECT_EQ(hits[0].drawable->drawableName(), "body");
    EXPECT_EQ(raycaster->Raycast(Ray(Vector3(9, 0, -10), Vector3::forward), hits), 0);
    At(root, "Drawables/face")->SetActive(false);
    // At y 0.5 only the face lies in the ray's path, so no hit means it was left out, not hidden
    // by another.
    EXPECT_EQ(raycaster->Raycast(Ray(Vector3(0, 0.5f, -10), Vector3::forward), hits), 0);
}

TEST_F(Model2DRuntimeTest, RaycastFollowsTheDrawablesPlacement) {
    auto* root = DocsModel();
    // Scaling the root must reach the drawables below it: y 3.5 is above the unscaled face, which
    // ends at 2, but inside the scaled one.
    root->transform()->set_localScale(Vector3(2, 2, 2));
    std::vector<Model2DRaycastHit> hits(4);
    // The face now spans y 0..4 in the world.
    EXPECT_EQ(root->GetComponent<Model2DRaycaster>()->Raycast(
                  Ray(Vector3(0, 3.5f, -10), Vector3::forward), hits),
              1);
    EXPECT_EQ(hits[0].drawable->drawableName(), "face");
    EXPECT_NEAR(hits[0].point.y, 3.5f, 1e-4f);
    // A zero scale cannot be inverted and shrinks the model to a point. The ray runs right through
    // that point and must still report no hit.
    root->transform()->set_localScale(Vector3::zero);
    EXPECT_EQ(root->GetComponent<Model2DRaycaster>()->Raycast(
                  Ray(Vector3(0, 0, -10), Vector3::forward), hits),
              0);
}

TEST_F(Model2DRuntimeTest, BadComponentFieldsAreRefused) {
    auto* object = Live({{"name", "p"}});
    auto* drawable = object->AddComponent<DrawableRenderer>();
    auto* parameter = object->AddComponent<Model2DParameter>();
    // In turn: no size, a centre of two numbers, a negative size, bounds that are not an object,
    // and fields that are not an object at all.
    for (const char* text : {R"({"bounds": {"center": [0, 0, 0]}})",
                             R"({"bounds": {"center": [0, 0], "size": [1, 1, 1]}})",
                             R"({"bounds": {"center": [0, 0, 0], "size": [1, -1, 1]}})",
                             R"({"bounds": [0, 0, 0]})", R"(7)"}) {
        EXPECT_THROW(drawable->LoadFields(nlohmann::json::parse(text)), engine::ArgumentError)
            << text;
    }
    EXPECT_THROW(parameter->LoadFields({{"value", "x"}}), engine::ArgumentError);
    // 1e300 is a valid double but far above the largest float, about 3.4e38.
    EXPECT_THROW(parameter->LoadFields({{"maximum", 1e300}}), engine::ArgumentError);
    // None of the refused loads stored a part of its bounds, not even a valid centre.
    EXPECT_EQ(drawable->meshBounds, engine::Bounds());
}

}  // namespace
}  // namespace model2d_test
