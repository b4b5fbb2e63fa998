/*
 * Switches parts of the interface on and off, drops their texture references and builds cameras
 * that draw into textures. The show and hide entry points first deal with an object that is itself
 * inactive, then run one pass per component type through Pass, which collects the matches before
 * it acts on them. Layer numbers, the camera counter and the per-type scratch lists are function
 * statics that persist between calls. The clearing helpers use a separate walk, EachLastFirst,
 * which returns its own vector and so leaves the scratch lists alone.
 */
#include "host/ui/toolbox/UIUtil.h"

#include "host/present/skeleton/SkeletonAnim.h"
#include "host/shell/resources/ResourceMgr.h"
#include "host/shell/utilities/ComponentUtility.h"
#include "host/ui/marquee/ScrollText.h"
#include "platform/assets/LayerNames.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/Font.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"

namespace {

// The flag is separate from the numbers because -1 is also a valid lookup result: without it, a
// missing layer name would be looked up again on every call.
struct Layers {
    int shown = -1;
    int hidden = -1;
    bool read = false;
};

Layers& LayerState() {
    static Layers layers;
    if (!layers.read) {
        layers.shown = engine::LayerNames::NameToLayer("UI");
        layers.hidden = engine::LayerNames::NameToLayer("UIHidden");
        layers.read = true;
    }
    return layers;
}

int& CameraCounter() {
    static int index = 0;
    return index;
}

bool IsLayer(int layer) { return layer >= 0 && layer < engine::LayerNames::kLayerCount; }

// When the wanted layer does not exist the object keeps its present layer, so a project without
// the hidden layer sees no layer change on hiding.
void SetLayerFor(engine::SceneObject* object, bool value) {
    const int layer = value ? UIUtil::UILayer() : UIUtil::HiddenLayer();
    if (object != nullptr && IsLayer(layer)) {
        object->set_layer(layer);
    }
}

// The scratch lists: filled by one pass and emptied after it, so repeated calls reuse their
// storage.
template <class T>
std::vector<T*>& Scratch() {
    // One list exists for each component type, so passes for different types do not disturb each
    // other.
    static std::vector<T*> list;
    return list;
}

// Collects in depth-first order, parents before children and siblings in list order. With children
// A and B, where A has a child C, the result holds the matches of A, C, B.
template <class T>
void Gather(engine::SceneObject* go, bool includeInactive, std::vector<T*>& into) {
    into.clear();
    if (T* own = go->GetComponent<T>(); own != nullptr && (includeInactive || go->activeInHierarchy())) {
        into.push_back(own);
    }
    std::vector<engine::SceneObject*> stack;
    // Pushed in reverse because the stack hands back the last entry first; the first child is
    // therefore visited first.
    for (auto it = go->children().rbegin(); it != go->children().rend(); ++it) {
        stack.push_back(it->get());
    }
    while (!stack.empty()) {
        engine::SceneObject* object = stack.back();
        stack.pop_back();
        // Skipping an inactive object also skips its whole branch, which loses nothing since its
        // descendants cannot be active in the hierarchy either.
        if (object == nullptr || (!includeInactive && !object->activeInHierarchy())) {
            continue;
        }
        for (T* found : object->GetComponents<T>()) {
            into.push_back(found);
        }
        for (auto it = object->children().rbegin(); it != object->children().rend(); ++it) {
            stack.push_back(it->get());
        }
    }
}

// The action must not start another pass for the same T: that pass would refill and clear the very
// list this loop is iterating.
template <class T, class Action>
void Pass(engine::SceneObject* go, bool includeInactive, Action&& action) {
    std::vector<T*>& list = Scratch<T>();
    Gather(go, includeInactive, list);
    for (T* item : list) {
        action(item);
    }
    list.clear();
}

// The subtree's components from the last found to the first, inactive objects included (the
// object's own component first, as the toolbox has always done).
template <class T, class Action>
void EachLastFirst(engine::SceneObject* go, Action&& action) {
    if (go == nullptr) {
        return;
    }
    if (T* own = go->GetComponent<T>()) {
        action(own);
    }
    std::vector<T*> all = go->GetComponentsInChildren<T>(true);
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        action(*it);
    }
}

}  // namespace

int UIUtil::UILayer() { return LayerState().shown; }
int UIUtil::HiddenLayer() { return LayerState().hidden; }
int UIUtil::cameraIndex() { return CameraCounter(); }

// Clearing the flag is enough for the layers, since the next access overwrites both numbers.
void UIUtil::ResetForTests() {
    CameraCounter() = 0;
    LayerState().read = false;
}

