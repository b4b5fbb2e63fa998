#include "host/shell/physics2d/Physics2DMgr.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "host/shell/physics2d/Physics2DTexts.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics2D.h"

namespace {

// Items are called even after their component was destroyed, as long as they were listed: the
// body they recorded may still be there.
Physics2DItem& ItemOf(const engine::Handle<Physics2DItem>& item) {
    if (item.raw() == nullptr) {
        throw engine::NullReferenceError(physics2d_texts::kNoItem);
    }
    return *item.raw();
}

}  // namespace

void Physics2DMgr::Awake() {
    if (_inst != nullptr) {
        engine::Log::Warning(physics2d_texts::kSingleton);
        return;
    }
    _inst = this;
}

void Physics2DMgr::OnDestroy() {
    if (_inst == this) {
        _inst = nullptr;
    }
}

void Physics2DMgr::AddSimulateItem(Physics2DItem* item) {
    _items.push_back(engine::HandleOf(item));
}

void Physics2DMgr::RemoveSimulateItem(Physics2DItem* item) {
    auto it = std::find_if(_items.begin(), _items.end(),
                           [item](const auto& listed) { return listed.raw() == item; });
    if (it != _items.end()) {
        _items.erase(it);
    }
}

// The normal path restores the items listed at its end (an item added meanwhile is restored
// from its earlier records or fails; a removed one is left out). On any failure, from the
// recording, the actions, a step or that restore, every item recorded in this call is restored
// again in recording order, each on its own (a failing restore is logged and the others go on),
// the world goes back to fixed-update stepping, and the first failure is thrown on.
void Physics2DMgr::DoPrediction(float duration, int times, const Physics2DAction& preOrder,
                                const Physics2DAction& callback) {
    engine::Physics2D::set_simulationMode(engine::SimulationMode2D::Script);
    std::vector<engine::Handle<Physics2DItem>> recorded;
    std::exception_ptr failure;
    try {
        for (size_t i = _items.size(); i-- > 0;) {
            const engine::Handle<Physics2DItem> item = _items[i];
            ItemOf(item).RecordState();
            recorded.push_back(item);
        }
        preOrder.Invoke();
        for (int step = 0; step < times; ++step) {
            Physics2DUpdate(duration);
            callback.Invoke();
        }
        for (size_t i = _items.size(); i-- > 0;) {
            const engine::Handle<Physics2DItem> item = _items[i];
            ItemOf(item).ResumeState();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        for (const auto& item : recorded) {
            try {
                ItemOf(item).ResumeState();
            } catch (const std::exception& error) {
                engine::Log::Exception(error);
            } catch (...) {
                engine::Log::Exception("Physics2DMgr: a restore failed with an unknown exception");
            }
        }
    }
    engine::Physics2D::set_simulationMode(engine::SimulationMode2D::FixedUpdate);
    if (failure) {
        std::rethrow_exception(failure);
    }
}

engine::Vector2 Physics2DMgr::SimplePosPrediction(const engine::Vector2& initPos,
                                                  const engine::Vector2& v0,
                                                  float elapseTime) const {
    const engine::Vector2 gravity = engine::Physics2D::gravity();
    return initPos + v0 * elapseTime + 0.5f * gravity * elapseTime * elapseTime;
}

void Physics2DMgr::Physics2DUpdate(float duration) {
    if (std::isinf(duration) && duration > 0.0f) {
        throw engine::ArgumentError(physics2d_texts::kDurationNotFinite);
    }
    // The fixed step is read anew each time: a contact handler may change it.
    while (duration >= engine::Time::fixedDeltaTime()) {
        if (!(duration - engine::Time::fixedDeltaTime() < duration)) {
            throw engine::ArgumentError(physics2d_texts::kDurationTooLarge);
        }
        engine::Physics2D::Simulate(engine::Time::fixedDeltaTime());
        duration -= engine::Time::fixedDeltaTime();
    }
}
