// The path, camera, scene, debug and 2D prediction tables from scripts: static members on the
// class table, an instance that is nil before its component wakes, listeners made from script
// functions, the scene move under both its names, the nested debug class, event variables and
// what a destroyed component still gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "host/shell/web/BulletinBoardMgr.h"
#include "host/shell/scenes/CameraMgr.h"
#include "host/shell/paths/PathMgr.h"
#include "host/shell/physics2d/Physics2DEvents.h"
#include "host/shell/physics2d/Physics2DItem.h"
#include "host/shell/scenes/SceneOpMgr.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Texture2D.h"
#include "tests/bindings_shell/ShellBindingFixture.h"

namespace shell_bindings_test {
namespace {

TEST_F(ShellBindingTest, PathMgrStaticsAreCalledOnTheClassTable) {
    const std::string file = temp.path() + "/present.txt";
    std::ofstream(file) << "x";
    EXPECT_EQ(Eval("PathMgr.FileExists('" + file + "')").text, "true");
    EXPECT_EQ(Eval("PathMgr.FileExists('" + file + ".missing')").text, "false");
    // The method-call form passes the class table as one more argument.
    EXPECT_EQ(Eval("PathMgr:FileExists('" + file + "')").text,
              "no overload for method takes '2' arguments");

    // EncryptSuffix is a C++ static shared by the whole process, so the value is saved here and
    // put back at the end. The checks between are EXPECTs, which do not return early and skip the
    // restore.
    const std::string suffix = PathMgr::EncryptSuffix;
    Run("PathMgr.EncryptSuffix = '_x'");
    EXPECT_EQ(PathMgr::EncryptSuffix, "_x");
    EXPECT_EQ(Eval("PathMgr.EncryptSuffix").text, "_x");
    PathMgr::EncryptSuffix = suffix;
}

TEST_F(ShellBindingTest, PathMgrInstIsNilUntilTheComponentWakesAndCannotBeWritten) {
    EXPECT_EQ(Eval("PathMgr.Inst == nil").text, "true");
    auto holder = engine::SceneObject::Create("PathMgr");
    SetGlobal<PathMgr*>("paths", holder->AddComponent<PathMgr>());
    // rawequal bypasses any __eq metamethod, so this proves that reading Inst and pushing the
    // pointer give the very same Lua value, not two wrappers that compare equal.
    EXPECT_EQ(Eval("rawequal(PathMgr.Inst, paths)").text, "true");
    // Eval takes an expression and an assignment is a statement, so the write is wrapped in a
    // function that is called at once.
    EXPECT_EQ(Eval("(function() PathMgr.Inst = nil end)()").text, "Inst is read-only");
    engine::Object::DestroyImmediate(holder.get());
    EXPECT_EQ(Eval("PathMgr.Inst == nil").text, "true");
}

TEST_F(ShellBindingTest, CameraListenersFromScriptFunctions) {
    auto holder = engine::SceneObject::Create("CameraMgr");
    CameraMgr* camera = holder->AddComponent<CameraMgr>();
    SetGlobal<CameraMgr*>("cam", camera);
    // Sizes are compared with this starting count, so the test does not depend on the listener
    // list being empty at first.
    const size_t before = camera->listener.size();
    // Three ways to hand over a function: a delegate kept in a global so it can be removed later,
    // a delegate bound to the table panel, which arrives as self, and a bare function converted
    // during the call.
    Run("heard = {} panel = {}\n"
        "listener = CameraMgr.ListenerCall(function(ratio) heard[#heard + 1] = ratio end)\n"
        "cam:AddListener(listener)\n"
        "cam:AddListener(CameraMgr.ListenerCall(function(self, r) self.ratio = r end, panel))\n"
        "cam:AddListener(function(r) plain = r end)");
    ASSERT_EQ(camera->listener.size(), before + 3);
    // 1.5 has an exact float form, so it prints as "1.5" after the trip from float to Lua number.
    camera->listener.Invoke(1.5f);
    EXPECT_EQ(Eval("heard[1]").text, "1.5");
    EXPECT_EQ(Eval("panel.ratio").text, "1.5");
    EXPECT_EQ(Eval("plain").text, "1.5");

    // Removal is given the same delegate object that was added. The list drops from before + 3 to
    // before + 2, and the second Invoke leaves heard with its single entry.
    Run("cam:RemoveListener(listener)");
    EXPECT_EQ(camera->listener.size(), before + 2);
    camera->listener.Invoke(2.0f);
    EXPECT_EQ(Eval("#heard").text, "1");
    EXPECT_EQ(Eval("CameraMgr.ListenerCall(5)").text,
              "test:1: bad argument #1 to 'ListenerCall' (function expected, got number)");
}

TEST_F(ShellBindingTest, NoticePictureReachesAScriptFunctionAndNoCallbackStaysNone) {
    auto holder = engine::SceneObject::Create("BulletinBoardMgr");
    BulletinBoardMgr* notices = holder->AddComponent<BulletinBoardMgr>();
    SetGlobal<BulletinBoardMgr*>("notices", notices);
    // A cached file that is no picture gives the blank texture, inside the call.
    const std::string folder =
        notices->cacheFilePath() + "/" + BulletinBoardMgr::GetCacheFolderName("event", "3");
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/banner.png") << "not a picture";
    // The last part of the address, banner.png, is the name of the file written above. The
    // callback has run by the time the chunk ends, so pic can be read straight away.
    Run("notices:GetTexture('event', '3', 'https://cdn.test/pics/banner.png', "
        "function(texture) pic = texture end)");
    lua_getglobal(L(), "pic");
    // Read as the base Object type, so the dynamic cast below is what checks that a texture was
    // delivered.
    const auto delivered = engine::LuaStack<std::shared_ptr<engine::Object>>::Check(L(), -1);
    lua_pop(L(), 1);
    EXPECT_NE(std::dynamic_pointer_cast<engine::Texture2D>(delivered), nullptr);
    EXPECT_EQ(Eval("notices:GetTexture('event', '3', 'banner.png', nil)").text,
              "BulletinBoardMgr.GetTexture: callBack is required");
}

TEST_F(ShellBindingTest, SceneMoveIsPublishedUnderBothNames) {
    auto holder = engine::SceneObject::Create("GameMain");
    SetGlobal<SceneOpMgr*>("ops", holder->AddComponent<SceneOpMgr>());
    auto second = engine::SceneManager::CreateScene("Second");
    // Scene indices start at zero and the new scene is the last one, so its index is the count
    // less one.
    SetGlobal("last", engine::SceneManager::sceneCount() - 1);
    auto first = engine::SceneObject::Create("First");
    auto other = engine::SceneObject::Create("Other");
    SetGlobal<engine::SceneObject*>("first", first.get());
    SetGlobal<engine::SceneObject*>("other", other.get());
    // Each name moves its own object, so a binding that did nothing under one name would leave
    // that object outside the second scene.
    Run("ops:MoveSceneObjectToScene(first, last)\nops:MoveObjectToScene(other, last)");
    EXPECT_EQ(first->scene(), second.get());
    EXPECT_EQ(other->scene(), second.get());
    // The colon form passes ops as well, so the count in the message is two: ops and other.
    EXPECT_EQ(Eval("ops:MoveObjectToScene(other)").text,
              "no overload for method takes '2' arguments");
}

TEST_F(ShellBindingTest, ProtoInfoIsMadeInsideTheDebugTable) {
    // scProNr is left unwritten to show its starting value: 7, then sent, then 0 join into
    // "7sent0".
    EXPECT_EQ(Eval("(function() local p = DebugMgr.ProtoInfo.New() p.csProNr = 7 "
                   "p.sndState = 'sent' return p.csProNr .. p.sndState .. p.scProNr end)()")
                  .text,
              "7sent0");
    EXPECT_EQ(Eval("DebugMgr.ProtoInfo.New(1)").text,
              "invalid arguments to ctor method: DebugMgr.ProtoInfo.New");
    EXPECT_EQ(Eval("DebugMgr.ProtoResendEvent.New() ~= nil").text, "true");
}

TEST_F(ShellBindingTest, EventVariablesTakeEventsOfTheirOwnType) {
    auto holder = engine::SceneObject::Create("Item");
    Physics2DItem* item = holder->AddComponent<Physics2DItem>();
    SetGlobal<Physics2DItem*>("item", item);
    Run("made = Collision2DEvent.New() item.CollisionEnter = made");
    lua_getglobal(L(), "made");
    // Compares shared pointers, so the field must hold the very event the script made and not a
    // copy of it.
    EXPECT_EQ(engine::LuaStack<std::shared_ptr<Collision2DEvent>>::Check(L(), -1),
              item->CollisionEnter);
    lua_pop(L(), 1);
    // __newindex receives the item, the key and the value, which makes the rejected event argument
    // 3.
    EXPECT_EQ(Eval("(function() item.CollisionExit = Trigger2DEvent.New() end)()").text,
              "test:1: bad argument #3 to '__newindex' (Collision2DEvent expected, got "
              "Trigger2DEvent)");
}

TEST_F(ShellBindingTest, DestroyedComponentKeepsItsFieldsAndNoObjectIsANilIndex) {
    auto holder = engine::SceneObject::Create("CameraMgr");
    CameraMgr* camera = holder->AddComponent<CameraMgr>();
    // Written before the object is destroyed; the script must still read 640 from the component
    // afterwards.
    camera->finalWidth = 640;
    SetGlobal<CameraMgr*>("cam", camera);
    engine::Object::DestroyImmediate(holder.get());
    EXPECT_EQ(Eval("cam.finalWidth").text, "640");
    EXPECT_EQ(Eval("CameraMgr.instance == nil").text, "true");
    // finalWidth belongs to an instance, and reading it on the class table goes through the
    // current one. With instance nil, the read, like the write below, raises an error instead of
    // giving nil.
    EXPECT_EQ(Eval("CameraMgr.finalWidth").text, "attempt to index finalWidth on a nil value");
    EXPECT_EQ(Eval("(function() CameraMgr.AutoAdapt = false end)()").text,
              "attempt to index AutoAdapt on a nil value");
}

}  // namespace
}  // namespace shell_bindings_test
