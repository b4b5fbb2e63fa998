// The face parts under a controller: what the lookup shows and hides, the black texture, the
// shader values of the 2D and 3D parts, the pupil's turn against glm, the texture release rules
// and the face material's gradient.
#include <gtest/gtest.h>

#include "host/present/facial/FacePart.h"
#include "host/present/facial/FacialExpression.h"
#include "host/present/facial/PupilPart.h"
#include "host/present/facial/Transform3dPart.h"
#include "platform/assets/Resources.h"
#include "platform/core/ApplicationEvents.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "tests/core/EngineFixture.h"
#include "tests/present/PresentGlm.h"

namespace FacialExpression {
namespace {

using engine::Vector3;
using engine::Vector4;

// Builds an inactive model with a controller and a three-entry texture configuration, hangs face
// parts under it, then wakes everything together and steps frames to see what reaches renderers
// and materials. A test adds parts with AddPart, sets the fields that enabling reads, calls Live
// and drives FrameLoop::Step. Parts get their textures through the controller's lookup in the
// shared configuration. The fixture holds the owning references to model, part objects and
// textures, while the tests work with raw pointers. The FacePart test uses none of this and builds
// its own head.
class FacePartsTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The unload counts live in Resources and not in the fixture, so counts left by another
        // test would upset the exact comparisons with 0 and 1.
        engine::Resources::ResetUnloadCounts();
        config = std::make_shared<CharacterExpTexConfig>();
        config->InitializeCharacterExpStrings("Hero");
        eyeTexture = std::make_shared<engine::Texture2D>(2, 2);
        commonTexture = std::make_shared<engine::Texture2D>(2, 2);
        // The three entries cover the lookup's outcomes for the part "eye": index 0 gives the
        // character's texture or, with the common flag, the shared one; index 1 is listed but has
        // no texture; other indices are not found.
        config->infoList = {Info("Hero", "eye", 0, eyeTexture),
                            Info("Common", "eye", 0, commonTexture),
                            Info("Hero", "eye", 1, nullptr)};
        model = engine::SceneObject::Create("model");
        model->SetActive(false);  // parts and controller wake together
        controller = model->AddComponent<FacialExpression>();
        controller->characterExpTexConfig = config;
    }
    static std::shared_ptr<ExpTexInfo> Info(std::string chara, std::string part, int32_t index,
                                            std::shared_ptr<engine::Object> tex) {
        auto info = std::make_shared<ExpTexInfo>();
        info->chara = std::move(chara);
        info->part = std::move(part);
        info->index = index;
        // Differs from the neutral scale and offset (1, 1, 0, 0), so finding it in _BaseMap_ST
        // proves that the entry's value was copied.
        info->st = Vector4(0.5f, 0.5f, 0.25f, 0);
        info->tex = engine::Handle<engine::Object>(std::move(tex));
        return info;
    }
    // A part object with a renderer and a shared material under the model.
    template <class P>
    P* AddPart(const char* name, bool withMaterial = true) {
        // The name only labels the scene object. The lookup key is set below and is "eye" for each
        // part, because the configuration lists no other.
        auto object = engine::SceneObject::Create(name);
        object->transform()->SetParent(model->transform(), false);
        auto* renderer = object->AddComponent<engine::MeshRenderer>();
        if (withMaterial) {
            renderer->set_sharedMaterial(
                engine::Handle<engine::Material>(std::make_shared<engine::Material>(
                    "Face/Part", nullptr, nlohmann::json::object())));
        }
        // Added under the inactive model, so the part does not wake before its renderer and key
        // are set and the controller knows it.
        auto* part = object->template AddComponent<P>();
        part->set_Renderer(renderer);
        part->set_Part("eye");
        controller->baseParts.push_back(engine::HandleOf<BasePart>(part));
        objects.push_back(object);
        return part;
    }
    // Call this after the parts are added and after setting what they read on waking, such as a
    // rest pose. Values read in each update can still change later.
    void Live() { model->SetActive(true); }

