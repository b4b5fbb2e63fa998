/*
 * Connects a movie player to the component life cycle and to what shows its frames. Awake makes
 * the player and hangs a listener on it, Start may begin playback, and each frame the player
 * reports then goes through the virtual ShowFrame to a renderer's or a graphic's material.
 * Settings made before Awake wait in the fields and are handed to the player when it is made. Play
 * and Stop do nothing while there is no player.
 */
#include "platform/middleware/media/MovieController.h"

#include <string>

#include "platform/assets/ObjectTreeReader.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/SceneObject.h"
#include "platform/middleware/media/MovieMaterial.h"
#include "platform/render/Renderer.h"

namespace middleware::media {

void MovieControllerBase::set_maxFrameDrop(MaxFrameDrop drop) {
    const auto value = static_cast<int32_t>(drop);
    // The enum can hold integers that are not among its named values, so the number itself is
    // checked; -1 and 10 both pass.
    if (value < -1 || value > 10) {
        throw engine::ArgumentError("maxFrameDrop " + std::to_string(value) + " is outside -1..10");
    }
    max_frame_drop_ = drop;
    if (player_) {
        player_->SetMaxFrameDrop(drop);
    }
}

void MovieControllerBase::Awake() {
    player_ = MoviePlayer::Create();
    player_->SetMaxFrameDrop(max_frame_drop_);
    // The player lives no longer than this component, so the listener may hold it plainly.
    player_->SetFrameListener([this](engine::Texture2D&) { ShowFrame(player_->frameTexture()); });
}

void MovieControllerBase::Start() {
    if (play_on_start_) {
        Play();
    }
}

void MovieControllerBase::Play() {
    if (player_) {
        player_->Start();
    }
}

void MovieControllerBase::Stop() {
    if (player_) {
        player_->Stop();
    }
}

void MovieControllerBase::OnDestroy() {
    if (player_) {
        player_->Stop();
        // sharedPlayer lets others own the player too, so it may outlive the reset below; with the
        // listener still set it would call into a destroyed component.
        player_->SetFrameListener({});
        player_.reset();
    }
}

void MovieControllerBase::LoadFields(const nlohmann::json& fields) {
    if (!fields.is_object()) {
        throw engine::ArgumentError("movie component fields must be an object");
    }
    // A field that is absent keeps its present value.
    if (auto it = fields.find("playOnStart"); it != fields.end()) {
        if (!it->is_boolean()) {
            throw engine::ArgumentError("playOnStart must be a boolean");
        }
        play_on_start_ = it->get<bool>();
    }
    if (auto it = fields.find("maxFrameDrop"); it != fields.end()) {
        // Compared as 64 bits before the cast to 32: 4294967297 is refused here, where a cast
        // first would have made it 1.
        if (!it->is_number_integer() || it->get<int64_t>() < -1 || it->get<int64_t>() > 10) {
            throw engine::ArgumentError("maxFrameDrop must be an integer of -1..10");
        }
        set_maxFrameDrop(static_cast<MaxFrameDrop>(it->get<int32_t>()));
    }
}

nlohmann::json MovieControllerBase::SaveFields() const {
    return {{"playOnStart", play_on_start_},
            {"maxFrameDrop", static_cast<int32_t>(max_frame_drop_)}};
}

void MovieController::ShowFrame(const std::shared_ptr<engine::Texture2D>& frame) {
    // Looked up for every frame, so a renderer or material that changes during the movie gets the
    // next frame. Without either, the frame is dropped.
    if (auto* renderer = GetComponent<engine::Renderer>()) {
        if (engine::Material* material = renderer->material()) {
            material->SetTexture("_MainTex", engine::Handle<engine::Object>(frame));
        }
    }
}

void MovieControllerUI::LoadFields(const nlohmann::json& fields) {
    MovieControllerBase::LoadFields(fields);
    if (auto it = fields.find("target"); it != fields.end()) {
        auto* graphic = engine::ReferencedObject<engine::Graphic>(*it);
        // Null is accepted as a target; any other value that leads to no graphic is an error.
        if (!it->is_null() && !graphic) {
            throw engine::ArgumentError("target must name a graphic of the same file");
        }
        target_ = engine::HandleOf(graphic);
    }
}

void MovieControllerUI::ShowFrame(const std::shared_ptr<engine::Texture2D>& frame) {
    engine::Graphic* graphic = target_.get();
    // Without a target the frame is skipped, and the material is not made until a frame finds one.
    if (!graphic) {
        return;
    }
    if (!material_) {
        // A material of its own, so the graphics that share the default one keep their texture.
        material_ = std::make_shared<engine::Material>(*graphic->material());
        graphic->set_material(engine::Handle<engine::Material>(material_));
    }
    material_->SetTexture("_MainTex", engine::Handle<engine::Object>(frame));
}

void RegisterMovieComponents() {
    engine::ComponentRegistry::Register<MovieController>(MovieController::kTypeName);
    engine::ComponentRegistry::Register<MovieControllerUI>(MovieControllerUI::kTypeName);
    engine::ComponentRegistry::Register<MovieMaterial>(MovieMaterial::kTypeName);
}

}  // namespace middleware::media