// Hides by moving objects to the hidden layer and shows by moving them back, while the object
// stays active. The passes that skip inactive objects do nothing at all when an ancestor of the
// object is inactive.
void UIUtil::SetUIActiveViaLayer(engine::SceneObject* go, bool value) {
    if (go == nullptr) {
        return;
    }
    // An object that is itself inactive is handled by activation alone: showing it activates it
    // and returns without touching layers or culling, and hiding it leaves it inactive.
    if (!go->activeSelf()) {
        go->SetActive(value);
        return;
    }
    // A canvas on the object itself selects the layer route, which also covers nested active
    // canvases. Without one, the parts are drawn by a canvas further up whose layer must not
    // change, so the renderers are culled one by one.
    if (go->GetComponent<engine::Canvas>() != nullptr) {
        Pass<engine::Canvas>(go, false, [value](engine::Canvas* canvas) {
            engine::SceneObject* object = canvas->sceneObject();
            SetLayerFor(object, value);
            if (auto* raycaster = object->GetComponent<engine::GraphicRaycaster>()) {
                raycaster->set_enabled(value);
            }
        });
    } else {
        SetUIActive_Mask2DHandler(go, value);
        // Inactive objects are included here, unlike in the other passes, so a part activated
        // later already carries the cull state of its surroundings.
        Pass<engine::CanvasRenderer>(go, true, [value](engine::CanvasRenderer* renderer) {
            renderer->set_cull(!value);
        });
    }
    SetUIActive_RendererHandler(go, value);
    SetUIActive_ParticleHandler(go, value);
    SetUIActive_ScrollTextHandler(go, value);
}

// Hides through the group's alpha and raycast blocking. The group is added on the first call if
// the object has none and stays there afterwards. Renderers and particle systems get the layer
// change as well, while rect masks and marquee texts are left as they are.
void UIUtil::SetUIActiveViaCG(engine::SceneObject* go, bool value) {
    if (go == nullptr) {
        return;
    }
    if (!go->activeSelf()) {
        go->SetActive(value);
        return;
    }
    auto* group = ComponentUtility::GetOrAddComponent<engine::CanvasGroup>(go);
    group->set_alpha(value ? 1.0f : 0.0f);
    group->set_blocksRaycasts(value);
    SetUIActive_RendererHandler(go, value);
    SetUIActive_ParticleHandler(go, value);
}

// Applies the layer route to each direct child separately, so a child with its own canvas and one
// without take different branches. The object's own layer is not addressed.
void UIUtil::SetUIActiveViaLayerForChild(engine::SceneObject* go, bool value) {
    if (go == nullptr) {
        return;
    }
    // A copy: a child's show or hide pass may not change the child list, but keep it safe.
    std::vector<std::shared_ptr<engine::SceneObject>> children = go->children();
    for (const auto& child : children) {
        SetUIActiveViaLayer(child.get(), value);
    }
}

void UIUtil::SetUIActive_Mask2DHandler(engine::SceneObject* go, bool value) {
    Pass<engine::RectMask2D>(go, false, [value](engine::RectMask2D* mask) { mask->set_enabled(value); });
}

void UIUtil::SetUIActive_RendererHandler(engine::SceneObject* go, bool value) {
    Pass<engine::Renderer>(go, false,
                           [value](engine::Renderer* renderer) { SetLayerFor(renderer->sceneObject(), value); });
}

// Pausing rather than stopping lets a hidden effect resume from where it was when it is shown
// again.
void UIUtil::SetUIActive_ParticleHandler(engine::SceneObject* go, bool value) {
    Pass<engine::ParticleSystem>(go, false, [value](engine::ParticleSystem* particles) {
        SetLayerFor(particles->sceneObject(), value);
        if (value) {
            particles->Play();
        } else {
            particles->Pause();
        }
    });
}

void UIUtil::SetUIActive_ScrollTextHandler(engine::SceneObject* go, bool value) {
    Pass<ScrollText>(go, false, [value](ScrollText* text) { text->SetVisible(value); });
}

void UIUtil::ClearImageSprite(engine::SceneObject* go) {
    EachLastFirst<engine::Image>(go, [](engine::Image* image) { image->set_sprite(nullptr); });
}

void UIUtil::ClearMaterial(engine::SceneObject* go) {
    EachLastFirst<engine::Renderer>(go, [](engine::Renderer* renderer) {
        if (engine::Material* own = renderer->materialInstance()) {
            own->set_mainTexture(nullptr);
        }
    });
}

// Works on the material asset itself, so the cleared texture also disappears from other renderers
// that share it.
void UIUtil::ClearSharedMaterial(engine::SceneObject* go) {
    EachLastFirst<engine::Renderer>(go, [](engine::Renderer* renderer) {
        if (engine::Material* shared = renderer->sharedMaterial()) {
            shared->set_mainTexture(nullptr);
        }
    });
}