    std::shared_ptr<CharacterExpTexConfig> config;
    std::shared_ptr<engine::Texture2D> eyeTexture, commonTexture;
    std::shared_ptr<engine::SceneObject> model;
    std::vector<std::shared_ptr<engine::SceneObject>> objects;
    FacialExpression* controller = nullptr;
};

// One part passes through the lookup's states in turn: no index, own texture, common texture,
// black texture, unknown index. Each change of a field takes effect at the next step.
TEST_F(FacePartsTest, TheLookupShowsHidesAndSwitchesNames) {
    auto* part = AddPart<BasePart>("eye");
    int asked = 0;
    Live();
    // Forwards to the controller's lookup and counts the calls, so the results are unchanged while
    // the test can tell a skipped lookup from a failed one.
    part->InitializeDelegate(BasePart::GetTexInfoDelegate::FromFunctor(
        [&](bool common, const std::string& key, int32_t index) {
            ++asked;
            return controller->GetTexInfo(common, key, index);
        }));
    engine::FrameLoop::Step(0.02f);  // index -1: hidden, the lookup not asked
    EXPECT_FALSE(part->Renderer()->enabled());
    EXPECT_EQ(asked, 0);

    part->index = 0;
    engine::FrameLoop::Step(0.02f);
    EXPECT_TRUE(part->Renderer()->enabled());
    // The pointer is fetched once and reused after later steps, so the test also relies on the
    // part writing to this same instance instead of making a new one at each change.
    engine::Material* material = part->Renderer()->materialInstance();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetTexture("_BaseMap"), eyeTexture.get());
    EXPECT_EQ(material->GetVector("_BaseMap_ST"), Vector4(0.5f, 0.5f, 0.25f, 0));

    part->common = true;  // the next update takes the common name
    engine::FrameLoop::Step(0.02f);
    EXPECT_EQ(material->GetTexture("_BaseMap"), commonTexture.get());

    part->common = false;
    part->index = 1;  // an entry without texture: the engine's black one
    engine::FrameLoop::Step(0.02f);
    EXPECT_EQ(material->GetTexture("_BaseMap"), engine::Texture2D::blackTexture().get());
    EXPECT_EQ(part->m_texture.get(), engine::Texture2D::blackTexture().get());

    part->index = 9;  // not listed: hidden, the texture reference kept
    engine::FrameLoop::Step(0.02f);
    EXPECT_FALSE(part->Renderer()->enabled());
    EXPECT_EQ(part->m_texture.get(), engine::Texture2D::blackTexture().get());
    EXPECT_TRUE(errors.empty());
}

// The texture is resolved independently of the material: m_texture is filled and the renderer
// switched on, though there is nothing to write shader values to.
TEST_F(FacePartsTest, ARendererWithoutMaterialIsEnabledAndGetsNoValues) {
    auto* part = AddPart<Transform2dPart>("cheek", false);
    part->index = 0;
    Live();
    engine::FrameLoop::Step(0.02f);
    EXPECT_TRUE(part->Renderer()->enabled());
    EXPECT_EQ(part->Renderer()->materialInstance(), nullptr);
    EXPECT_EQ(part->m_texture.get(), eyeTexture.get());
    EXPECT_TRUE(errors.empty());
}

