// The two alternating send lists: frames queued during a send leave together, in order, in the
// next swap, and refer to the callers' arrays without copying them.
#include <gtest/gtest.h>

#include "host/net/SendWindow.h"

namespace {

SendSegment Bytes(std::initializer_list<std::uint8_t> bytes) {
    return std::make_shared<const std::vector<std::uint8_t>>(bytes);
}

TEST(SendWindow, SwapsBetweenTwoListsAndEmptiesTheSentOne) {
    SendWindow window;
    SendContext context;
    window.initBuffer(context);
    EXPECT_FALSE(window.hasDataToSend());

    const SendSegment first = Bytes({1});
    window.addToBuffer(first);
    EXPECT_TRUE(window.hasDataToSend());
    window.swapBuffer(context);
    EXPECT_FALSE(window.hasDataToSend());
    ASSERT_EQ(context.bufferList->size(), 1u);
    EXPECT_EQ((*context.bufferList)[0].get(), first.get());  // the caller's array, not a copy
    const SendSegmentList* sending = context.bufferList;

    // Queued while the first list is out: both collect in the other list, in order.
    const SendSegment second = Bytes({2}), third = Bytes({3, 3});
    window.addToBuffer(second);
    window.addToBuffer(third);
    EXPECT_EQ(sending->size(), 1u);
    window.swapBuffer(context);
    EXPECT_NE(context.bufferList, sending);
    ASSERT_EQ(context.bufferList->size(), 2u);
    EXPECT_EQ((*context.bufferList)[0].get(), second.get());
    EXPECT_EQ((*context.bufferList)[1].get(), third.get());
    // The list that now collects is the one sent first, emptied by the swap.
    EXPECT_TRUE(sending->empty());
    EXPECT_FALSE(window.hasDataToSend());
}

}  // namespace
