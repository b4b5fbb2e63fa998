// The deformable character and its voice components from real Lua through the registry's pass:
// overload choice, the blend-mode enum, a script callback fed an array object, the mouth input's
// table and the tree the pass builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "PuppetFixture.h"
#include "host/callbacks/DelegateFactory.h"
#include "host/present/voice/Puppet2dVoiceMouthInput.h"
#include "host/present/voice/VoiceWaveAnalyzer.h"
#include "host/registry/LuaBinder.h"
#include "platform/lua/LuaStack.h"
#include "platform/lua/LuaState.h"
#include "platform/middleware/media/SoundComponents.h"
#include "platform/middleware/media/SoundMixer.h"
#include "platform/middleware/media/SoundSource.h"
#include "tests/registry/ScriptApiTree.h"
#include "tests/sound/WavFixture.h"
#include "tests/support/DocExamples.h"

namespace puppet_test {
namespace {

// Lua chunks work on C++ objects through the bound classes, and the results are checked from both
// sides, by assert inside the chunk and by expectations after it. A test builds its objects,
// publishes them with Global and then calls Run; all chunks of a test share one Lua state, so
// globals set in one are visible in the next. Set-up prepares the delegate factory, records the
// tables the bare state already has and only then binds the classes.
class Puppet2dScriptTest : public PuppetFixture {
protected:
    void SetUp() override {
        PuppetFixture::SetUp();
        DelegateFactory::Init();
        // Has to come before the binding: tables recorded here count as the runtime's own, so
        // bound ones would be lost from the tree walk.
        runtimeTables = ReachableTables(state.L());
        LuaBinder::Bind(&state);
    }
    template <class T>
    void Global(const char* name, T* object) {
        // Push leaves the object on top of the Lua stack and lua_setglobal pops it, so the stack
        // stays balanced.
        engine::LuaStack<T*>::Push(state.L(), object);
        lua_setglobal(state.L(), name);
    }
    void Run(const char* chunk) { state.DoString(chunk, "=puppet"); }

