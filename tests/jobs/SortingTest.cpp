// Both quicksorts against std::sort on random, sorted, reverse-sorted and all-equal input; the
// managed-array sort's insertion cut-off and median of three; the container sort's level limit
// on sorted input; the sort jobs and their ranges; linear search of pinned lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "host/render/ContainerSort.h"
#include "host/render/NativeStack.h"
#include "host/render/PinnedExtension.h"
#include "host/render/PinnedList.h"
#include "host/render/Sorting.h"
#include "platform/core/Errors.h"
#include "platform/jobs/JobSystem.h"
#include "tests/jobs/LeakCheck.h"

namespace KVRS::Rendering {

// Reaches the private partition steps of Sorting.
struct SortingProbe {
    // Access to a private member requires friendship, which is tied to this exact type. The struct
    // therefore stays outside the unnamed namespace below, where it would be a different type.
    template <class T, class Compare>
    static T Median3Pivot(const engine::ManagedArray<T>& data, int32_t start, int32_t pivot,
                          int32_t end, Compare compare) {
        return Sorting::Median3Pivot(data, start, pivot, end, compare);
    }
};

namespace {

using engine::Allocator;
using engine::ManagedArray;
using engine::NativeArray;

// Compares instead of subtracting, because a - b can overflow for values far apart, such as the
// smallest int32_t and 1.
int32_t Ascending(const int32_t& a, const int32_t& b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

enum class Input { Random, Sorted, Reversed, AllEqual };

std::vector<int32_t> MakeInput(Input kind, int32_t n) {
    std::vector<int32_t> values(static_cast<size_t>(n));
    // The fixed seed gives the same sequence on each call, so a failure can be repeated. With 5000
    // values below 1000, the random input also contains many duplicates.
    std::mt19937 random(1234);
    for (int32_t i = 0; i < n; ++i) {
        switch (kind) {
            case Input::Random:
                values[i] = static_cast<int32_t>(random() % 1000);
                break;
            case Input::Sorted:
                values[i] = i;
                break;
            case Input::Reversed:
                values[i] = n - i;
                break;
            case Input::AllEqual:
                values[i] = 7;
                break;
        }
    }
    return values;
}

std::string InputName(const ::testing::TestParamInfo<std::pair<Input, int32_t>>& info) {
    // Indexed by the enum value, so the order has to follow Input. The pair {Random, 9} becomes
    // "Random9".
    static const char* names[] = {"Random", "Sorted", "Reversed", "AllEqual"};
    return std::string(names[static_cast<int>(info.param.first)]) +
           std::to_string(info.param.second);
}

class BothSorts : public engine::testing::LeakCheckedTestWithParam<std::pair<Input, int32_t>> {};

TEST_P(BothSorts, AgreeWithStdSort) {
    const auto [kind, n] = GetParam();
    std::vector<int32_t> expected = MakeInput(kind, n);
    ManagedArray<int32_t> managed(n);
    std::copy(expected.begin(), expected.end(), managed.data());
    // Copied before expected is sorted, so both sorts start from the same unsorted input.
    std::vector<int32_t> container = expected;
    std::sort(expected.begin(), expected.end());

    Sorting::QuickSort(managed, Ascending);
    PinnedExtension::QuickSort(SortContainer<int32_t>(container.data(), n));
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), managed.data()));
    EXPECT_EQ(container, expected);
}

// Length 9 is the shortest that the managed-array sort partitions, since 8 elements still go to
// insertion sort. The pairs must differ, because the test names are built from them alone.
INSTANTIATE_TEST_SUITE_P(
    Inputs, BothSorts,
    ::testing::Values(std::pair{Input::Random, 5000}, std::pair{Input::Random, 9},
                      std::pair{Input::Sorted, 5000}, std::pair{Input::Reversed, 5000},
                      std::pair{Input::AllEqual, 5000}, std::pair{Input::Random, 2}),
    InputName);

class LongSortedInput : public engine::testing::LeakCheckedTestWithParam<Input> {};

TEST_P(LongSortedInput, ReachesTheLevelLimitAndStaysWithinIt) {
    const int32_t n = 100000;
    std::vector<int32_t> values = MakeInput(GetParam(), n);
    std::vector<int32_t> expected = values;
    std::sort(expected.begin(), expected.end());
    // The statistics are shared by all container sorts, so figures from earlier tests have to be
    // cleared before the sort that is measured.
    ContainerSortStats().Reset();
    PinnedExtension::QuickSort(SortContainer<int32_t>(values.data(), n));
    // Checked before the possible skip, so the sorted result is verified in builds without
    // container safety too.
    EXPECT_EQ(values, expected);
    if (!engine::kContainerSafety) {
        GTEST_SKIP() << "the sort statistics are kept only with container safety";
    }
    const ContainerSortStatistics stats = ContainerSortStats();
    // The limit for 100000 elements is 64 + 8 = 72 levels. Sorted and reversed input must reach it
    // at least once, yet the recorded depth may not exceed 72 for either of them or for random
    // input.
    EXPECT_EQ(stats.levelLimit, 4 * 16 + 8);
    if (GetParam() == Input::Random) {
        EXPECT_EQ(stats.limitHits, 0) << "random input stays clear of the limit";
    } else {
        EXPECT_GE(stats.limitHits, 1);
    }
    EXPECT_LE(stats.maxDepth, stats.levelLimit);
}

