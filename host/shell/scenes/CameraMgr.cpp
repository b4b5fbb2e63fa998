/*
 * Fits a fixed-ratio picture to the screen in a cycle of two flags. Awake looks up the scene
 * objects and sets dirty; Update then runs Adapt, which records the screen, picks the ratio,
 * rescales the main camera and resizes the bars. Adapt also sets changeCanvas, so LateUpdate
 * passes the ratio on to the notch code, and there a screen change sets dirty again. Camera sizes
 * are kept unscaled in sizeDic and multiplied by the shared sizeRate whenever they are applied.
 */
#include "host/shell/scenes/CameraMgr.h"

#include <string>
#include <string_view>

#include "host/shell/timers/FloatTruncation.h"
#include "host/ui/NotchAdapt.h"
#include "host/ui/NotchCanvasAdapt.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/BaseRaycaster.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace {

constexpr const char* kMainCameraPath = "/MainCamera";
constexpr const char* kPaddingCanvasPath = "/OverlayCamera/Adpter";
constexpr float kRevertSize = 20.0f;

// A missing parent, or a child that is no rect, yields an empty handle instead of an error. Awake
// can therefore finish with parts of the canvas absent, and the failure surfaces in
// SizePaddingBars.
engine::Handle<engine::RectTransform> ChildRect(const engine::Handle<engine::RectTransform>& parent,
                                                std::string_view name) {
    if (!parent) {
        return {};
    }
    return engine::HandleOf(dynamic_cast<engine::RectTransform*>(parent->Find(name)));
}

template <class T>
T& Required(const engine::Handle<T>& handle) {
    if (!handle) {
        throw engine::NullReferenceError();
    }
    return *handle.get();
}

// Overload for the raw pointers callers pass in: IsAlive is asked before the pointer is used, so a
// bad camera ends in an exception here.
engine::Camera& Required(engine::Camera* camera) {
    if (!engine::Object::IsAlive(camera)) {
        throw engine::NullReferenceError();
    }
    return *camera;
}

}  // namespace

CameraMgr::CameraMgr()
    : CurrentWidth(engine::Screen::width()),
      CurrentHeight(engine::Screen::height()),
      finalWidth(engine::Screen::width()),
      finalHeight(engine::Screen::height()),
      // The built-in listener keeps the list from ever being empty.
      listener(ListenerCall::FromFunctor([](float) {}, nullptr)) {}

void CameraMgr::Awake() {
    _instance = this;  // the newest instance wins
    // The first adaptation waits for Update; nothing is scaled during Awake.
    dirty = true;
    engine::SceneObject* main = engine::SceneObject::Find(kMainCameraPath);
    mainCamera = engine::HandleOf(main ? main->GetComponent<engine::Camera>() : nullptr);
    engine::SceneObject* adapter = engine::SceneObject::Find(kPaddingCanvasPath);
    paddingCanvas = engine::HandleOf(
        adapter ? dynamic_cast<engine::RectTransform*>(adapter->transform()) : nullptr);
    paddingTop = ChildRect(paddingCanvas, "top");
    paddingBottom = ChildRect(paddingCanvas, "bottom");
    paddingLeft = ChildRect(paddingCanvas, "left");
    paddingRight = ChildRect(paddingCanvas, "right");
}

void CameraMgr::OnDestroy() {
    if (_instance == this) {
        _instance = nullptr;  // never leave the static pointing at a destroyed component
    }
}

void CameraMgr::Update() {
    if (dirty) {
        Adapt();
    }
}

void CameraMgr::LateUpdate() {
    // Handled here rather than in Adapt, so several adaptations within one frame cost a single
    // AdjustUI, which sees the last ratio.
    if (changeCanvas) {
        NotchCanvasAdapt::CheckNotchRatio = AspectRatio;
        NotchAdapt::AdjustUI();
        changeCanvas = false;
    }
    // Compares the live screen with what Adapt last recorded. Only the flag is set, so the new
    // size takes effect at the next Update.
    if (_auto &&
        (engine::Screen::width() != CurrentWidth || engine::Screen::height() != CurrentHeight ||
         engine::Screen::orientation() != Orientation)) {
        dirty = true;
    }
}

// Uses the recorded size, so Adapt must store it first. The casts matter: 1920 / 1080 in integers
// would give 1 instead of about 1.78.
float CameraMgr::ScreenRatio() const {
    return static_cast<float>(CurrentWidth) / static_cast<float>(CurrentHeight);
}

void CameraMgr::Adapt() {
    // Cleared before the work, so an adaptation that throws is not repeated every frame.
    dirty = false;
    changeCanvas = true;
    CurrentWidth = engine::Screen::width();
    CurrentHeight = engine::Screen::height();
    Orientation = engine::Screen::orientation();
    const float r = ScreenRatio();
    // A forced ratio bypasses AspectRatioRange. Otherwise the screen's own ratio is clamped to it:
    // with the default range, 2400x1000 (2.4) becomes 7/3 and 1000x1000 (1.0) becomes 4/3.
    if (forceRatio >= 0.0f) {
        AspectRatio = forceRatio;
    } else if (r < AspectRatioRange.x) {
        AspectRatio = AspectRatioRange.x;
    } else {
        AspectRatio = r < AspectRatioRange.y ? r : AspectRatioRange.y;
    }
    AdaptTo(mainCamera.get(), AspectRatio);
    SizePaddingBars(r);
    // Listeners come last, so they find the camera, the bars and the final size already updated.
    if (!listener.empty()) {
        listener.Invoke(AspectRatio);
    }
}

