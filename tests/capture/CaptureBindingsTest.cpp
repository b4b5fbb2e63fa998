// Screen capture, the camera preview and the texture codec as scripts see them after the
// registry's pass: overloads by count, the platform's EXR options enum, script strings as byte
// arrays, callback constructors and plain script functions converted to the callback types.
#include <lua.hpp>

#include <memory>
#include <string>

#include "host/callbacks/DelegateFactory.h"
#include "host/registry/LuaBinder.h"
#include "host/sdk/capture/DRScreenShoter.h"
#include "host/sdk/capture/WebCam.h"
#include "platform/assets/TextFile.h"
#include "platform/codec/ImageCodec.h"
#include "platform/core/SceneObject.h"
#include "platform/lua/LuaException.h"
#include "platform/lua/LuaStack.h"
#include "platform/lua/LuaState.h"
#include "tests/lua/ScriptChunks.h"
#include "platform/ui/Image.h"
#include "tests/capture/CaptureFixture.h"

namespace {

using namespace capture_testing;

// Runs Lua chunks against the bound capture API and checks the effects from both sides, script and
// C++. SetUp binds a new script state, then publishes a 5 x 3 texture as `tex` and its PNG bytes
// as `png`. Tests that need a component add it to `object_` and hand it over with SetGlobal; the
// chunk queues work, StepFrame lets it finish, and Eval reads what the callbacks stored. Chunks
// share data through Lua globals, because a local ends with its chunk.
class CaptureBindingsTest : public CaptureTest {
protected:
    void SetUp() override {
        // The base resets the runtime and installs the log writers, so the binding and the scene
        // object made below belong to the fresh runtime.
        CaptureTest::SetUp();
        DelegateFactory::Init();
        state_ = std::make_unique<engine::LuaState>();
        LuaBinder::Bind(state_.get());
        object_ = engine::SceneObject::Create("Capture");
        texture_ = std::make_shared<engine::Texture2D>(5, 3);
        texture_->SetPixels32(PatternPixels(5, 3));
        // Push leaves the texture on the Lua stack and lua_setglobal pops it, so the setup leaves
        // nothing behind there.
        engine::LuaStack<std::shared_ptr<engine::Texture2D>>::Push(state_->L(), texture_);
        lua_setglobal(state_->L(), "tex");
        const std::vector<uint8_t> png = engine::EncodeToPNG(*texture_);
        // The length is passed explicitly because PNG data contains zero bytes, at which a C
        // string would end. Lua makes its own copy, so the local vector may go away afterwards.
        lua_pushlstring(state_->L(), reinterpret_cast<const char*>(png.data()), png.size());
        lua_setglobal(state_->L(), "png");
    }
    void TearDown() override {
        // Closes the script state while the runtime is still up; the base resets the runtime next.
        state_.reset();
        CaptureTest::TearDown();
    }

    template <class T>
    void SetGlobal(const char* name, T* object) {
        Chunks().SetGlobal(name, object);
    }
    void Run(const std::string& chunk) { Chunks().Run(chunk); }
    std::string Eval(const std::string& expression) { return Chunks().Eval(expression); }
    std::string ErrorOf(const std::string& chunk) { return Chunks().ErrorOf(chunk); }
    // The helper is a temporary over `*state_`, so it is usable only between SetUp and TearDown.
    // What a chunk leaves behind lives in the state, not in the helper.
    engine::lua_test::ScriptChunks Chunks() { return {*state_, "=capture"}; }

