// The camera manager: fits the game's fixed-ratio picture to the device screen. It keeps a
// working aspect ratio between 4:3 and 7:3 (or a ratio the scripts force), scales each camera's
// orthographic size from its own base so the picture keeps its width in world units, sizes the
// four padding bars of the overlay canvas over whatever lies outside that ratio, tells the
// interface's notch adapters late in the frame, and calls the ratio listeners. It re-adapts by
// itself after a screen change while AutoAdapt is on. Main thread only.
//
// The start scene must hold a root "MainCamera" with an orthographic camera and a root
// "OverlayCamera" whose child "Adpter" is a rect with the child rects "top", "bottom", "left"
// and "right"; without them the adaptation fails with engine::NullReferenceError.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/Callback.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Vector2.h"
#include "platform/device/Screen.h"
#include "platform/ui/EventData.h"

namespace engine {
class BaseRaycaster;
class Camera;
class RectTransform;
}  // namespace engine

class CameraMgr : public engine::Component {
public:
    // (new aspect ratio) -> nothing.
    using ListenerCall = engine::Callback<void(float)>;

    CameraMgr();

    // The newest instance that woke; null before.
    static CameraMgr* instance() { return _instance; }

    bool AutoAdapt() const { return _auto; }
    void set_AutoAdapt(bool value) { _auto = value; }

    // Adapts now: records the screen, picks the working ratio, scales the main camera, sizes
    // the bars, marks the notch adapters for the late update and calls every listener in order.
    // A failing listener stops the rest; its exception reaches the caller.
    void Adapt();
    // Sets sizeRate from the recorded screen ratio and `aspect`, applies it to `camera`'s base
    // size, and sets finalWidth and finalHeight.
    void AdaptTo(engine::Camera* camera, float aspect);
    // Stores the ratio (negative: automatic again) and adapts now.
    void SetForceRatio(float ratio);
    // The camera's base size; the first call records its current orthographic size as base.
    float GetCameraOrthographicSize(engine::Camera* camera);
    // Records `size` as the camera's base and sets it to sizeRate x size; nothing at all before
    // the first adaptation.
    void SetCameraOrthographicSize(engine::Camera* camera, float size);
    // The main camera back to its base size 20.
    void Revert();
    void SetActiveMainCamera(bool enable);
    // Appends / removes the last occurrence, then logs the number of listeners (the built-in
    // one included) as a warning.
    void AddListener(const ListenerCall& call);
    void RemoveListener(const ListenerCall& call);
    // The raycaster's hits at a screen point, in its own order.
    std::vector<engine::RaycastResult> Raycast(engine::BaseRaycaster* raycaster,
                                               engine::Vector2 point);

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    engine::Handle<engine::Camera> mainCamera;
    float forceRatio = -1.0f;  // negative: no ratio forced
    float AspectRatio = 16.0f / 9.0f;
    engine::Vector2 AspectRatioRange{4.0f / 3.0f, 7.0f / 3.0f};
    int32_t CurrentWidth;  // the screen at the last adaptation
    int32_t CurrentHeight;
    engine::ScreenOrientation Orientation = engine::ScreenOrientation::AutoRotation;
    float sizeRate = -1.0f;  // negative until the first adaptation
    // Base orthographic size per camera, by instance id.
    std::unordered_map<int32_t, float> sizeDic;
    int32_t finalWidth;  // the picture inside the padding, in pixels
    int32_t finalHeight;
    ListenerCall listener;
    engine::Handle<engine::RectTransform> paddingCanvas;
    engine::Handle<engine::RectTransform> paddingTop;
    engine::Handle<engine::RectTransform> paddingBottom;
    engine::Handle<engine::RectTransform> paddingLeft;
    engine::Handle<engine::RectTransform> paddingRight;
    bool dirty = false;         // adapt at the next per-frame update
    bool changeCanvas = false;  // tell the notch adapters at the next late update

private:
    void SizePaddingBars(float screenRatio);
    float ScreenRatio() const;

    static inline CameraMgr* _instance = nullptr;
    bool _auto = true;
};
