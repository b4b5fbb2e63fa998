/*
 * Checks that a package and its loaded start scene hold what the host needs, and words the first
 * problem found as a message. Both checks return nullopt when nothing is wrong. CheckStartScene
 * goes through the scene in a fixed order, from the cameras to the update system, and stops at the
 * first gap, so a scene lacking several objects reports them one run at a time. It reads live
 * objects and therefore needs the scene to be loaded already.
 */
#include "apps/gamehost/StartSceneCheck.h"

#include <algorithm>
#include <cctype>

#include "host/patch/groups/Carvosk.h"
#include "host/patch/ui/DownloadUI.h"
#include "host/shell/startup/GameMain.h"
#include "platform/assets/TextFile.h"
#include "host/ui/SplashPanel.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TaggedObjects.h"

namespace gamehost {
namespace {

// Below `root`, inactive objects included.
engine::SceneObject* Below(engine::SceneObject* root, const char* path) {
    // A null root gives null, so lookups can be chained and only the final result needs testing.
    engine::Transform* found = root ? root->transform()->Find(path) : nullptr;
    return found ? found->sceneObject() : nullptr;
}

// True only for an object placed by a RectTransform; a missing object and one with a plain
// Transform both fail, so the caller reports them with the same message.
bool IsRect(engine::SceneObject* object) {
    return object != nullptr &&
           dynamic_cast<engine::RectTransform*>(object->transform()) != nullptr;
}

}  // namespace

std::optional<std::string> CheckPackageManifest(const std::string& packageFolder) {
    const std::string manifest = packageFolder + "/package.json";
    const char* example = " (the start scene is named there, as {\"startScene\": \"Start\"})";
    if (!engine::IsRegularFile(manifest)) {
        return manifest + ": the package has no such file" + example;
    }
    const std::string text = engine::ReadFileText(manifest);
    // all_of is true for an empty range, so a zero-byte file and one holding only white space both
    // count as empty. The unsigned char parameter matters: isspace is undefined for negative
    // values, which bytes above 127 would be where char is signed.
    if (std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); })) {
        return manifest + ": the file is empty" + example;
    }
    return std::nullopt;
}

std::optional<std::string> CheckStartScene() {
    engine::SceneObject* main = engine::SceneObject::Find("/MainCamera");
    if (main == nullptr || main->GetComponent<engine::Camera>() == nullptr ||
        !main->CompareTag("MainCamera")) {
        return "the start scene has no root \"MainCamera\" tagged MainCamera with a camera";
    }
    engine::SceneObject* overlay = engine::SceneObject::Find("/OverlayCamera");
    if (overlay == nullptr || overlay->GetComponent<engine::Camera>() == nullptr) {
        return "the start scene has no root \"OverlayCamera\" with a camera";
    }
    engine::SceneObject* adapter = Below(overlay, "Adpter");
    if (!IsRect(adapter)) {
        return "the start scene has no rect \"OverlayCamera/Adpter\"";
    }
    for (const char* side : {"top", "bottom", "left", "right"}) {
        if (!IsRect(Below(adapter, side))) {
            return std::string("the start scene has no rect \"OverlayCamera/Adpter/") + side + "\"";
        }
    }
    engine::SceneObject* splash = Below(overlay, "Overlay/UIMain/SplashPanel");
    if (splash == nullptr || splash->GetComponent<SplashPanel>() == nullptr) {
        return "the start scene has no \"OverlayCamera/Overlay/UIMain/SplashPanel\" with a "
               "SplashPanel";
    }
    // If no object carries the tag, Below passes the null on and the missing "UIDebug" is what
    // gets reported.
    engine::SceneObject* canvas = engine::TaggedObjects::FindWithTag("OverlayCanvas");
    if (Below(canvas, "UIDebug") == nullptr) {
        return "the start scene has no \"UIDebug\" under the object tagged OverlayCanvas";
    }
    if (Below(canvas, "UIOverlay/FpsPanel") == nullptr) {
        return "the start scene has no \"Overlay/UIOverlay/FpsPanel\"";
    }
    // This check words its own message, which is passed on unchanged.
    if (auto missing = DownloadUI::CheckScene()) {
        return missing;
    }
    engine::SceneObject* entry = engine::SceneObject::Find("/GameMain");
    if (entry == nullptr || entry->GetComponent<GameMain>() == nullptr) {
        return "the start scene has no root \"GameMain\" with the entry component";
    }
    // A Carvosk whose wake failed counts as missing; its failure names the asset at fault.
    using DramSel::CarvoskRuntime::Carvosk;
    if (Carvosk::Inst() == nullptr) {
        if (const auto& failure = Carvosk::wakeFailure()) {
            return "the start scene's \"Carvosk\" failed to wake: " + *failure;
        }
        return "the start scene has no object with the update system's \"Carvosk\"";
    }
    return std::nullopt;
}

}  // namespace gamehost
