/*
 * Feeds movie bytes held in a text asset to a movie player. In both classes Start hands the data
 * over before the base Start runs, and OnDestroy lets the base shut down before the memory is
 * given up. The two differ in what the player reads: the asset's own pinned bytes, or a separate
 * native copy.
 */
#include "host/present/movie/MovieEffect.h"

#include <cstring>

#include "platform/assets/ObjectTreeReader.h"
#include "platform/core/Errors.h"
#include "platform/core/SceneObject.h"
#include "platform/jobs/NativeMemory.h"
#include "platform/jobs/PinTable.h"
#include "platform/ui/Image.h"

namespace {

// The text asset's bytes, kept alive through the asset that holds them.
std::shared_ptr<const std::vector<uint8_t>> BytesOf(
    const engine::Handle<engine::TextAsset>& asset) {
    if (!asset.get()) {
        return nullptr;
    }
    // This pointer shares ownership of the asset but points at its byte vector, so holding the
    // bytes holds the whole asset.
    return std::shared_ptr<const std::vector<uint8_t>>(asset.shared(), &asset->bytes());
}

// An absent or null field leaves the current movie as it is.
void ReadMovieField(const nlohmann::json& fields, engine::Handle<engine::TextAsset>& movie) {
    if (auto it = fields.find("movie"); it != fields.end() && !it->is_null()) {
        auto* asset = engine::ReferencedObject<engine::TextAsset>(*it);
        if (!asset) {
            throw engine::ArgumentError("movie must name a text asset");
        }
        movie = engine::HandleOf(asset);
    }
}

}  // namespace

void MovieEffect::Start() {
    if (movie.get()) {
        mBytes = BytesOf(movie);
        mHandle = engine::PinTable::Pin(mBytes);
        if (auto* p = player()) {
            p->SetData(mBytes->data(), mBytes->size());
        }
    }
    MovieController::Start();
}

void MovieEffect::OnDestroy() {
    MovieController::OnDestroy();
    // Zero stands for no pin, as when Start found no movie.
    if (mHandle != 0) {
        engine::PinTable::Release(mHandle);
        mHandle = 0;
    }
    mBytes.reset();
}

void MovieEffect::LoadFields(const nlohmann::json& fields) {
    MovieController::LoadFields(fields);
    ReadMovieField(fields, movie);
}

void MovieEffectUI::Awake() {
    // Runs before the base Awake so that the graphic is already in place for it.
    PrepareGraphic();
    MovieControllerUI::Awake();
}

void MovieEffectUI::PrepareGraphic() {
    if (target() || GetComponent<engine::Image>()) {
        return;
    }
    engine::Image* image = sceneObject()->AddComponent<engine::Image>();
    set_target(engine::HandleOf<engine::Graphic>(image));
}

void MovieEffectUI::Start() {
    if (movie.get()) {
        mBytes = BytesOf(movie);
        const auto size = static_cast<int64_t>(mBytes->size());
        mPtr = engine::NativeMemory::Allocate(size, 16, engine::Allocator::Persistent);
        // An empty asset skips the copy, since memcpy requires valid pointers even for zero bytes.
        if (size > 0) {
            std::memcpy(mPtr, mBytes->data(), mBytes->size());
        }
        if (auto* p = player()) {
            p->SetData(static_cast<const uint8_t*>(mPtr), mBytes->size());
        }
    }
    MovieControllerUI::Start();
}

void MovieEffectUI::OnDestroy() {
    MovieControllerUI::OnDestroy();
    if (mPtr != nullptr) {
        // The allocator must be the one Start allocated with.
        engine::NativeMemory::Free(mPtr, engine::Allocator::Persistent);
        mPtr = nullptr;
    }
    mBytes.reset();
}

void MovieEffectUI::LoadFields(const nlohmann::json& fields) {
    MovieControllerUI::LoadFields(fields);
    ReadMovieField(fields, movie);
}
