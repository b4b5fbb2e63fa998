// LuaHelper through its binding: one case per kind of argument conversion (engine objects,
// vectors, a callback, a uint array result), the orbit-camera function under both its names,
// and the read-write EmptyEvent.
#include <memory>

#include "host/present/ParticleSystemEvent.h"
#include "host/shell/utilities/LuaHelper.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/FreeLookCamera.h"
#include "tests/bindings_util/UtilBindingFixture.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

// Messages are matched by a part of their text, so whatever surrounds that part does not matter.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Each function is called with a scene object and with its transform, and both must lead to the
// same object.
TEST_F(UtilBindingTest, EngineObjectArgumentsTakeObjectsAndComponents) {
    // The script asks for this component by its name as a string, so the type is registered before
    // the first such call.
    ParticleSystemEvent::Register();
    auto child = SceneObject::Create("child");
    auto parent = SceneObject::Create("parent");
    SetGlobal("child", child);
    SetGlobal("childTf", child->transform());
    SetGlobal("parentTf", parent->transform());

    Run("LuaHelper.SetParentForLua(child, parentTf, false)");
    EXPECT_EQ(child->transform()->parent(), parent->transform());
    // A nil parent is a valid argument and detaches the child, leaving it at the root.
    Run("LuaHelper.SetParentForLua(childTf, nil, false)");
    EXPECT_EQ(child->transform()->parent(), nullptr);

    Run(R"(
        added = LuaHelper.GetOrAddComponentForLua(child, "ParticleSystemEvent")
        assert(added ~= nil)
        assert(LuaHelper.GetOrAddComponentForLua(childTf, "ParticleSystemEvent") == added)
    )");
    // The first call added the component and the second found it, so there must be one and not
    // two.
    EXPECT_EQ(child->GetComponents<ParticleSystemEvent>().size(), 1u);
    // Given a component, the call switches off the scene object that owns it.
    Run("LuaHelper.SetActiveForLua(childTf, false)");
    EXPECT_FALSE(child->activeSelf());

    // The three errors come from different rules: a number is no engine object, 1 does not count
    // as a boolean, and a missing second argument fails on the count.
    EXPECT_TRUE(Contains(ErrorOf("LuaHelper.SetActiveForLua(42, true)"), "expected, got number"));
    EXPECT_TRUE(Contains(ErrorOf("LuaHelper.SetActiveForLua(child, 1)"), "boolean expected"));
    EXPECT_TRUE(Contains(ErrorOf("LuaHelper.SetActiveForLua(child)"),
                         "no overload for method takes '1' arguments"));
    // A missing object reaches the host, whose missing-object failure becomes the script error.
    EXPECT_FALSE(ErrorOf("LuaHelper.ResetTF(nil)").empty());
}

TEST_F(UtilBindingTest, VectorsGoInAndComeBackAsValueTables) {
    auto object = SceneObject::Create("moved");
    SetGlobal("tf", object->transform());
    // The vector is added to the current position and the new position is returned: (0, 0, 0)
    // becomes (1, 2, 3), and then adding (0.5, 0, -3) gives (1.5, 2, 0). The metatable check shows
    // that the result is a real Vector3 of the script side.
    Run(R"(
        local p = LuaHelper.UpdateTFLocalPos(tf, Vector3.New(1, 2, 3))
        assert(getmetatable(p) == Vector3 and p == Vector3(1, 2, 3), tostring(p))
        p = LuaHelper.UpdateTFLocalPos(tf, Vector3.New(0.5, 0, -3))
        assert(p == Vector3(1.5, 2, 0), tostring(p))
    )");
    EXPECT_EQ(object->transform()->localPosition(), Vector3(1.5f, 2.0f, 0.0f));
    // This function sets the position instead of adding to it, and a numeric string is accepted
    // where a number is expected, as Lua itself does.
    Run(R"(LuaHelper.SetTransformLocalPos(tf, 4, "5", 6))");
    EXPECT_EQ(object->transform()->localPosition(), Vector3(4.0f, 5.0f, 6.0f));
}

