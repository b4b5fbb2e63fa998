// The version manager of the start scene. So far Init continues at once (no version query, no
// bundle update, no manifest check) and BackPress only counts; both come with the version-check
// work.
#pragma once

#include "platform/core/Callback.h"
#include "platform/core/Component.h"

class VersionMgr : public engine::Component {
public:
    static constexpr const char* kTypeName = "VersionMgr";

    static VersionMgr* Inst() { return _inst; }

    void Awake() override;
    void OnDestroy() override;

    void Init(engine::Callback<void()> next);
    // Closes the update screen's dialog when it shows; there is no update screen yet.
    void BackPress();
    int backPressCount() const { return back_press_count_; }

private:
    int back_press_count_ = 0;
    static inline VersionMgr* _inst = nullptr;
};