// Separates the two outputs of a 3D part. The shader floats go out in each of the two steps, the
// transform is written only in the one where the part has a texture to show.
TEST_F(FacePartsTest, ThreeDPartsWriteFloatsAlwaysAndTheirPoseOnlyWhileShown) {
    auto* part = AddPart<Transform3dPart>("mouth");
    part->transform()->set_localPosition(Vector3(0, 0.5f, 0.1f));
    part->transform()->set_localRotation(present_test::Euler(0, 30, 0));
    // Moves the parent away from the origin so the two spaces differ: applied as a local pose, the
    // part would stand at (10, 0.5, 0.1); with isWorld it must stand at (0, 0.5, 0.1).
    model->transform()->set_position(Vector3(10, 0, 0));
    part->isWorld = true;
    part->index = 0;
    Live();  // the enabling captures the local pose
    part->positionX = 0.25f;
    part->rotate = -45;
    part->transparency = 0.5f;
    engine::FrameLoop::Step(0.02f);
    EXPECT_EQ(part->transform()->position(), Vector3(0, 0.5f, 0.1f));  // the local pose as world
    EXPECT_SAME_ROTATION(part->transform()->rotation(), present_test::Euler(0, 30, 0), 1e-3f);
    engine::Material* material = part->Renderer()->materialInstance();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetFloat("_TranslateX"), 0.25f);
    EXPECT_EQ(material->GetFloat("_Rotate"), -45.0f);
    EXPECT_EQ(material->GetFloat("_Transparency"), 0.5f);
    // The test never sets this scale, so the default of 1 must be written as well.
    EXPECT_EQ(material->GetFloat("_ScaleTop"), 1.0f);

    // Hidden (not listed): the floats still go out, the transform stays.
    part->index = 5;
    // A marker position: if the hidden part still wrote its pose, the next step would pull it back
    // to (0, 0.5, 0.1).
    part->transform()->set_position(Vector3(7, 7, 7));
    part->positionY = -0.5f;
    engine::FrameLoop::Step(0.02f);
    EXPECT_FALSE(part->Renderer()->enabled());
    EXPECT_EQ(material->GetFloat("_TranslateY"), -0.5f);
    EXPECT_EQ(part->transform()->position(), Vector3(7, 7, 7));
}

// Enabling puts the index back to 0, whatever was set before, and the turn is composed with the
// base rotation instead of replacing it.
TEST_F(FacePartsTest, PupilsStartAtZeroAndTurnFromTheirRest) {
    auto* pupil = AddPart<PupilPart>("pupil");
    pupil->index = 4;
    pupil->set_BaseRotate3d(Vector3(10, 20, 30));
    pupil->rotateX = 0.5f;
    pupil->rotateY = -0.25f;
    pupil->scaleX = 1.2f;
    Live();
    EXPECT_EQ(pupil->index, 0);
    engine::FrameLoop::Step(0.02f);
    // The inputs cross over: rotateY drives the angle about x with its sign kept, rotateX the
    // angle about y negated, both times 20 degrees. Here that gives -0.25 * 20 = -5 about x and
    // -0.5 * 20 = -10 about y. The base rotation stands on the left, so the offset turns in the
    // pupil's rested frame; swapping the factors gives another rotation.
    const engine::Quaternion expected =
        present_test::FromGlm(present_test::ToGlm(present_test::Euler(10, 20, 30)) *
                              present_test::ToGlm(present_test::Euler(-0.25f * 20, -0.5f * 20, 0)));
    EXPECT_SAME_ROTATION(pupil->transform()->localRotation(), expected, 1e-3f);
    EXPECT_EQ(pupil->transform()->localScale(), Vector3(1.2f, 1, 1));
    // Disabling and enabling resets the index at once; no frame is stepped in between.
    pupil->index = 3;
    pupil->set_enabled(false);
    pupil->set_enabled(true);
    EXPECT_EQ(pupil->index, 0);
}