// Setting the event twice must leave only the second function. It records its argument, so one
// entry equal to fx shows both that the first was dropped and that the object arrived intact.
TEST_F(UtilBindingTest, ParticleEndCallbackIsReplacedByTheScriptFunction) {
    auto effect = SceneObject::Create("fx");
    auto* events = effect->AddComponent<ParticleSystemEvent>();
    SetGlobal("fx", effect);
    Run(R"(
        ended = {}
        LuaHelper.SetParticleEndEvent(fx, function(o) ended[#ended + 1] = "first" end)
        LuaHelper.SetParticleEndEvent(fx, function(o) ended[#ended + 1] = o end)
    )");
    ASSERT_FALSE(events->endEvent.empty());
    // The object is passed as its base type, yet the script compares it equal to the scene object
    // it already holds.
    events->endEvent(std::shared_ptr<engine::Object>(effect));
    Run("assert(#ended == 1 and ended[1] == fx, tostring(ended[1]))");

    Run("LuaHelper.SetParticleEndEvent(fx, nil)");
    EXPECT_TRUE(events->endEvent.empty());
    // This object has no ParticleSystemEvent, and the call raises an error instead of adding one.
    auto bare = SceneObject::Create("bare");
    SetGlobal("bare", bare);
    EXPECT_FALSE(ErrorOf("LuaHelper.SetParticleEndEvent(bare, function() end)").empty());
    EXPECT_TRUE(Contains(ErrorOf("LuaHelper.SetParticleEndEvent(fx, 5)"), "expected, got number"));
}

TEST_F(UtilBindingTest, LayerWordsComeBackAsAnArrayOfFour) {
    // The largest field values 16383, 15, 127 and 127 take 14, 4, 7 and 7 bits, 32 in all, so the
    // word is 4294967295. It must reach the script unsigned; as a signed number it would be -1.
    // Decoding returns the fields in argument order, from index 0.
    Run(R"(
        assert(LuaHelper.EncodeAgoraLayerProt(16383, 15, 127, 127) == 4294967295)
        local fields = LuaHelper.DecodeAgoraLayerProt(LuaHelper.EncodeAgoraLayerProt(5, 3, 100, 7))
        assert(fields.Length == 4 and #fields == 4)
        assert(fields[0] == 5 and fields[1] == 3 and fields[2] == 100 and fields[3] == 7)
    )");
    // One more than the 127 that the third field can hold, and the error names that field.
    EXPECT_TRUE(Contains(ErrorOf("LuaHelper.EncodeAgoraLayerProt(1, 0, 128, 0)"), "'x'"));
}

TEST_F(UtilBindingTest, OrbitAxesUnderBothNamesReachOneHostFunction) {
    auto rig = SceneObject::Create("rig");
    auto* freeLook = rig->AddComponent<engine::FreeLookCamera>();
    SetGlobal("freeLook", freeLook);
    Run("LuaHelper.SetFreeLookCameraXAndY(freeLook, 30, 0.25)");
    EXPECT_EQ(freeLook->m_XAxis.Value, 30.0f);
    EXPECT_EQ(freeLook->m_YAxis.Value, 0.25f);
    // Both values differ from those of the first call, so the checks below can pass only if this
    // name also writes to the camera.
    Run("LuaHelper.SetOrbitCameraXAndY(freeLook, -45, 1)");
    EXPECT_EQ(freeLook->m_XAxis.Value, -45.0f);
    EXPECT_EQ(freeLook->m_YAxis.Value, 1.0f);

    // The table is pushed first, so it is at -1 for the first field and at -2 for the second. The
    // two functions and the table make up the three values popped at the end.
    lua_getglobal(L(), "LuaHelper");
    lua_getfield(L(), -1, "SetFreeLookCameraXAndY");
    lua_getfield(L(), -2, "SetOrbitCameraXAndY");
    ASSERT_TRUE(lua_iscfunction(L(), -1) && lua_iscfunction(L(), -2));
    EXPECT_EQ(lua_tocfunction(L(), -1), lua_tocfunction(L(), -2)) << "one glue function";
    lua_pop(L(), 3);
    // Each name reports failures under its own name's rules.
    EXPECT_TRUE(Contains(ErrorOf("LuaHelper.SetOrbitCameraXAndY(freeLook, 1)"),
                         "no overload for method takes '2' arguments"));
}

TEST_F(UtilBindingTest, EmptyEventIsReadAndReplacedByScripts) {
    // Holds the shared event so that it can be compared after the script has read it, and
    // recognised again when it is put back.
    const auto kept = LuaHelper::EmptyEvent;
    ASSERT_NE(kept, nullptr);
    Run("event = LuaHelper.EmptyEvent; assert(event ~= nil)");
    EXPECT_EQ(Global<std::shared_ptr<engine::Toggle::ToggleEvent>>("event"), kept);
    // Unlike the button and toggle events, this field accepts nil. It is static, so the script
    // restores the original afterwards from its own global.
    Run("LuaHelper.EmptyEvent = nil");
    EXPECT_EQ(LuaHelper::EmptyEvent, nullptr);
    Run("LuaHelper.EmptyEvent = event");
    EXPECT_EQ(LuaHelper::EmptyEvent, kept);
    Run("assert(LuaHelper.GetPlatform():ToInt() == LuaHelper.GetPlatformInt())");
}

}  // namespace
