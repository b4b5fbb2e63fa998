// Fixtures that prove a test gave back every native block and every pin it took.
#pragma once

#include <gtest/gtest.h>

#include "platform/jobs/ContainerSafety.h"
#include "platform/jobs/NativeMemory.h"
#include "platform/jobs/PinTable.h"

namespace engine::testing {

inline void ExpectNothingHeld() {
    EXPECT_EQ(NativeMemory::LiveBlocks(), 0) << "native blocks were not freed";
    EXPECT_EQ(PinTable::Count(), 0) << "pins were not released";
}

class LeakCheckedTest : public ::testing::Test {
protected:
    void TearDown() override { ExpectNothingHeld(); }
};

template <class P>
class LeakCheckedTestWithParam : public ::testing::TestWithParam<P> {
protected:
    void TearDown() override { ExpectNothingHeld(); }
};

// Skips a test of the container-safety checks in builds that have them switched off.
#define SKIP_WITHOUT_CONTAINER_SAFETY()                                      \
    do {                                                                     \
        if (!::engine::kContainerSafety) {                                   \
            GTEST_SKIP() << "container safety checks are off in this build"; \
        }                                                                    \
    } while (false)

}  // namespace engine::testing