    std::unique_ptr<engine::LuaState> state_;
    std::shared_ptr<engine::SceneObject> object_;
    std::shared_ptr<engine::Texture2D> texture_;
};

TEST_F(CaptureBindingsTest, CodecFunctionsByCountWithTheOptionsEnum) {
    // `same` indexes from 0 to Length - 1, as byte arrays do here, unlike Lua tables. IntToEnum(1
    // + 2) builds a combined option, float with ZIP, so its bytes must differ from plain Float.
    // The last assertion holds because an enum member is not a Lua number, even when its value is
    // 8.
    Run(R"(
        local function same(a, b)
            if a.Length ~= b.Length then return false end
            for i = 0, a.Length - 1 do if a[i] ~= b[i] then return false end end
            return true
        end
        assert(tostring(Tex2DExtension.New()):find("Tex2DExtension", 1, true))
        assert(Tex2DExtension.EncodeToPNG(tex).Length > 8)
        assert(same(Tex2DExtension.EncodeToJPG(tex), Tex2DExtension.EncodeToJPG(tex, 75)))
        assert(not same(Tex2DExtension.EncodeToJPG(tex, 1), Tex2DExtension.EncodeToJPG(tex, 100)))
        local half = Tex2DExtension.EncodeToEXR(tex)
        local float = Tex2DExtension.EncodeToEXR(tex, engine.ExrOptions.Float)
        assert(float.Length > half.Length)
        local zipped = Tex2DExtension.EncodeToEXR(tex, engine.ExrOptions.IntToEnum(1 + 2))
        assert(zipped.Length > 0 and not same(zipped, float))
        assert(engine.ExrOptions.Piz ~= 8)
    )");
    // Two arguments do match an overload by count, so this call gets as far as the type check,
    // which refuses a bare number for the enum.
    const std::string error = ErrorOf("Tex2DExtension.EncodeToEXR(tex, 1)");
    EXPECT_NE(error.find("engine.ExrOptions expected, got number"), std::string::npos) << error;
    // With no arguments no overload fits by count. The whole message is compared, so added
    // position text would fail the test.
    EXPECT_EQ(ErrorOf("Tex2DExtension.EncodeToPNG()"),
              "no overload for method takes '0' arguments");
}

TEST_F(CaptureBindingsTest, LoadImageTakesScriptStringsAndByteArrays) {
    // Forty bytes of the PNG cover the 8-byte signature and the 25-byte header chunk but no
    // complete picture data, so the size is known and the load must still fail and keep width 5.
    // `locked` is a global so that the next chunk can reach the texture that the `true` argument
    // made unreadable.
    Run(R"(
        local target = engine.Texture2D.New(2, 2)
        assert(Tex2DExtension.LoadImage(target, png) == true)
        assert(target.width == 5 and target.height == 3 and target.isReadable)
        assert(Tex2DExtension.LoadImage(target, "not a picture") == false)
        assert(Tex2DExtension.LoadImage(target, png:sub(1, 40)) == false)
        assert(target.width == 5)
        local bytes = Tex2DExtension.EncodeToPNG(engine.Texture2D.New(4, 4))
        assert(Tex2DExtension.LoadImage(target, bytes, true) == true)
        assert(target.width == 4 and not target.isReadable)
        locked = target
    )");
    // The exception the encoder throws for an unreadable texture arrives in the script as an
    // ordinary Lua error.
    const std::string error = ErrorOf("Tex2DExtension.EncodeToPNG(locked)");
    EXPECT_NE(error.find("is not readable"), std::string::npos) << error;
}

TEST_F(CaptureBindingsTest, ScreenShooterCallbacksFromScripts) {
    SetGlobal("shooter", object_->AddComponent<DRTool::DRScreenShoter>());
    // Queues three tasks. The nil path makes the second skip its save callback but still report
    // true to `saved`, and the third raises an error inside its take callback. The direct shot
    // returns at once, while the closing assertion shows that the queued tasks have not run yet.
    Run(R"(
        events = {}
        local S = DRTool.DRScreenShoter
        shooter:TakeScreenShotData(S.TakeCallback(function(ok) events[#events + 1] = ok end),
                                   S.DataCallBack(function(bytes) shot = bytes end))
        shooter:TakeScreenShotSave(nil, S.TakeCallback(function(ok) saved = ok end),
                                   S.SaveCallBack(function() error("never called") end))
        shooter:TakeScreenShotData(S.TakeCallback(function() error("take broke") end), nil)
        direct = S.TakeScreenShotDirectly()
        assert(#events == 0 and shot == nil)
    )");
    StepFrame();
    EXPECT_EQ(Eval("events[1]"), "true");
    EXPECT_EQ(Eval("#events"), "1");
    EXPECT_EQ(Eval("saved"), "true");
    EXPECT_EQ(Eval("type(shot)"), "userdata");
    // The screen does not change between the direct shot and the end of the frame, so both PNGs
    // must match byte for byte.
    Run(R"(
        assert(shot.Length == direct.Length)
        for i = 0, shot.Length - 1 do assert(shot[i] == direct[i]) end
    )");
    // The failing take callback ended its task; the engine logged the script's error.
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("take broke"), std::string::npos) << logLines[0];
}

TEST_F(CaptureBindingsTest, WebCamTakesPlainFunctionsAsItsCallbacks) {
    // The base fixture leaves the simulator without cameras, so this test supplies its own.
    engine::CameraSimulator::SetCameras({{"Back", false, 0, ""}});
    object_->AddComponent<engine::RawImage>();
    WebCam* cam = object_->AddComponent<WebCam>();
    SetGlobal("cam", cam);
    StepFrame();
    Run(R"(
        assert(type(WebCam.TakeCallback) == "function")
        cam.takeCallback = function(ok) taken = ok end
        cam:Take(function(bytes) size = bytes.Length end)
        cam:SwitchCam()
    )");
    // Checked from C++ to show that the plain Lua function was converted and stored in the
    // component's field.
    EXPECT_FALSE(cam->takeCallback.empty());
    StepFrame();
    EXPECT_EQ(Eval("taken"), "true");
    // Tested before the comparison below, since `nil > 0` raises an error in Lua instead of giving
    // false.
    EXPECT_NE(Eval("size"), "nil");
    EXPECT_EQ(Eval("size > 0"), "true");
    Run("cam.takeCallback = WebCam.TakeCallback(function(ok) again = ok end)");
    // Called straight from C++, without a frame step. Passing false tells this call from the true
    // that Take reported.
    cam->takeCallback.Invoke(false);
    EXPECT_EQ(Eval("again"), "false");
}

TEST_F(CaptureBindingsTest, TheDocsExampleRuns) {
    const std::string page = engine::ReadFileText(GAMEHOST_SOURCE_DIR "/docs/capture.md");
    const std::string open = "```lua example=capture\n";
    const size_t begin = page.find(open);
    ASSERT_NE(begin, std::string::npos);
    // The search starts behind the opening fence and finds the line break before the closing one,
    // so that break is not part of the chunk.
    const size_t end = page.find("\n```", begin + open.size());
    ASSERT_NE(end, std::string::npos);
    engine::CameraSimulator::SetCameras({{"Back", false, 0, ""}});
    object_->AddComponent<engine::RawImage>();
    SetGlobal("cam", object_->AddComponent<WebCam>());
    SetGlobal("shooter", object_->AddComponent<DRTool::DRScreenShoter>());
    StepFrame();
    // The opening marker has 23 characters: with begin 100 and end 200 the chunk starts at 123 and
    // is 77 characters long.
    Run(page.substr(begin + open.size(), end - begin - open.size()));
    StepFrame();
    std::vector<std::string> printed;
    for (const std::string& line : scriptLog) {
        // Cuts the last tab and what follows, so values printed after a label do not matter. A
        // line without a tab stays whole, because rfind then returns npos.
        printed.push_back(line.substr(0, line.rfind('\t')));
    }
    EXPECT_EQ(printed, (std::vector<std::string>{"info png bytes", "info captured",
                                                 "info camera png", "info camera capture"}))
        << ::testing::PrintToString(scriptLog);
}

}  // namespace
