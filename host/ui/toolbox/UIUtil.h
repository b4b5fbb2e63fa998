// The scripts' interface toolbox: shows and hides interface parts without deactivating them
// (layers "UI" and "UIHidden", raycasters, rect masks, canvas-renderer culling or a canvas
// group, particle play and pause, marquee texts), clears sprite and texture references and
// children, tests objects, warms a font and makes render-texture cameras. Main thread only; the
// passes share static scratch lists, which is safe because they call no script code.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"

namespace engine {
class Font;
class RawImage;
class SceneObject;
}  // namespace engine

class UIUtil {
public:
    // The shown and hidden layer numbers, looked up by name on first use (-1 for a name no
    // layer has; such a layer is never set).
    static int UILayer();
    static int HiddenLayer();
    // The placement counter of the render-texture cameras.
    static int cameraIndex();

    static void SetUIActiveViaLayer(engine::SceneObject* go, bool value);
    static void SetUIActiveViaCG(engine::SceneObject* go, bool value);
    static void SetUIActiveViaLayerForChild(engine::SceneObject* go, bool value);
    static void SetUIActive_Mask2DHandler(engine::SceneObject* go, bool value);
    static void SetUIActive_RendererHandler(engine::SceneObject* go, bool value);
    static void SetUIActive_ParticleHandler(engine::SceneObject* go, bool value);
    static void SetUIActive_ScrollTextHandler(engine::SceneObject* go, bool value);

    static void ClearImageSprite(engine::SceneObject* go);
    static void ClearMaterial(engine::SceneObject* go);
    static void ClearSharedMaterial(engine::SceneObject* go);
    static void ClearTextureRef(engine::SceneObject* go);

    // True when the object belongs to no built scene (a template asset or a detached copy).
    static bool IsTemplate(engine::SceneObject* go);
    static bool IsSceneObject(const engine::Object* go);
    static void SetLayerRecursively(engine::SceneObject* go, int layerNumber);
    static void ClearChildren(engine::Object* oo);
    static void ClearChildren(engine::Object* oo, const std::vector<std::string>& matchStrs);
    static void preLoadFont(engine::Font* font);
    static std::shared_ptr<engine::SceneObject> AddCameraTexture(engine::RawImage* image, int size,
                                                                 int camSize, int layer);

    // Test reset: the camera counter back to 0 and the layer names read again.
    static void ResetForTests();
};
