/*
 * Makes the UI event system and its raycasters available to Lua scripts. A Register call builds
 * one class table through a chain that starts at Class and closes with End. The local functions
 * above reshape engine methods for scripts: SelfFn binds such a free function with the scripted
 * object as its first parameter, while Fn binds a method as it stands. GraphicRaycaster names
 * BaseRaycaster as its base, so the Raycast query is bound once, on the base.
 */
#include "host/bindings/toolkit/ToolkitWraps.h"

#include <vector>

#include "platform/lua/LuaBinding.h"
#include "platform/render/Camera.h"
#include "platform/ui/BaseInputModule.h"
#include "platform/ui/BaseRaycaster.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"

using namespace engine::bind;
using engine::BaseRaycaster;
using engine::EventSystem;
using engine::PointerEventData;
using engine::RaycastResult;
using engine::SceneObject;

namespace {

// A pointer to a member function carries no default arguments, so the short call with just the
// object needs a function of its own beside the full method.
void SetSelected(EventSystem& system, SceneObject* selected) {
    system.SetSelectedGameObject(selected);
}
// The no-argument form, needed for the same reason as SetSelected.
bool IsPointerOverMouse(const EventSystem& system) {
    return system.IsPointerOverGameObject();
}
// The hits come back as the result instead of filling a list the script passes in.
std::vector<RaycastResult> RaycastAll(const EventSystem& system, const PointerEventData& data) {
    // The list is new on each call, so hits from an earlier query cannot remain in the result.
    std::vector<RaycastResult> results;
    system.RaycastAll(data, results);
    return results;
}
// Same shape as RaycastAll, but it asks the one raycaster it is called on instead of the event
// system.
std::vector<RaycastResult> Raycast(BaseRaycaster& raycaster, const PointerEventData& data) {
    std::vector<RaycastResult> results;
    raycaster.Raycast(data, results);
    return results;
}

}  // namespace

// Two entries under one name are overloads: the short local function and the full method.
// Properties given a single accessor have no setter here, so currentSelectedGameObject is changed
// through SetSelectedGameObject.
void engine_EventSystemWrap::Register(engine::LuaState& state) {
    Class<EventSystem, engine::Component>(state, "EventSystem")
        .Function<SelfFn<&SetSelected>, Fn<&EventSystem::SetSelectedGameObject>>(
            "SetSelectedGameObject")
        .Function<SelfFn<&RaycastAll>>("RaycastAll")
        .Function<SelfFn<&IsPointerOverMouse>, Fn<&EventSystem::IsPointerOverGameObject>>(
            "IsPointerOverGameObject")
        .Function<Fn<&EventSystem::UpdateModules>>("UpdateModules")
        .Eq()
        .ToString()
        .Property<&EventSystem::current, &EventSystem::set_current>("current")
        .Property<&EventSystem::currentSelectedGameObject>("currentSelectedGameObject")
        .Property<&EventSystem::firstSelectedGameObject, &EventSystem::set_firstSelectedGameObject>(
            "firstSelectedGameObject")
        .Property<&EventSystem::alreadySelecting>("alreadySelecting")
        .Property<&EventSystem::pixelDragThreshold, &EventSystem::set_pixelDragThreshold>(
            "pixelDragThreshold")
        .Property<&EventSystem::sendNavigationEvents, &EventSystem::set_sendNavigationEvents>(
            "sendNavigationEvents")
        .Property<&EventSystem::currentInputModule>("currentInputModule")
        .End();
}

void engine_BaseRaycasterWrap::Register(engine::LuaState& state) {
    Class<BaseRaycaster, engine::Component>(state, "BaseRaycaster")
        .Function<SelfFn<&Raycast>>("Raycast")
        .Eq()
        .ToString()
        .Property<&BaseRaycaster::eventCamera>("eventCamera")
        .Property<&BaseRaycaster::sortOrderPriority>("sortOrderPriority")
        .Property<&BaseRaycaster::renderOrderPriority>("renderOrderPriority")
        .End();
}

void engine_GraphicRaycasterWrap::Register(engine::LuaState& state) {
    using engine::GraphicRaycaster;
    Class<GraphicRaycaster, BaseRaycaster>(state, "GraphicRaycaster")
        .Eq()
        .ToString()
        .Property<&GraphicRaycaster::ignoreReversedGraphics,
                  &GraphicRaycaster::set_ignoreReversedGraphics>("ignoreReversedGraphics")
        .End();
}