void CameraMgr::AdaptTo(engine::Camera* camera, float aspect) {
    engine::Camera& target = Required(camera);
    const float r = ScreenRatio();
    const int32_t width = engine::Screen::width();
    const int32_t height = engine::Screen::height();
    // Both branches make sizeRate equal aspect / r. A 1000x1000 screen at 4/3 gives 1 / 0.75,
    // about 1.33, with a picture 1000 wide and about 750 high; 2400x1000 at 7/3 gives about 0.97,
    // with full height and a width of about 2333.
    if (r <= aspect) {
        sizeRate = 1.0f / engine::Mathf::Clamp01(r / aspect);
        // The getter returns the stored base, not the scaled size on the camera, so repeated
        // adaptations don't compound.
        SetCameraOrthographicSize(&target, GetCameraOrthographicSize(&target));
        finalWidth = width;
        finalHeight = float_truncation::ToInt32(static_cast<float>(width) / aspect);
    } else {
        sizeRate = engine::Mathf::Clamp01(aspect / r);
        SetCameraOrthographicSize(&target, GetCameraOrthographicSize(&target));
        finalHeight = height;
        finalWidth = float_truncation::ToInt32(static_cast<float>(height) * aspect);
    }
}

void CameraMgr::SizePaddingBars(float screenRatio) {
    const engine::Rect area = Required(paddingCanvas).rect();
    const float w = area.width;
    const float h = area.height;
    float contentWidth;
    float contentHeight;
    // Works in the canvas's own units, not pixels. For a 2400x1000 canvas at 7/3 the content is
    // about 2333 wide, leaving about 33 for each side bar. The other pair gets 0, which also
    // removes bars left from an earlier ratio.
    if (AspectRatio > screenRatio) {
        contentWidth = w;
        contentHeight = w / AspectRatio;
    } else {
        contentWidth = h * AspectRatio;
        contentHeight = h;
    }
    const float barWidth = (w - contentWidth) * 0.5f;
    const float barHeight = (h - contentHeight) * 0.5f;
    using Axis = engine::RectTransform::Axis;
    Required(paddingLeft).SetSizeWithCurrentAnchors(Axis::Horizontal, barWidth);
    Required(paddingRight).SetSizeWithCurrentAnchors(Axis::Horizontal, barWidth);
    Required(paddingTop).SetSizeWithCurrentAnchors(Axis::Vertical, barHeight);
    Required(paddingBottom).SetSizeWithCurrentAnchors(Axis::Vertical, barHeight);
}

void CameraMgr::SetForceRatio(float ratio) {
    forceRatio = ratio;
    Adapt();
}

float CameraMgr::GetCameraOrthographicSize(engine::Camera* camera) {
    engine::Camera& target = Required(camera);
    // try_emplace leaves an existing entry alone, so only the first call takes the size from the
    // camera.
    auto [entry, added] = sizeDic.try_emplace(target.GetInstanceID(), target.orthographicSize());
    return entry->second;
}

void CameraMgr::SetCameraOrthographicSize(engine::Camera* camera, float size) {
    if (sizeRate < 0.0f) {
        return;
    }
    engine::Camera& target = Required(camera);
    // The unscaled size is stored, so the next adaptation can apply a new rate to it: base 20
    // shows as about 26.7 at rate 1.33 and as 20 at rate 1.
    sizeDic[target.GetInstanceID()] = size;
    target.set_orthographicSize(sizeRate * size);
}

void CameraMgr::Revert() {
    // 20 is a base size, so the camera ends up at 20 times the current sizeRate.
    SetCameraOrthographicSize(mainCamera.get(), kRevertSize);
}

void CameraMgr::SetActiveMainCamera(bool enable) {
    engine::Camera& camera = Required(mainCamera);
    camera.sceneObject()->SetActive(enable);
}

void CameraMgr::AddListener(const ListenerCall& call) {
    listener += call;
    engine::Log::Warning(std::to_string(listener.size()));
}

void CameraMgr::RemoveListener(const ListenerCall& call) {
    listener -= call;
    engine::Log::Warning(std::to_string(listener.size()));
}

std::vector<engine::RaycastResult> CameraMgr::Raycast(engine::BaseRaycaster* raycaster,
                                                      engine::Vector2 point) {
    if (!engine::Object::IsAlive(raycaster)) {
        throw engine::NullReferenceError();
    }
    engine::PointerEventData eventData(engine::EventSystem::current());
    eventData.position = point;
    std::vector<engine::RaycastResult> results;
    raycaster->Raycast(eventData, results);
    return results;
}
