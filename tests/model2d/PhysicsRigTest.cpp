// The physics rig reader (good files, every kind of bad field) and the controller that moves
// the outputs after animation.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "ModelFixture.h"
#include "platform/core/Errors.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Mathf.h"
#include "platform/middleware/model2d/Model2DParameter.h"
#include "platform/middleware/model2d/PhysicsController.h"
#include "platform/middleware/model2d/PhysicsRig.h"

namespace model2d_test {
namespace {

using namespace middleware::model2d;

// Feeds JSON text to PhysicsRig::FromJson and checks either the settings it returns or the exact
// text of the ArgumentError it raises. A second part hands a rig to a PhysicsController, steps the
// frame loop and compares the moved parameter with a smoothing run kept in the test itself. Both
// parts read the same "physics" docs block, so a change to its numbers has to be followed in each.
class PhysicsRigTest : public ModelFixture {};

// Pins the docs numbers the controller test builds on: smoothTime 0.2, input weight 0.5 and output
// scale 0.1.
TEST_F(PhysicsRigTest, DocsRigReads) {
    auto rig = PhysicsRig::FromJson(DocsBlock("physics"));
    ASSERT_EQ(rig->settings.size(), 1u);
    const PhysicsSetting& hair = rig->settings[0];
    EXPECT_EQ(hair.name, "hair");
    EXPECT_FLOAT_EQ(hair.smoothTime, 0.2f);
    ASSERT_EQ(hair.inputs.size(), 1u);
    EXPECT_EQ(hair.inputs[0].parameter, "ParamAngleX");
    EXPECT_FLOAT_EQ(hair.inputs[0].weight, 0.5f);
    EXPECT_FLOAT_EQ(hair.outputs[0].scale, 0.1f);
    // Defaults of the optional fields.
    auto plain = PhysicsRig::FromJson(
        R"({"version": 1, "settings": [{"inputs": [{"parameter": "a"}], "outputs": [{"parameter": "b"}]}]})");
    // A file that names nothing but its parameters still gives a complete setting: smoothTime
    // falls back to 0.1 and the weight to 1.
    EXPECT_FLOAT_EQ(plain->settings[0].smoothTime, 0.1f);
    EXPECT_FLOAT_EQ(plain->settings[0].inputs[0].weight, 1.0f);
    // An empty settings array is a valid rig, unlike an empty inputs array, which the next test
    // expects to be refused.
    EXPECT_TRUE(PhysicsRig::FromJson(R"({"version": 1, "settings": []})")->settings.empty());
}

// Pairs a rig text with the whole message expected for it, so rewording an error in the reader
// means editing this table too.
struct BadRig {
    const char* text;
    const char* error;
};

TEST_F(PhysicsRigTest, BadFilesFailNamingTheField) {
    // Both pieces serve the limit checks at the end. s1 leaves the file, the settings array and
    // its first entry open, so whatever is appended has to close them with "}]}".
    const std::string io = R"("inputs": [{"parameter": "a"}], "outputs": [{"parameter": "b"}])";
    const std::string s1 = R"({"version": 1, "settings": [{)";
    // Each row carries a single fault, so the message can only be about that one. The scale 1e39
    // is well-formed JSON but lies above the largest float, about 3.4e38, and so counts as not
    // finite.
    const BadRig cases[] = {
        {"", "physics rig: file is not valid JSON"},
        {"{\"version\": 1, ", "physics rig: file is not valid JSON"},
        {"[]", "physics rig: file must hold a JSON object"},
        {R"({"settings": []})", "physics rig: file lacks the field \"version\""},
        {R"({"version": 2, "settings": []})", "physics rig: version must be 1"},
        {R"({"version": "1", "settings": []})", "physics rig: version must be 1"},
        {R"({"version": 1})", "physics rig: file lacks the field \"settings\""},
        {R"({"version": 1, "settings": {}})", "physics rig: settings must be an array of at most 256 entries"},
        {R"({"version": 1, "settings": [], "extra": 0})", "physics rig: file has an unknown field \"extra\""},
        {R"({"version": 1, "settings": [3]})", "physics rig: settings[0] must be an object"},
        {R"({"version": 1, "settings": [{"outputs": [{"parameter": "b"}]}]})",
         "physics rig: settings[0] lacks the field \"inputs\""},
        {R"({"version": 1, "settings": [{"inputs": [], "outputs": [{"parameter": "b"}]}]})",
         "physics rig: settings[0].inputs must be an array of 1 to 64 entries"},
        {R"({"version": 1, "settings": [{"inputs": [{"weight": 1}], "outputs": [{"parameter": "b"}]}]})",
         "physics rig: settings[0].inputs[0] lacks the field \"parameter\""},
        {R"({"version": 1, "settings": [{"inputs": [{"parameter": ""}], "outputs": [{"parameter": "b"}]}]})",
         "physics rig: settings[0].inputs[0].parameter must be a text of 1 to 256 bytes"},
        {R"({"version": 1, "settings": [{"inputs": [{"parameter": 5}], "outputs": [{"parameter": "b"}]}]})",
         "physics rig: settings[0].inputs[0].parameter must be a text"},
        {R"({"version": 1, "settings": [{"inputs": [{"parameter": "a", "weight": "x"}], "outputs": [{"parameter": "b"}]}]})",
         "physics rig: settings[0].inputs[0].weight must be a finite number"},
        {R"({"version": 1, "settings": [{"inputs": [{"parameter": "a"}], "outputs": [{"parameter": "b", "scale": 1e39}]}]})",
         "physics rig: settings[0].outputs[0].scale must be a finite number"},
        {R"({"version": 1, "settings": [{"inputs": [{"parameter": "a"}], "outputs": [{"parameter": "b", "gain": 1}]}]})",
         "physics rig: settings[0].outputs[0] has an unknown field \"gain\""},
        {R"({"version": 1, "settings": [{"inputs": [{"parameter": "a"}], "outputs": [{"parameter": "b"}], "smoothTime": -1}]})",
         "physics rig: settings[0].smoothTime must not be below 0"},
    };
    for (const BadRig& c : cases) {
        // EXPECT_THROW could not look at the message, hence the explicit try. An exception of
        // another type is not caught here and fails the test.
        try {
            PhysicsRig::FromJson(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const engine::ArgumentError& e) {
            EXPECT_EQ(std::string(e.what()), c.error) << c.text;
        }
    }
    // Limits: 257 settings, 65 inputs, a name of 257 bytes.
    std::string many = R"({"version": 1, "settings": [)";
    // One entry more than the 256 allowed. Each entry is valid by itself, which leaves the count
    // as the only reason to refuse the text.
    for (int i = 0; i < 257; ++i) {
        many += std::string(i ? "," : "") + "{" + io + "}";
    }
    EXPECT_THROW(PhysicsRig::FromJson(many + "]}"), engine::ArgumentError);
    std::string inputs = R"({"version": 1, "settings": [{"outputs": [{"parameter": "b"}], "inputs": [)";
    for (int i = 0; i < 65; ++i) {
        inputs += std::string(i ? "," : "") + R"({"parameter": "a"})";
    }
    EXPECT_THROW(PhysicsRig::FromJson(inputs + "]}]}"), engine::ArgumentError);
    // The same text is tried with 257 and then 256 bytes of name, so the length alone decides and
    // the limit itself is still accepted.
    EXPECT_THROW(PhysicsRig::FromJson(s1 + R"("name": ")" + std::string(257, 'n') + "\", " + io + "}]}"),
                 engine::ArgumentError);
    EXPECT_NO_THROW(PhysicsRig::FromJson(s1 + R"("name": ")" + std::string(256, 'n') + "\", " + io + "}]}"));
}

TEST_F(PhysicsRigTest, ControllerMovesOutputsFromInputsAndRestartsWhenEnabled) {
    auto* root = DocsModel();
    auto* controller = root->GetComponent<PhysicsController>();
    auto* model = root->GetComponent<Model2D>();
    Model2DParameter* angle = model->FindParameter("ParamAngleX");
    Model2DParameter* hair = model->FindParameter("ParamHair");
    engine::FrameLoop::Step(0.02f);
    EXPECT_FLOAT_EQ(hair->value, 0.0f);  // no rig yet: nothing moves

    controller->Initialize(PhysicsRig::FromJson(DocsBlock("physics")));
    EXPECT_EQ(controller->initializeCount(), 1);
    angle->value = 10.0f;  // target 5, written as 0.1 x the smoothed value
    float value = 0.0f;
    float velocity = 0.0f;
    // Repeats the controller's arithmetic beside it: input 10 times weight 0.5 gives the target 5.
    // The scale 0.1 is applied only when comparing, because the smoothing state stays unscaled.
    // value and velocity must carry over from frame to frame, and the time step must equal the one
    // given to Step.
    for (int frame = 0; frame < 5; ++frame) {
        engine::FrameLoop::Step(0.02f);
        value = engine::Mathf::SmoothDamp(value, 5.0f, velocity, 0.2f,
                                          std::numeric_limits<float>::infinity(), 0.02f);
        EXPECT_FLOAT_EQ(hair->value, value * 0.1f) << frame;
    }
    // Without this the loop would also pass if both sides stayed at zero.
    EXPECT_GT(hair->value, 0.0f);

    const int enables = controller->enableCount();
    // No frame runs between the two calls, so switching off and on is enough by itself to count as
    // a new enable.
    controller->set_enabled(false);
    controller->set_enabled(true);
    EXPECT_EQ(controller->enableCount(), enables + 1);
    engine::FrameLoop::Step(0.02f);
    // The input is still 10, so the target stays 5, and only the smoothing state starts over. A
    // controller that kept its old value and velocity would continue with a sixth frame and give a
    // larger result than this first one.
    value = 0.0f;
    velocity = 0.0f;
    value = engine::Mathf::SmoothDamp(value, 5.0f, velocity, 0.2f,
                                      std::numeric_limits<float>::infinity(), 0.02f);
    EXPECT_FLOAT_EQ(hair->value, value * 0.1f);  // from rest again
}

}  // namespace
}  // namespace model2d_test
