// The component beside a world skeleton that the scripts drive: named animations (queued until
// the start step), the skeleton's events, bone attachments, and the look of this character's own
// material copies: colour blinks kept on a stack, an invisibility fade, property fades, shader
// switches and render queues. Timed changes are tweens on the character's object; they reach the
// component through a handle, so once it is destroyed they change nothing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/callbacks/CallbackTypes.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/middleware/skeleton/AnimationState.h"
#include "platform/middleware/skeleton/SkeletonAnimation.h"
#include "platform/middleware/skeleton/SkeletonDataAsset.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

// The animations asked for before the start step, by track, in the order tracks were first asked
// for (a later request for a track replaces its name and keeps its place).
class SkeletonActionQueue {
public:
    void Set(int32_t track, std::string name);
    const std::vector<std::pair<int32_t, std::string>>& entries() const { return entries_; }
    void Clear() { entries_.clear(); }

private:
    std::vector<std::pair<int32_t, std::string>> entries_;
};

class SkeletonAnim : public engine::Component {
public:
    static constexpr const char* kTypeName = "SkeletonAnim";
    static void Register();
    static const std::string followerSign;

    using ActionCallback = callbacks::System_Action_string;

    struct BlinkData {
        engine::Color color;
        float peroid = 0.0f;    // seconds of one leg
        float duration = 0.0f;  // seconds of the whole blink
        bool instant = false;   // never set
    };

    // Static operations; those taking an object throw engine::NullReferenceError when it is
    // missing or carries no SkeletonAnim, before changing anything.
    static std::shared_ptr<engine::SceneObject> AnimChar(
        const std::string& name, std::shared_ptr<middleware::skeleton::SkeletonDataAsset> asset);
    static engine::Transform* AddFollower(const std::string& boneName, engine::Transform* model,
                                          engine::Transform* child);
    static engine::Transform* DelFollower(const std::string& boneName, engine::Transform* model,
                                          const std::string& childName);
    static int32_t CharBlink(engine::SceneObject* object, float r, float g, float b, float a,
                             float period, float duration, bool instant);
    // Throws engine::ArgumentError for an id that is not recorded.
    static void RemoveBlink(engine::SceneObject* object, int32_t blinkID);
    static void CharFade(engine::SceneObject* object, float period, float duration,
                         float invisibleRate, bool pingpong);
    static void ShaderTransparentFade(engine::SceneObject* object, float to, float from,
                                      float duration, const std::string& propertyName);
    static void AddShaderColor(engine::SceneObject* object, const engine::Color& colour);

    // The start step: binds to the skeleton once (the engine's start, or a script's call).
    void Start() override;
    void SetAction(const std::string& animName, int32_t layer, bool loop);
    void SetActionCallBack(ActionCallback callback) { actionCB = std::move(callback); }
    std::shared_ptr<middleware::skeleton::AnimationState> GetAnimationState() const {
        return state_;
    }

    // The replacement of the renderer's shared material, or that material itself.
    engine::Material* Material();
    // Kept; it changes nothing that Material reads.
    void set_Material(engine::Material* material) {
        assigned_material_ = engine::HandleOf(material);
    }
    bool autoCalcComplex() const { return auto_calc_complex_; }
    void set_autoCalcComplex(bool value) { auto_calc_complex_ = value; }

    void SetBlink(const engine::Color& colour, float period, float duration, bool instant);
    void SwitchShader(const std::string& name, const engine::Color& colour);
    void ShiftShader(std::shared_ptr<engine::Shader> shader, const engine::Color& colour);
    void CustomAllMaterial();
    void ClearOverrideMaterial();
    void ChangeRenderQueue(int32_t value);

    // State the tests read.
    const SkeletonActionQueue& todoActions() const { return todo_actions_; }
    const std::map<int32_t, BlinkData>& blinkMap() const { return blink_map_; }
    const std::vector<BlinkData>& blinkList() const { return blink_list_; }
    bool instantBlink() const { return instant_blink_; }
    int64_t colorTweenId() const { return color_tween_id_; }
    middleware::skeleton::SkeletonAnimation* skeletonAnimation() const {
        return skeleton_animation_.get();
    }

    ActionCallback actionCB;

protected:
    void OnDestroy() override;

private:
    static SkeletonAnim& Of(engine::SceneObject* object);
    engine::Renderer* renderer();
    void SetColor(const engine::Color& colour);
    void OnEvent(std::shared_ptr<middleware::skeleton::TrackEntry> entry,
                 std::shared_ptr<middleware::skeleton::SkeletonEvent> event);
    void AtlasMaterials(const std::function<void(const std::shared_ptr<engine::Material>&)>& each);

    engine::Handle<middleware::skeleton::SkeletonAnimation> skeleton_animation_;
    std::shared_ptr<middleware::skeleton::AnimationState> state_;
    std::shared_ptr<const middleware::skeleton::SkeletonData> data_;
    middleware::skeleton::AnimationState::EventSignal handler_;
    SkeletonActionQueue todo_actions_;
    int64_t color_tween_id_ = -1;
    std::map<int32_t, BlinkData> blink_map_;
    std::vector<BlinkData> blink_list_;
    std::vector<int32_t> blink_ids_;  // the id of each blinkList entry
    int32_t blink_id_ = 0;
    bool instant_blink_ = false;
    bool auto_calc_complex_ = false;
    engine::Handle<engine::Renderer> renderer_;
    engine::Handle<engine::Material> assigned_material_;
};