    engine::LuaState state;
    std::set<const void*> runtimeTables;
};

TEST_F(Puppet2dScriptTest, AddParameterValueTriesTheNameBeforeTheParameter) {
    MakeCharacter();
    Global("char", character);
    // A nil first argument fits both overloads; the name form takes it and stores nothing. Passing
    // the parameter object reaches the second overload.
    Run(R"(
        local mode = middleware.model2d.ParameterBlendMode.Additive
        char:AddParameterValue(nil, 1, mode)            -- the name form: finds nothing
        char:AddParameterValue("NoSuchParameter", 1, mode)
        local hair = char:GetPuppet2dParameter("ParamHair")
        assert(hair ~= nil and hair.maximum == 1)
        char:AddParameterValue(hair, 0.25, mode)        -- the parameter form
        char:AddParameterValue("ParamAngleX", 3, middleware.model2d.ParameterBlendMode.IntToEnum(2))
        assert(char:GetPuppet2dParameter("nothing") == nil)
    )");
    // Four calls were made, but the nil and the unknown name add nothing, which leaves hair and
    // then the angle in the order they were added.
    ASSERT_EQ(character->_CustomParameterDic.size(), 2u);
    EXPECT_EQ(character->_CustomParameterDic[0].first.get(), Parameter("ParamHair"));
    EXPECT_FLOAT_EQ(character->_CustomParameterDic[0].second.value, 0.25f);
    EXPECT_EQ(character->_CustomParameterDic[0].second.blendMode,
              middleware::model2d::ParameterBlendMode::Additive);
    // This entry got its mode from IntToEnum(2), so the number 2 must keep meaning Multiply for
    // scripts.
    EXPECT_EQ(character->_CustomParameterDic[1].second.blendMode,
              middleware::model2d::ParameterBlendMode::Multiply);
}

TEST_F(Puppet2dScriptTest, ScriptsPickPartsAndSetTheCharacter) {
    MakeCharacter();
    Global("char", character);
    PointAt(Pixel(0, 0));
    // The pointer is over the hand, second in the list, so the touch result is 2, counted from
    // one. DragCheckRate is static and set through the class table, while DragRateX belongs to the
    // object. The keys table is also put in _G because a local ends with its chunk. The repeated
    // id throws in C++ and must arrive in Lua as an error that pcall can catch, with its message
    // kept.
    Run(R"(
        char:SetTouchParts({ "face", "hand", "body" })
        assert(char:GetTouchPart() == 2)
        char:SetReactMotions({ 1, 2 })
        char:SetAction(2)
        char:SetParaRange("ParamAngleX", { -4, 4 })
        assert(char.paraRanges:ContainsKey("ParamAngleX"))
        Puppet2dChar.DragCheckRate = 2
        char.DragRateX = 7
        assert(char.Sources.Length == 1 and char.Destinations.Length == 1)
        assert(char:GetDrawablePart("face").name == "face")
        local keys = {}
        char.EventAction = function(key) keys[#keys + 1] = key end
        _G.keys = keys
        local ok, err = pcall(function() char:SetReactMotions({ 5, 5 }) end)
        assert(not ok and err:find("Key: 5"), err)
    )");
    EXPECT_FLOAT_EQ(Puppet2dChar::DragCheckRate, 2.0f);
    EXPECT_FLOAT_EQ(character->DragRateX, 7.0f);
    EXPECT_EQ(*character->paraRanges->Find("ParamAngleX"), (std::vector<float>{-4, 4}));
    // Called from C++ to show that the Lua function assigned to EventAction is kept after its
    // chunk has ended.
    character->OnAnimEvent(7);
    Run("assert(keys[1] == 7)");
}

TEST_F(Puppet2dScriptTest, WaveAnalyserHandsAScriptAnArrayObject) {
    middleware::media::RegisterSoundComponents();
    sound_test::TempFolder folder;
    // The script never assigns a source; Init has to find the one under this root by itself, so
    // the object names matter.
    auto root = engine::SceneObject::Create(middleware::media::SoundMixer::kRootObjectName);
    auto music = engine::SceneObject::Create("C_BGM");
    music->transform()->SetParent(root->transform());
    auto* source = music->AddComponent<middleware::media::SoundSource>();
    const std::string path = folder.File("bgm.wav");
    sound_test::WriteWav(path, sound_test::Sine({0.5f, 0.5f}, 300, 48000, 1.0f), 2, 48000);
    source->LoadFields(nlohmann::json{{"clip", path}});
    auto holder = engine::SceneObject::Create("Wave");
    Global("wave", holder->AddComponent<VoiceWaveAnalyzer>());
    // The samples arrive as an array object with Length and indexes from 0, not as a Lua table
    // with # and indexes from 1. The rawequal line accepts either the same array each time or a
    // new one. Both calls and first are globals, so they last beyond this chunk.
    Run(R"(
        calls = 0
        wave.updateFrequency = 2
        wave.OnCaptureL = function(samples)
            calls = calls + 1
            assert(samples.Length == 64, samples.Length)
            assert(type(samples[0]) == "number")
            first = first or samples
            assert(rawequal(first, samples) or first[0] ~= nil)
        end
        wave:Init()
        assert(wave.SoundSource ~= nil)
        wave.SoundSource:Play()
    )");
    // With an updateFrequency of 2, four frames give two captures, the count checked below.
    Frame();
    Frame();
    Frame();
    Frame();
    Run("assert(calls == 2, calls)");
}

TEST_F(Puppet2dScriptTest, MouthInputSitsInTheMouthMovementTable) {
    auto holder = engine::SceneObject::Create("Hero");
    auto* mouth = holder->AddComponent<middleware::model2d::MouthMovement::Puppet2dVoiceMouthInput>();
    Global("mouth", mouth);
    // No frame has run, so the first checks see the defaults, with the analyser still nil. The
    // class is reached through its nested tables, which the binding must have created.
    Run(R"(
        local class = middleware.model2d.MouthMovement.Puppet2dVoiceMouthInput
        assert(type(class) == "table")
        assert(mouth.Gain == 1)
        mouth.Gain = 2.5
        mouth.Smoothing = 5
        mouth.SampleChannel = 1
        assert(mouth.SoundSourceName == "SoundRoot/cv", mouth.SoundSourceName)
        assert(mouth.Analyzer == nil)
    )");
    EXPECT_FLOAT_EQ(mouth->Gain, 2.5f);
    EXPECT_FLOAT_EQ(mouth->Smoothing, 5.0f);
    EXPECT_EQ(mouth->SampleChannel, 1);
}

TEST_F(Puppet2dScriptTest, TheTreeListsTheThreeClassesAsBuilt) {
    // The recorded runtime tables are passed in so that the walk can tell Lua's own tables from
    // the bound ones.
    const ApiTree tree = WalkApi(state.L(), runtimeTables);
    // A dash as the table stands for the global level. Besides the three classes the list holds
    // types that scripts meet through them, such as the blend mode and the sound source.
    for (const ApiItem& wanted : {ApiItem{"class", "-", "Puppet2dChar"},
                                  ApiItem{"class", "-", "VoiceWaveAnalyzer"},
                                  ApiItem{"class", "middleware.model2d.MouthMovement",
                                          "Puppet2dVoiceMouthInput"},
                                  ApiItem{"class", "middleware.model2d", "ParameterBlendMode"},
                                  ApiItem{"class", "middleware.model2d", "Model2DParameter"},
                                  ApiItem{"class", "middleware.model2d", "LookParameter"},
                                  ApiItem{"class", "middleware.media", "SoundSource"},
                                  ApiItem{"class", "middleware.media", "OutputAnalyzer"}}) {
        EXPECT_NE(std::find_if(tree.items.begin(), tree.items.end(),
                               [&](const ApiItem& item) {
                                   return item.kind == wanted.kind && item.table == wanted.table &&
                                          item.name == wanted.name;
                               }),
                  tree.items.end())
            << wanted.table << " " << wanted.name;
    }
}

}  // namespace
}  // namespace puppet_test

namespace puppet_test {
namespace {

// The script example of docs/model2d.md runs as written on the test model.
TEST_F(Puppet2dScriptTest, DocsScriptExampleRuns) {
    MakeCharacter();
    model->AddComponent<VoiceWaveAnalyzer>();
    model->AddComponent<middleware::model2d::MouthMovement::Puppet2dVoiceMouthInput>();
    // The script gets the scene object, not the character, so the voice components are added to
    // that same object first.
    Global("hero", model);
    auto blocks = test_support::FencedBlocks(GAMEHOST_SOURCE_DIR "/docs/model2d.md", "lua example=script");
    // Exactly one block may carry this label; a second one in the document fails here before
    // anything runs.
    ASSERT_EQ(blocks.size(), 1u);
    state.DoString(blocks[0], "=docs");
    // These numbers are the effects of the documented script, so a change to the example has to be
    // matched here.
    EXPECT_EQ(character->touchParts->size(), 3u);
    EXPECT_EQ(character->_CustomParameterDic.size(), 2u);
    EXPECT_FLOAT_EQ(model->GetComponent<middleware::model2d::MouthMovement::Puppet2dVoiceMouthInput>()->Gain, 2);
}

}  // namespace
}  // namespace puppet_test
