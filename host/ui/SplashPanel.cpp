/*
 * Plays one picture's fade as a ping-pong tween on the picture's own object and reports the end
 * through a stored callback. Splash trims the list and starts ShowItem, whose tween drives the
 * alpha of the images under the item and whose completion leads to Finish. Update turns a release
 * into a cancel of that tween, so items and curIndex must keep naming the object being faded.
 */
#include "host/ui/SplashPanel.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/assets/ObjectTreeReader.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/device/Input.h"
#include "platform/middleware/tween/Tween.h"
#include "platform/ui/EventData.h"
#include "platform/ui/Image.h"

namespace {

using engine::Handle;
using engine::Image;
using engine::SceneObject;
using middleware::tween::Ease;
using middleware::tween::Tween;
using middleware::tween::TweenDescriptor;

// True in a frame where button 0 goes up or a touch has phase Ended; other touch phases do not
// count.
bool PointerReleased() {
    if (engine::Input::GetMouseButtonUp(0)) {
        return true;
    }
    for (const engine::Touch& touch : engine::Input::touches()) {
        if (touch.phase == engine::TouchPhase::Ended) {
            return true;
        }
    }
    return false;
}

void SetAlpha(const std::vector<Handle<Image>>& images, float alpha) {
    for (const auto& image : images) {
        // Images destroyed since the list was made are skipped, so the fade goes on with those
        // left.
        if (Image* picture = image.get()) {
            engine::Color color = picture->color();
            color.a = alpha;
            picture->set_color(color);
        }
    }
}

}  // namespace

void SplashPanel::Register() {
    engine::ComponentRegistry::Register<SplashPanel>(kTypeName);
}

void SplashPanel::Splash(engine::Callback<void()> done) {
    if (items.size() > 1) {
        items.resize(1);  // further configured pictures are never shown
    }
    // Stored before the early exit below, because Finish takes the callback from the member.
    callback = std::move(done);
    if (items.empty() || !items.front().alive()) {
        items.clear();
        Finish();
        return;
    }
    ShowItem(0);
}

// The index must be below items.size(), since items[at] is not range-checked; for index 0 the
// hiding loop does nothing.
void SplashPanel::ShowItem(int32_t index) {
    const auto at = static_cast<size_t>(index);
    for (size_t i = 0; i < at && i < items.size(); ++i) {
        if (SceneObject* earlier = items[i].get()) {
            earlier->SetActive(false);
        }
    }
    curIndex = index;
    SceneObject* item = items[at].get();
    if (item == nullptr) {
        Finish();  // the picture was destroyed: nothing to wait for
        return;
    }
    item->SetActive(true);
    // Handles rather than raw pointers: the list is copied into the tween's update, and an image
    // may be destroyed while the tween runs.
    std::vector<Handle<Image>> images;
    for (Image* image : item->GetComponentsInChildren<Image>()) {
        images.emplace_back(std::static_pointer_cast<Image>(image->shared_from_this()));
    }
    // Cleared at once, so the picture is not seen at its stored alpha before the first tween step.
    SetAlpha(images, 0.0f);
    // With the single item Splash keeps, at is 0 and 0 + 1 >= 1, so the completion goes straight
    // to Finish.
    const bool last = at + 1 >= items.size();
    // The completion may outlive this component's frame; the handle keeps it addressable.
    Handle<SplashPanel> self(std::static_pointer_cast<SplashPanel>(shared_from_this()));
    // With an interval of 1.0, alpha climbs to 1 in the first second and is back at 0 after the
    // next.
    Tween::Value(*item, 0.0f, 1.0f, interval)
        ->SetLoopPingPong(1)
        .SetEase(Ease::OutQuad)
        .SetDelay(0.0f)
        .SetOnUpdate(TweenDescriptor::UpdateCallback::FromFunctor(
            [images](float value) { SetAlpha(images, value); }, this))
        .SetOnComplete(TweenDescriptor::CompleteCallback::FromFunctor(
            [self, index, last] {
                if (last) {
                    self->Finish();
                } else if (self.alive()) {
                    self->ShowItem(index + 1);
                }
            },
            this));
}

void SplashPanel::Finish() {
    // The callback leaves the member before it runs, so a second Finish finds none, and a callback
    // that starts another splash does not get its new one wiped.
    auto done = std::move(callback);
    callback = engine::Callback<void()>();
    if (done) {
        done.Invoke();
    }
}

void SplashPanel::Update() {
    if (items.empty() || !PointerReleased()) {
        return;
    }
    // An index past the kept items (none left) has nothing to skip.
    if (curIndex < 0 || static_cast<size_t>(curIndex) >= items.size()) {
        return;
    }
    if (SceneObject* item = items[static_cast<size_t>(curIndex)].get()) {
        // The tween was started on this object, so the object identifies it; true makes the
        // cancelled tween run its completion, which is how a skip reaches Finish.
        Tween::Cancel(*item, true);
    }
}

void SplashPanel::OnDestroy() {
    items.clear();
}

void SplashPanel::LoadFields(const nlohmann::json& fields) {
    if (!fields.is_object()) {
        if (fields.is_null()) {
            return;
        }
        throw engine::ArgumentError("SplashPanel fields must be a JSON object");
    }
    if (auto it = fields.find("items"); it != fields.end()) {
        if (!it->is_array()) {
            throw engine::ArgumentError("field \"items\" must be an array of references");
        }
        // Filled aside and moved in after the loop, so a bad entry leaves the present items
        // untouched.
        std::vector<Handle<SceneObject>> loaded;
        for (const auto& entry : *it) {
            if (!entry.is_object() || !entry.contains("instanceID")) {
                throw engine::ArgumentError("field \"items\" must be an array of references");
            }
            SceneObject* object = engine::ReferencedObject<SceneObject>(entry);
            // An unresolved reference keeps its place as an empty handle; in first place it makes
            // Splash finish at once.
            loaded.push_back(object ? engine::HandleOf(object) : Handle<SceneObject>());
        }
        items = std::move(loaded);
    }
    if (auto it = fields.find("interval"); it != fields.end()) {
        // The type test comes first, because get<double>() on a non-number would throw the JSON
        // library's own error. Zero is accepted.
        if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0.0 ||
            it->get<double>() > 1e6) {
            throw engine::ArgumentError("field \"interval\" must be a number of seconds");
        }
        interval = static_cast<float>(it->get<double>());
    }
}

nlohmann::json SplashPanel::SaveFields() const {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& item : items) {
        if (item.alive()) {
            list.push_back({{"instanceID", item->GetInstanceID()}});
        }
    }
    return {{"items", list}, {"interval", interval}};
}
