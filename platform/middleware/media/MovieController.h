// The movie runtime's components. Each owns a player (made when it wakes); start plays when
// playOnStart is set, destroy stops the player and lets it go. The renderer form puts every
// frame on its renderer's own material as "_MainTex"; the interface form puts it on a material
// of its own that it gives its target graphic; the movie-material component is the renderer
// form under its own type name, for animation events and controls.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/middleware/media/MoviePlayer.h"
#include "platform/render/Material.h"
#include "platform/ui/Graphic.h"

namespace middleware::media {

class MovieControllerBase : public engine::Component {
public:
    // Null before wake and after destroy.
    MoviePlayer* player() const { return player_.get(); }
    const std::shared_ptr<MoviePlayer>& sharedPlayer() const { return player_; }

    bool playOnStart() const { return play_on_start_; }
    void set_playOnStart(bool value) { play_on_start_ = value; }
    MaxFrameDrop maxFrameDrop() const { return max_frame_drop_; }
    // Values outside -1..10 raise ArgumentError.
    void set_maxFrameDrop(MaxFrameDrop drop);

    void Play();
    void Stop();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // Fields: playOnStart (bool), maxFrameDrop (-1..10); each optional. Throws ArgumentError.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

protected:
    virtual void ShowFrame(const std::shared_ptr<engine::Texture2D>& frame) = 0;

private:
    std::shared_ptr<MoviePlayer> player_;
    bool play_on_start_ = true;
    MaxFrameDrop max_frame_drop_ = MaxFrameDrop::Infinite;
};

class MovieController : public MovieControllerBase {
public:
    static constexpr const char* kTypeName = "MovieController";

protected:
    void ShowFrame(const std::shared_ptr<engine::Texture2D>& frame) override;
};

class MovieControllerUI : public MovieControllerBase {
public:
    static constexpr const char* kTypeName = "MovieControllerUI";

    engine::Graphic* target() const { return target_.get(); }
    void set_target(engine::Handle<engine::Graphic> graphic) { target_ = std::move(graphic); }
    // The material the frames go to once the first frame has arrived; null before.
    engine::Material* movieMaterial() const { return material_.get(); }

    // Fields of the base and target ({"instanceID": <id>} of a graphic of the same file).
    void LoadFields(const nlohmann::json& fields) override;

protected:
    void ShowFrame(const std::shared_ptr<engine::Texture2D>& frame) override;

private:
    engine::Handle<engine::Graphic> target_;
    std::shared_ptr<engine::Material> material_;
};

// Registers the component types by name (the movie-material one too).
void RegisterMovieComponents();

}  // namespace middleware::media
