// Movies stored in text assets: MovieEffect plays one on its renderer with the bytes pinned in
// place, MovieEffectUI into an interface graphic from an unmanaged copy of the bytes (adding an
// image graphic when the object has none). Both hold the bytes from start to destruction, since
// the player reads them while it plays.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/assets/TextAsset.h"
#include "platform/middleware/media/MovieController.h"

class MovieEffect : public middleware::media::MovieController {
public:
    static constexpr const char* kTypeName = "MovieEffect";

    engine::Handle<engine::TextAsset> movie;

    void Start() override;
    void OnDestroy() override;
    // Base fields and movie ({"instanceID": <id>} of a text asset, or an asset reference).
    void LoadFields(const nlohmann::json& fields) override;

    uint64_t pinHandle() const { return mHandle; }

private:
    std::shared_ptr<const std::vector<uint8_t>> mBytes;
    uint64_t mHandle = 0;
};

class MovieEffectUI : public middleware::media::MovieControllerUI {
public:
    static constexpr const char* kTypeName = "MovieEffectUI";

    engine::Handle<engine::TextAsset> movie;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void LoadFields(const nlohmann::json& fields) override;

    const void* unmanagedCopy() const { return mPtr; }

private:
    void PrepareGraphic();

    std::shared_ptr<const std::vector<uint8_t>> mBytes;
    void* mPtr = nullptr;
};
