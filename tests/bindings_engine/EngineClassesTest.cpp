// The engine core's class tables seen from scripts: members read and written, overloads chosen
// by count and type, strict reads refusing values, component lookups by type, destroyed objects
// read as missing, the engine's equality, and the application's quit stopping the frame loop.
#include <memory>
#include <string>

#include "platform/assets/Preferences.h"
#include "platform/core/Component.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Input.h"
#include "platform/device/KeyCode.h"
#include "platform/render/Camera.h"
#include "tests/bindings_engine/EngineScriptFixture.h"

namespace {

using engine::SceneObject;

// Scripts get hero (with a child "arm"), a second object other, and hero's camera cam; near(v)
// gives a vector's components rounded to whole numbers, so float noise (and -0) reads alike.
class EngineClasses : public EngineScriptFixture {
protected:
    // The base constructor has already registered the engine tables when this body runs, so the
    // chunks below can use them. GoogleTest builds a new fixture for each test, so a row that
    // renames, moves or destroys an object does not affect the next one.
    EngineClasses() {
        // Adding 0.5 before math.floor rounds to the nearest whole number, negatives included: -9
        // beces floor(-8.5) = -9, and -0.0000001 becomes floor(0.4999999) = 0 instead of -1.
        Run("function near(v) return string.format('%d %d %d', math.floor(v.x + 0.5), "
            "math.floor(v.y + 0.5), math.floor(v.z + 0.5)) end");
        // These names are globals because each row is compiled as its own chunk and could not see
        // locals of this one. Rows depend on the layout: arm sits under hero, so the scene has two
        // roots, and hero carries two components, its transform and cam.
        Run("hero = engine.SceneObject.New('hero') "
            "arm = engine.SceneObject.New('arm') arm.transform:SetParent(hero.transform) "
            "other = engine.SceneObject.New() "
            "cam = hero:AddComponent(engine.Camera)");
    }
};

// The five suites below all run through the one test body of this class, each row as a separate
// test on its own engine and script state.
class EngineRows : public EngineClasses, public ::testing::WithParamInterface<ScriptRow> {};

// Evaluate takes an expression, so rows that need statements wrap them in a function called on the
// spot. Everything is compared as text: a boolean reads as "true", and an enum value as its name.
TEST_P(EngineRows, GiveTheirResultOrError) {
    const ScriptRow& row = GetParam();
    const Outcome outcome = Evaluate(row.script);
    // Success is checked apart from the text, so an error whose message happened to match the
    // expected result would still fail the row.
    EXPECT_EQ(outcome.ok, !row.error) << outcome.text;
    EXPECT_EQ(outcome.text, row.expected);
}

// Several rows read a value back through another object to show that both see the same state.
// Deactivating hero makes arm inactive in the hierarchy while arm's own flag stays true, and
// moving hero to x = 10 carries arm, which has no offset of its own, to 10 as well. The ray given
// direction (0, 0, 5) reaches z = 2 at distance 2, not 10, so its direction is normalised. The
// camera round trip works because the screen point keeps the depth that the way back needs. The
// last row reads an instance member from the class table, which is an error and not nil.
INSTANTIATE_TEST_SUITE_P(
    Members, EngineRows,
    ::testing::Values(
        ScriptRow{"hero.name .. ' ' .. other.name", "hero New Object"},
        ScriptRow{"(function() hero.name = 'knight' return hero.transform.name end)()", "knight"},
        ScriptRow{"(function() hero.layer = 5 hero.tag = 'Player' "
                  "return hero.layer .. hero.tag .. tostring(cam:CompareTag('Player')) end)()",
                  "5Playertrue"},
        ScriptRow{"(function() hero:SetActive(false) "
                  "return tostring(hero.activeSelf) .. tostring(arm.activeInHierarchy) .. "
                  "tostring(arm.activeSelf) end)()",
                  "falsefalsetrue"},
        ScriptRow{"(function() hero.transform.position = Vector3.New(10, 0, 0) "
                  "return near(arm.transform.position) end)()",
                  "10 0 0"},
        ScriptRow{"(function() hero.transform.localScale = Vector3.New(2, 2, 2) "
                  "return near(hero.transform:TransformPoint(Vector3.New(1, 0, 0))) end)()",
                  "2 0 0"},
        ScriptRow{"hero.transform.childCount .. hero.transform:GetChild(0).name", "1arm"},
        ScriptRow{"hero.transform:Find('arm') == arm.transform", "true"},
        ScriptRow{"arm.transform.parent == hero.transform", "true"},
        ScriptRow{"hero.transform:GetChild(3)", "Transform child out of bounds", true},
        ScriptRow{"engine.Time.timeScale", "1"},
        ScriptRow{"(function() engine.Time.timeScale = 0.5 return engine.Time.timeScale end)()",
                  "0.5"},
        ScriptRow{"tostring(engine.Application.platform) .. ' ' .. "
                  "tostring(engine.Application.isMobilePlatform)",
                  "Android true"},
        ScriptRow{"(function() engine.Application.targetFrameRate = 30 "
                  "return engine.Application.targetFrameRate end)()",
                  "30"},
        ScriptRow{"engine.Screen.safeArea.width == engine.Screen.width", "true"},
        ScriptRow{"engine.SleepTimeout.NeverSleep", "-1"},
        ScriptRow{"engine.Rect.New(0, 0, 4, 2):Contains(Vector2.New(3, 1))", "true"},
        ScriptRow{"engine.Rect.New(Vector2.New(1, 1), Vector2.New(2, 2)).xMax", "3"},
        ScriptRow{"engine.Ray.New(Vector3.zero, Vector3.New(0, 0, 5)):GetPoint(2)",
                  "(0.00, 0.00, 2.00)"},
        ScriptRow{"engine.SceneManager.GetActiveScene() == hero.scene", "true"},
        ScriptRow{"engine.SceneManager.GetActiveScene().rootCount", "2"},
        ScriptRow{"engine.LoadSceneMode.Additive:ToInt()", "1"},
        ScriptRow{"(function() cam.orthographic = true cam.orthographicSize = 3 "
                  "return tostring(cam.orthographic) .. cam.orthographicSize end)()",
                  "true3"},
        ScriptRow{"engine.Camera.main", "nil"},
        ScriptRow{"(function() hero.tag = 'MainCamera' return engine.Camera.main == cam end)()",
                  "true"},
        ScriptRow{"(function() local p = cam:WorldToScreenPoint(Vector3.New(1, 2, 5)) "
                  "return near(cam:ScreenToWorldPoint(p)) end)()",
                  "1 2 5"},
        ScriptRow{"(function() cam.clearFlags = engine.CameraClearFlags.SolidColor "
                  "return cam.clearFlags end)()",
                  "SolidColor"},
        ScriptRow{"engine.Transform.position", "attempt to index position on a nil value", true}));

// For SetParent under a parent at x = 10, an object at world x = 1 gets local 1 - 10 = -9 when its
// world position is kept; with false it keeps local 1 and lands at world 10 + 1 = 11. Instantiate
// with true does the same for a copy at the origin under x = 4, giving local -4. The two Rotate
// calls add up about one axis, 45 + 45 = 90. When the argument count fits several overloads but no
// types match, the error names the method and not a single bad argument.
INSTANTIATE_TEST_SUITE_P(
    Overloads, EngineRows,
    ::testing::Values(
        // SetParent by count: the world position stays by default, the local one when asked.
        ScriptRow{"(function() hero.transform.position = Vector3.New(10, 0, 0) "
                  "other.transform.position = Vector3.New(1, 0, 0) "
                  "other.transform:SetParent(hero.transform) "
                  "return near(other.transform.localPosition) end)()",
                  "-9 0 0"},
        ScriptRow{"(function() hero.transform.position = Vector3.New(10, 0, 0) "
                  "other.transform.position = Vector3.New(1, 0, 0) "
                  "other.transform:SetParent(hero.transform, false) "
                  "return near(other.transform.position) end)()",
                  "11 0 0"},
        // Rotate with three arguments: a space enum or an angle decides.
        ScriptRow{
            "(function() local t = other.transform "
            "t:Rotate(Vector3.New(0, 90, 0), engine.Space.World) return near(t.eulerAngles) end)()",
            "0 90 0"},
        ScriptRow{"(function() local t = other.transform t:Rotate(Vector3.up, 45) "
                  "t:Rotate(Vector3.New(0, 45, 0)) return near(t.eulerAngles) end)()",
                  "0 90 0"},
        ScriptRow{"other.transform:Rotate(Vector3.up, 'x')",
                  "invalid arguments to method: engine.Transform.Rotate", true},
        // LookAt a transform or a point.
        ScriptRow{
            "(function() arm.transform.position = Vector3.New(5, 0, 0) "
            "other.transform:LookAt(arm.transform) return near(other.transform.forward) end)()",
            "1 0 0"},
        ScriptRow{"(function() other.transform:LookAt(Vector3.New(0, 0, -3)) "
                  "return near(other.transform.forward) end)()",
                  "0 0 -1"},
        // Instantiate: by count, and by type where two overloads take three arguments.
        ScriptRow{"engine.Object.Instantiate(hero).name", "hero(Clone)"},
        ScriptRow{"engine.Object.Instantiate(arm, hero.transform).transform.parent.name", "hero"},
        ScriptRow{"near(engine.Object.Instantiate(hero, Vector3.New(1, 2, 3), Quaternion.identity)"
                  ".transform.position)",
                  "1 2 3"},
        ScriptRow{"(function() hero.transform.position = Vector3.New(4, 0, 0) "
                  "return near(engine.Object.Instantiate(other, hero.transform, true)"
                  ".transform.localPosition) end)()",
                  "-4 0 0"},
        ScriptRow{"engine.Object.Instantiate(hero, 5, 6)",
                  "invalid arguments to method: engine.Object.Instantiate", true},
        ScriptRow{"engine.Object.Instantiate(nil)",
                  "Object reference not set to an instance of an object.", true},
        ScriptRow{"engine.Preferences.GetInt('missing') .. engine.Preferences.GetInt('missing', 7)",
                  "07"},
        ScriptRow{"engine.Preferences.GetString('missing', 'fallback')", "fallback"}));

// Here the count leaves one candidate, so the error can point at the argument. Lua leaves self out
// when it numbers the arguments of a colon call, so the first written argument is #1, while an
// assignment reports #3 because __newindex receives the object, the key and then the value. The
// message about the overload count does include self, hence '1' for a call written with no
// arguments. The prefix "test:1:" is the chunk name given by Evaluate and its only line.
INSTANTIATE_TEST_SUITE_P(
    StrictReads, EngineRows,
    ::testing::Values(
        ScriptRow{"hero:SetActive(1)",
                  "test:1: bad argument #1 to 'SetActive' (boolean expected, got number)", true},
        ScriptRow{"hero:SetActive()", "no overload for method takes '1' arguments", true},
        ScriptRow{"hero.transform:SetParent(other)",
                  "test:1: bad argument #1 to 'SetParent' (engine.Transform expected, got "
                  "engine.SceneObject)",
                  true},
        ScriptRow{"hero.transform:Translate(Vector3.one, 1)",
                  "test:1: bad argument #2 to 'Translate' (engine.Space expected, got number)",
                  true},
        ScriptRow{"hero.transform:GetChild('first')",
                  "test:1: bad argument #1 to 'GetChild' (number expected, got string)", true},
        ScriptRow{"engine.Input.GetKey(32)",
                  "test:1: bad argument #1 to 'GetKey' (engine.KeyCode expected, got number)",
                  true},
        ScriptRow{"(function() hero.layer = 'top' end)()",
                  "test:1: bad argument #3 to '__newindex' (number expected, got string)", true},
        ScriptRow{"engine.Transform.GetSiblingIndex(nil)",
                  "Object reference not set to an instance of an object.", true}));

// The transform precedes the added camera, so a lookup by engine.Component returns the transform,
// and the array form returns both. Deactivating hero makes arm inactive too, so the search of the
// children finds nothing until the extra true includes inactive objects; it then returns hero's
// own camera before arm's. A table of a class that is no component, an unknown name and nil each
// have their own error.
INSTANTIATE_TEST_SUITE_P(
    ComponentsByType, EngineRows,
    ::testing::Values(
        ScriptRow{"hero:GetComponent(engine.Camera) == cam", "true"},
        ScriptRow{"hero:GetComponent('Camera') == cam", "true"},
        ScriptRow{"hero:GetComponent(engine.Transform) == hero.transform", "true"},
        // A base class's table finds the first component that derives from it.
        ScriptRow{"hero:GetComponent(engine.Component) == hero.transform", "true"},
        ScriptRow{"hero:GetComponents(engine.Component).Length", "2"},
        ScriptRow{"other:GetComponent(engine.Camera)", "nil"},
        ScriptRow{"hero:GetComponentInChildren(engine.Camera) == cam", "true"},
        ScriptRow{"(function() arm:AddComponent(engine.Camera) hero:SetActive(false) "
                  "return tostring(hero:GetComponentInChildren(engine.Camera)) .. ' ' .. "
                  "hero:GetComponentInChildren(engine.Camera, true).sceneObject.name end)()",
                  "nil hero"},
        ScriptRow{"cam.sceneObject == hero and cam.transform == hero.transform", "true"},
        ScriptRow{"cam:GetComponent(engine.Transform) == hero.transform", "true"},
        ScriptRow{"other:AddComponent('Camera').sceneObject == other", "true"},
        ScriptRow{"hero:AddComponent(engine.SceneObject)",
                  "the type is not a component type that can be added", true},
        ScriptRow{"hero:AddComponent('Nothing')", "unknown component type 'Nothing'", true},
        ScriptRow{"hero:GetComponent(nil)", "the component type is missing", true}));

// Two different destroyed objects compare equal because both count as missing. Destroy, unlike
// DestroyImmediate, leaves the object findable within the same chunk: had it gone at once, Find
// would have given nil, and Lua never calls __eq between nil and a userdata, so the comparison
// would be false.
INSTANTIATE_TEST_SUITE_P(
    DestroyedAndEquality, EngineRows,
    ::testing::Values(
        ScriptRow{"(function() engine.Object.DestroyImmediate(cam) "
                  "return hero:GetComponent(engine.Camera) end)()",
                  "nil"},
        // A destroyed object keeps its userdata, which tests as missing.
        ScriptRow{"(function() engine.Object.DestroyImmediate(cam) return tostring(cam) end)()",
                  "null"},
        ScriptRow{"(function() engine.Object.DestroyImmediate(other) "
                  "engine.Object.DestroyImmediate(cam) return other == cam end)()",
                  "true"},
        ScriptRow{"(function() engine.Object.Destroy(other) "
                  "return tostring(engine.SceneObject.Find('New Object') == other) end)()",
                  "true"},
        ScriptRow{"hero == other", "false"},
        ScriptRow{"hero.transform == arm.transform.parent", "true"},
        ScriptRow{"hero:GetInstanceID() > 0 and hero:GetInstanceID() ~= cam:GetInstanceID()",
                  "true"}));

// The camera is pushed a second time through a pointer to its base type. The push must find the
// userdata that scripts already hold as cam and not wrap the object again as a plain component.
TEST_F(EngineClasses, TwoHandlesOfOneObjectCompareEqualAndAreOneUserdata) {
    // Declared outside the block because the handle is still needed after the raw hero pointer has
    // gone out of scope.
    std::shared_ptr<engine::Component> asComponent;
    {
        SceneObject* hero = SceneObject::Find("hero");
        ASSERT_NE(hero, nullptr);
        // GetComponent gives a plain pointer; HandleOf turns it into the shared pointer that
        // SetGlobal pushes, here typed as the base class.
        asComponent =
            engine::HandleOf<engine::Component>(hero->GetComponent<engine::Camera>()).shared();
    }
    SetGlobal("asComponent", asComponent);
    EXPECT_EQ(Eval("asComponent == cam"), "true");
    // The == above may be answered by the engine's own equality, so only rawequal, which skips
    // __eq, proves that both names hold one userdata.
    EXPECT_EQ(Eval("rawequal(asComponent, cam)"), "true");
    // A camera member read through the handle shows that the value kept its full class although it
    // was pushed as a component.
    EXPECT_EQ(Eval("asComponent.orthographicSize"), "5");
}

// This differs from an object destroyed while a script already holds it: that userdata stays and
// prints as "null", whereas pushing an object that is already destroyed yields a real nil.
TEST_F(EngineClasses, ADestroyedObjectHandedToScriptsIsNil) {
    std::shared_ptr<SceneObject> gone = SceneObject::Create("gone");
    // The shared pointer still owns the C++ object after this call, so the push receives a
    // non-null pointer and must look at the destroyed state to give nil.
    engine::Object::DestroyImmediate(gone.get());
    SetGlobal("gone", gone);
    EXPECT_EQ(Eval("gone"), "nil");
}

// No frame runs between the host's input calls and the script's reads, so the touch is still in
// its Began phase and the key still counts as pressed in this frame.
TEST_F(EngineClasses, InputAndPreferencesReachTheHostsServices) {
    engine::Input::BeginTouch(4, engine::Vector2(10.0f, 20.0f));
    engine::Input::PressKey(engine::KeyCode::Space);
    EXPECT_EQ(Eval("engine.Input.touchCount"), "1");
    // GetTouch takes a position in the list of current touches, not a finger id: the touch of
    // finger 4 is the only one and so is found at 0.
    EXPECT_EQ(
        Eval("engine.Input.GetTouch(0).fingerId .. ' ' .. engine.Input.GetTouch(0).position.y"),
        "4 20");
    EXPECT_EQ(Eval("engine.Input.GetTouch(0).phase == engine.TouchPhase.Began"), "true");
    EXPECT_EQ(Eval("engine.Input.touches[0].fingerId"), "4");
    EXPECT_EQ(Eval("engine.Input.GetKeyDown(engine.KeyCode.Space)"), "true");
    // Evaluate is used and not Eval, because Eval would report the expected error as a test
    // failure. With one touch present, 1 is the first index out of range.
    EXPECT_EQ(Evaluate("engine.Input.GetTouch(1)").text, "Index out of bounds.");

    // Scripts write and the host reads the same shared store, so a value set on one side shows on
    // the other at once.
    Run("engine.Preferences.SetInt('level', 12) engine.Preferences.SetString('who', 'ann')");
    EXPECT_EQ(engine::Preferences::Shared().GetInt("level"), 12);
    EXPECT_EQ(engine::Preferences::Shared().GetString("who"), "ann");
    Run("engine.Preferences.DeleteAll()");
    // Tests for the key itself, since reading a missing integer gives 0 and would not tell a
    // deleted key from a stored zero.
    EXPECT_FALSE(engine::Preferences::Shared().HasKey("level"));
}

// Runs a script chunk from its Update on the third frame.
class QuitFromScript : public engine::Component {
public:
    // Borrowed, not owned. It is null until the test sets it, which must happen before the third
    // update uses it.
    engine::LuaState* state = nullptr;
    // Counts the update before the quit check, so the frame that quits is included.
    int updates = 0;
    // The equality makes the chunk run once, on the third call, even if the loop were to go on
    // updating.
    void Update() override {
        if (++updates == 3) {
            state->DoString("engine.Application.Quit()");
        }
    }
};

// The quit is requested in the middle of a frame, from inside a component's update, and the loop
// must end after that frame without starting a fourth.
TEST_F(EngineClasses, ApplicationQuitStopsTheFrameLoop) {
    std::shared_ptr<SceneObject> host = SceneObject::Create("quitter");
    QuitFromScript* quitter = host->AddComponent<QuitFromScript>();
    // AddComponent has no way to receive the script state here, so it is filled in afterwards; the
    // fixture's state outlives the loop that uses it.
    quitter->state = &state;
    engine::RealTimeOptions options;
    options.targetFrameRate = 0;
    // Bounds the run: if the quit were ignored, the loop would return 50 and fail the check below
    // instead of running on.
    options.maxFrames = 50;
    // The return value is the number of frames run; together with the component's own count it
    // shows that the quitting frame was completed and counted.
    EXPECT_EQ(engine::FrameLoop::Run(options), 3);
    EXPECT_EQ(quitter->updates, 3);
}

}  // namespace