INSTANTIATE_TEST_SUITE_P(Inputs, LongSortedInput,
                         ::testing::Values(Input::Sorted, Input::Reversed, Input::Random),
                         [](const ::testing::TestParamInfo<Input>& info) {
                             // Builds the parameter info that InputName expects from a pair and an
                             // index, which gives names such as "Sorted100000".
                             return InputName({{info.param, 100000}, info.index});
                         });

using SortingTest = engine::testing::LeakCheckedTest;

TEST_F(SortingTest, ShortRangesNeedNoComparisonOrOnlyInsertionOnes) {
    int32_t calls = 0;
    const auto counting = [&](const int32_t& a, const int32_t& b) {
        ++calls;
        return Ascending(a, b);
    };
    Sorting::QuickSort(ManagedArray<int32_t>(0), counting);
    Sorting::QuickSort(ManagedArray<int32_t>::From({4}), counting);
    EXPECT_EQ(calls, 0);
    // A default-constructed managed array is a null reference, unlike the array of length 0 above,
    // which sorts without any comparison.
    EXPECT_THROW(Sorting::QuickSort(ManagedArray<int32_t>(), counting), engine::NullReferenceError);

    std::vector<std::pair<int32_t, int32_t>> seen;
    const auto recording = [&](const int32_t& a, const int32_t& b) {
        seen.emplace_back(a, b);
        return Ascending(a, b);
    };
    ManagedArray<int32_t> eight = ManagedArray<int32_t>::From({10, 11, 12, 13, 14, 15, 16, 17});
    Sorting::QuickSort(eight, recording);
    EXPECT_EQ(seen.size(), 7u) << "sorted input: one insertion comparison per element";
    // Insertion passes the element to place first and its left neighbour second. In sorted input
    // each of the 7 elements after the first stops at that one comparison.
    EXPECT_EQ(seen.front(), std::pair(11, 10));

    seen.clear();
    // Nine elements are one too many for the insertion sort, so the sort starts with a median of
    // three: 30 at the start, 20 in the middle, 10 at the end.
    ManagedArray<int32_t> nine = ManagedArray<int32_t>::From({30, 1, 2, 3, 20, 5, 6, 7, 10});
    Sorting::QuickSort(nine, recording);
    ASSERT_GE(seen.size(), 3u);
    // Median of three over elements 0, 4 and 8: (end, start), (pivot, start), (end, pivot).
    EXPECT_EQ(seen[0], std::pair(10, 30));
    // The first comparison found 10 below 30 and swapped them, so the start now holds 10 and the
    // end 30. The 20 is already in the middle, and the remaining two comparisons move nothing.
    EXPECT_EQ(seen[1], std::pair(20, 10));
    EXPECT_EQ(seen[2], std::pair(30, 20));
    EXPECT_TRUE(std::is_sorted(nine.data(), nine.data() + 9));
}

TEST_F(SortingTest, InsertionSortTouchesOnlyItsRangeAndMedianOrdersThree) {
    ManagedArray<int32_t> data = ManagedArray<int32_t>::From({9, 8, 3, 2, 1, 0});
    // Both bounds are inclusive: elements 2 to 4 are sorted, and the larger 9 and 8 before them
    // and the 0 after them stay put.
    Sorting::InsertionSort(data, 2, 4, Ascending);
    EXPECT_TRUE(
        std::equal(data.data(), data.data() + 6, std::vector<int32_t>{9, 8, 1, 2, 3, 0}.begin()));
    // The end bound is inclusive here too, so 6 lies one past the last index, 5.
    EXPECT_THROW(Sorting::QuickSort(data, 0, 6, Ascending), engine::IndexOutOfRangeError);

    ManagedArray<int32_t> three = ManagedArray<int32_t>::From({3, 1, 2});
    // 3, 1, 2 becomes 2, 1, 3 after the end and start are compared, then 1, 2, 3 after the pivot
    // and start. The call returns the median and leaves it in the pivot slot.
    EXPECT_EQ(SortingProbe::Median3Pivot(three, 0, 1, 2, Ascending), 2);
    EXPECT_EQ(three[0], 1);
    EXPECT_EQ(three[1], 2);
    EXPECT_EQ(three[2], 3);
}

// Cells that sort by their level alone; the tag tells equal cells apart.
struct Cell {
    int32_t level;
    int32_t tag;
    // Plain subtraction is enough because the levels used here are only 1 and 2.
    int32_t CompareTo(const Cell& other) const { return level - other.level; }
};