// Sprites are cleared in the whole subtree, but materials only when the object itself carries a
// SkeletonAnim; one on a descendant does not count.
void UIUtil::ClearTextureRef(engine::SceneObject* go) {
    if (go == nullptr) {
        return;
    }
    ClearImageSprite(go);
    if (go->GetComponent<SkeletonAnim>() == nullptr) {
        return;
    }
    // A template gets its shared material cleared, while an object in a built scene only has its
    // own material instances changed, which leaves the shared one intact for others.
    if (IsTemplate(go)) {
        ClearSharedMaterial(go);
    } else {
        ClearMaterial(go);
    }
}

bool UIUtil::IsTemplate(engine::SceneObject* go) {
    if (go == nullptr) {
        return false;
    }
    engine::Scene* scene = go->scene();
    return scene == nullptr || scene->buildIndex() < 0;
}

// The liveness test comes first so that the cast is not tried on a null or destroyed object.
bool UIUtil::IsSceneObject(const engine::Object* go) {
    return engine::Object::IsAlive(go) && dynamic_cast<const engine::SceneObject*>(go) != nullptr;
}

// Follows the child lists directly, so inactive objects are changed too. The null test at the top
// also covers empty child entries.
void UIUtil::SetLayerRecursively(engine::SceneObject* go, int layerNumber) {
    if (go == nullptr) {
        return;
    }
    go->set_layer(layerNumber);
    for (const auto& child : go->children()) {
        SetLayerRecursively(child.get(), layerNumber);
    }
}

void UIUtil::ClearChildren(engine::Object* oo) { ClearChildren(oo, {}); }

// Keeps a direct child when its name contains one of the strings anywhere, with case respected:
// the string "Item" keeps "ListItem1" but not "item". An empty list of strings keeps none.
void UIUtil::ClearChildren(engine::Object* oo, const std::vector<std::string>& matchStrs) {
    if (!IsSceneObject(oo)) {
        return;
    }
    auto* go = static_cast<engine::SceneObject*>(oo);
    // Iterates over a copy that shares ownership, so the children stay valid and the loop stays
    // intact even if destroying one changes the parent's list.
    std::vector<std::shared_ptr<engine::SceneObject>> children = go->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const std::string& name = (*it)->name();
        bool keep = false;
        for (const std::string& match : matchStrs) {
            if (name.find(match) != std::string::npos) {
                keep = true;
                break;
            }
        }
        if (!keep) {
            engine::Object::Destroy(it->get());
        }
    }
}

// Requests the characters of a text asset ahead of use. A missing asset, or one of another type,
// fails the cast and the font is left unchanged.
void UIUtil::preLoadFont(engine::Font* font) {
    ResourceMgr* resources = ResourceMgr::Inst();
    if (font == nullptr || resources == nullptr) {
        return;
    }
    BaseResourceMgr::Asset asset =
        resources->getAssetSync("font/ChineseCharacters", "", true, true);
    if (auto* text = dynamic_cast<engine::TextAsset*>(asset.get())) {
        font->RequestCharactersInTexture(text->text());
    }
}

std::shared_ptr<engine::SceneObject> UIUtil::AddCameraTexture(engine::RawImage* image, int size,
                                                              int camSize, int layer) {
    auto texture = std::make_shared<engine::RenderTexture>(size, size, 0,
                                                           engine::RenderTextureFormat::ARGB32);
    // Each camera gets its own place, 100 units from the previous one and far from the origin, so
    // they do not film each other's subjects. A counter of 0 gives x = -5000; a counter of 5000
    // gives x = 0, then becomes 5100 and wraps to -5000, so the next camera stands at x = -10000.
    // After 101 cameras the places repeat.
    int& index = CameraCounter();
    std::shared_ptr<engine::SceneObject> object = engine::SceneObject::Create("CameraTexture");
    object->transform()->set_position({static_cast<float>(index - 5000), 10000.0f, 0.0f});
    index += 100;
    if (index > 5000) {
        index = -5000;
    }
    auto* camera = object->AddComponent<engine::Camera>();
    camera->set_clearFlags(engine::CameraClearFlags::SolidColor);
    // Zero alpha keeps the area around the filmed object transparent in the texture.
    camera->set_backgroundColor({0.0f, 0.0f, 0.0f, 0.0f});
    camera->set_orthographic(true);
    camera->set_orthographicSize(static_cast<float>(camSize));
    camera->set_useOcclusionCulling(false);
    camera->set_farClipPlane(100.0f);
    camera->set_nearClipPlane(-100.0f);
    camera->set_targetTexture(engine::Handle<engine::Object>(std::shared_ptr<engine::Object>(texture)));
    // Shifting by a number outside 0..31 is undefined; such a layer renders nothing.
    camera->set_cullingMask(IsLayer(layer) ? static_cast<int32_t>(1u << layer) : 0);
    // The image is optional; without one the texture is reachable through the camera's target. The
    // native size is applied after the texture is set because it is taken from that texture.
    if (image != nullptr) {
        image->set_texture(engine::Handle<engine::Object>(std::shared_ptr<engine::Object>(texture)));
        image->SetNativeSize();
    }
    return object;
}
