/*
 * Ties a prediction item's lifetime to the manager's list: Start adds it, OnDestroy removes it.
 */
#include "host/shell/physics2d/AutoRegisterPhysics2DItem.h"

#include "host/shell/physics2d/Physics2DMgr.h"
#include "host/shell/physics2d/Physics2DTexts.h"
#include "platform/core/Errors.h"

void AutoRegisterPhysics2DItem::Start() {
    // The base looks up the body and transform first, so the item can be recorded as soon as it is
    // listed.
    Physics2DItem::Start();
    Physics2DMgr* manager = Physics2DMgr::Inst();
    if (manager == nullptr) {
        throw engine::NullReferenceError(physics2d_texts::kNoManager);
    }
    manager->AddSimulateItem(this);
}

void AutoRegisterPhysics2DItem::OnDestroy() {
    Physics2DItem::OnDestroy();
    // A manager destroyed first took its list with it.
    if (Physics2DMgr* manager = Physics2DMgr::Inst()) {
        manager->RemoveSimulateItem(this);
    }
}