// Three parts hold three kinds of texture: the character's, the engine's black one and the common
// one. A single release spares what the configuration lists, while destroying the controller
// unloads both listed textures.
TEST_F(FacePartsTest, ReleaseKeepsListedTexturesAndDestroyUnloadsEachOnceButNeverBlack) {
    auto* listed = AddPart<BasePart>("eyeL");
    auto* black = AddPart<BasePart>("eyeR");
    auto* other = AddPart<BasePart>("brow");
    listed->index = 0;
    black->index = 1;
    other->index = 0;
    other->common = true;
    // An empty handle in the middle of the list, so the parts behind it are reached only if the
    // loop skips it and goes on.
    controller->baseParts.insert(controller->baseParts.begin() + 1, engine::Handle<BasePart>());
    Live();
    engine::FrameLoop::Step(0.02f);
    EXPECT_TRUE(controller->AllSetup());  // a missing element is skipped, the rest served

    listed->ReleaseTex();  // the configuration lists it: kept
    EXPECT_TRUE(listed->Renderer()->enabled());
    EXPECT_EQ(engine::Resources::UnloadCount(eyeTexture->GetInstanceID()), 0);

    // The ids are read before the destruction, so the counts can be asked by number afterwards
    // without going through textures that have been unloaded.
    const int32_t eyeId = eyeTexture->GetInstanceID();
    const int32_t commonId = commonTexture->GetInstanceID();
    const int32_t blackId = engine::Texture2D::blackTexture()->GetInstanceID();
    engine::Object::DestroyImmediate(controller);
    EXPECT_EQ(engine::Resources::UnloadCount(eyeId), 1);
    EXPECT_EQ(engine::Resources::UnloadCount(commonId), 1);
    // The black texture belongs to the engine and is shared, so unloading it for one face would
    // take it from its other users.
    EXPECT_EQ(engine::Resources::UnloadCount(blackId), 0);
    EXPECT_FALSE(engine::Texture2D::blackTexture()->IsDestroyed());
    EXPECT_FALSE(listed->Renderer()->enabled());
    listed->ReleaseTex();  // the texture is gone: nothing more
    EXPECT_EQ(engine::Resources::UnloadCount(eyeId), 1);
    EXPECT_TRUE(errors.empty());
}

// Setting the renderer is what completes the setup: it searches the materials in order and keeps
// the first face material, here index 1, passing over "hair" and ignoring "face_b".
TEST_F(FacePartsTest, FacePartTakesTheFirstFaceMaterialAndWritesOnlyWhilePlaying) {
    auto object = engine::SceneObject::Create("head");
    auto* renderer = object->AddComponent<engine::MeshRenderer>();
    auto material = [](const char* name) {
        auto made =
            std::make_shared<engine::Material>("Face/Skin", nullptr, nlohmann::json::object());
        made->set_name(name);
        return engine::Handle<engine::Material>(made);
    };
    renderer->set_sharedMaterials({material("hair"), material("face_a"), material("face_b")});
    auto* face = object->AddComponent<FacePart>();
    EXPECT_FALSE(face->HasSetup());
    face->set_Renderer(renderer);
    ASSERT_TRUE(face->HasSetup());
    // The kept material is the renderer's own instance, not the shared one, so gradient values
    // written to it do not spread to other users of the shared material.
    EXPECT_EQ(face->m_material.get(), renderer->materials()[1]);
    EXPECT_EQ(face->m_material->name(), "face_a (Instance)");

    face->faceGradient = 0.4f;
    face->faceColor = engine::Color(0.1f, 0.2f, 0.3f, 1);
    // The stopped case has to come first: once the float is written, HasFloat could no longer show
    // that a call was ignored. The switch back to playing also restores the state for what
    // follows.
    engine::ApplicationEvents::SetPlaying(false);
    face->UpdateBlackFace();
    EXPECT_FALSE(face->m_material->HasFloat("_FaceGradient"));
    engine::ApplicationEvents::SetPlaying(true);
    face->UpdateBlackFace();
    EXPECT_EQ(face->m_material->GetFloat("_FaceGradient"), 0.4f);
    EXPECT_EQ(face->m_material->GetColor("_FaceGradientColor"), engine::Color(0.1f, 0.2f, 0.3f, 1));
    // Power and offset are left at their defaults, and the update writes them along with the
    // gradient and its color.
    EXPECT_EQ(face->m_material->GetFloat("_FaceGradientPow"), 1.0f);
    EXPECT_EQ(face->m_material->GetFloat("_FaceGradientOffset"), 1.0f);

    // A renderer without a face material keeps the one found before.
    auto plain = engine::SceneObject::Create("plain")->AddComponent<engine::MeshRenderer>();
    plain->set_sharedMaterials({material("hair")});
    engine::Material* before = face->m_material.get();
    face->set_Renderer(plain);
    EXPECT_EQ(face->m_material.get(), before);
}

}  // namespace
}  // namespace FacialExpression