TEST_F(SortingTest, EqualElementsEndAsAPermutation) {
    std::vector<Cell> cells;
    for (int32_t i = 0; i < 300; ++i) {
        // Every third cell gets level 1, which makes 100 of the 300, so the sorted result changes
        // level at index 100.
        cells.push_back({i % 3 == 0 ? 1 : 2, i});
    }
    PinnedExtension::QuickSort(SortContainer<Cell>(cells.data(), 300));
    std::vector<int32_t> tags;
    for (size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i].level, i < 100 ? 1 : 2);
        tags.push_back(cells[i].tag);
    }
    // The order among equal cells is not fixed, so the tags are sorted first. Matching 0 to 299
    // then shows that no cell was lost or doubled.
    std::sort(tags.begin(), tags.end());
    for (int32_t i = 0; i < 300; ++i) {
        EXPECT_EQ(tags[i], i);
    }
}

TEST_F(SortingTest, SortJobsSortTheirContainerOrTheGivenRange) {
    std::vector<int32_t> values = {5, 4, 3, 2, 1, -1, -2};
    QuickSortJob<int32_t> whole =
        PinnedExtension::SortJob(SortContainer<int32_t>(values.data(), 5));
    engine::JobSystem::Run(whole);
    EXPECT_EQ(values, (std::vector<int32_t>{1, 2, 3, 4, 5, -1, -2})) << "nothing beyond length 5";
    // A container of one element, values[5]. The smaller -2 right after it would move forward if
    // the job read past its length.
    QuickSortJob<int32_t> single{SortContainer<int32_t>(values.data() + 5, 1)};
    engine::JobSystem::Run(single);
    EXPECT_EQ(values[5], -1);

    // The input is taken by value and the job sorts that local copy through its pointer, so the
    // same vector is returned after Complete().
    const auto runWithRange = [](std::vector<int32_t> input, std::vector<int32_t> range) {
        NativeArray<int32_t> bounds(static_cast<int32_t>(range.size()), Allocator::TempJob);
        std::copy(range.begin(), range.end(), bounds.GetUnsafePtr());
        QuickSortWithRangeJob<int32_t> job = PinnedExtension::SortJob(
            SortContainer<int32_t>(input.data(), static_cast<int32_t>(input.size())), bounds);
        engine::JobSystem::SetInlineMode(true);
        engine::JobSystem::Schedule(job).Complete();
        // Inline mode is a setting of the whole job system, so it is switched off again for the
        // code that follows.
        engine::JobSystem::SetInlineMode(false);
        bounds.Dispose();
        return input;
    };
    const std::vector<int32_t> input = {9, 8, 7, 6, 5, 4, 3};
    // Two bounds are a first and a last index, both inclusive: elements 2 to 5, which are 7, 6, 5,
    // 4, become 4, 5, 6, 7.
    EXPECT_EQ(runWithRange(input, {2, 5}), (std::vector<int32_t>{9, 8, 4, 5, 6, 7, 3}));
    // A single bound is a count instead: 3 sorts elements 0 to 2 and leaves element 3 alone. An
    // empty range sorts nothing.
    EXPECT_EQ(runWithRange(input, {3}), (std::vector<int32_t>{7, 8, 9, 6, 5, 4, 3}));
    EXPECT_EQ(runWithRange(input, {}), input);
}

TEST_F(SortingTest, StackSortJobReadsTheCountWhenItRuns) {
    NativeStack<int32_t> stack(8, Allocator::TempJob, engine::MemoryOptions::ClearMemory);
    stack.Push(4);
    stack.Push(3);
    // The stack holds two elements when the job is made and four when it runs. All four must end
    // up sorted, so the count cannot be fixed at this point.
    QuickSortWithRangeJob<int32_t> job = PinnedExtension::SortJob(stack);
    stack.Push(2);
    stack.Push(1);
    // The value is smaller than all the pushed ones, so it would move to the front if the sort
    // went past the count.
    stack.buffer[4] = -5;  // a slot above the count
    engine::JobSystem::Run(job);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(stack.buffer[i], i + 1);
    }
    EXPECT_EQ(stack.buffer[4], -5);
    stack.Dispose();
}

TEST_F(SortingTest, IndexOfSearchesTheUsedElements) {
    PinnedList<int32_t> list(4);
    for (int32_t v : {5, 7, 7}) {
        list.AddNoResize(v);
    }
    *list.AddressOf(3) = 9;  // a slot beyond the length
    // Of the two equal elements, the first one's index is returned.
    EXPECT_EQ(PinnedExtension::IndexOf(list, 7), 1);
    // The 9 sits in slot 3, but the length is 3, so the search ends at slot 2.
    EXPECT_EQ(PinnedExtension::IndexOf(list, 9), -1);
    EXPECT_TRUE(PinnedExtension::Contains(list, 5));
    EXPECT_FALSE(PinnedExtension::Contains(list, 9));

    NativeArray<int32_t> native(3, Allocator::Temp);
    EXPECT_EQ(PinnedExtension::AsSortContainer(native).length(), 3);
    native.Dispose();
    list.Dispose();
}

}  // namespace
}  // namespace KVRS::Rendering
