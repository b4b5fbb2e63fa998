// The start-up update's failure kinds reach a script function as enum objects of their values.
#include <gtest/gtest.h>

#include "host/patch/groups/Carvosk.h"
#include "tests/callbacks/CallbackFixture.h"

namespace {

using callbacks::System_Action_DramSel_CarvoskRuntime_Carvosk_CHECK_UPDATE_ERROR;
using DramSel::CarvoskRuntime::Carvosk;

// A script function is wrapped in a delegate of the error-callback type, native enum values are
// sent through it, and the script then inspects the objects it stored.
class CheckUpdateErrorCallbackTest : public CallbackFixture {};

TEST_F(CheckUpdateErrorCallbackTest, TheAdapterHandsTheKindAsAnEnumObject) {
    static_assert(static_cast<int>(Carvosk::CHECK_UPDATE_ERROR::FETCH_VER_FAILED) == 0);
    static_assert(static_cast<int>(Carvosk::CHECK_UPDATE_ERROR::NEED_DOWNLOAD_NEWER_PACKAGE) == 3);
    Run("seen = {}; fn = function(e) seen[#seen + 1] = e end");
    auto report = DelegateFactoryBase::CreateDelegate<
        System_Action_DramSel_CarvoskRuntime_Carvosk_CHECK_UPDATE_ERROR>(Function("fn"));
    // Two equal kinds and then a different one let the script check both the conversion, 4 for the
    // first and 2 for the third, and the identity of equal values.
    report(Carvosk::CHECK_UPDATE_ERROR::DOWNLOAD_FAILED);
    report(Carvosk::CHECK_UPDATE_ERROR::DOWNLOAD_FAILED);
    report(Carvosk::CHECK_UPDATE_ERROR::HASH_CHECK_FAILED);
    Run("assert(#seen == 3)");
    Run("assert(type(seen[1]) == 'userdata', type(seen[1]))");
    Run("assert(seen[1]:ToInt() == 4 and seen[3]:ToInt() == 2)");
    Run("assert(rawequal(seen[1], seen[2]), 'one object per value')");
}

}  // namespace
