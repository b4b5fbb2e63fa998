// The widget library's containers: the list's growth, insertion, removal and storage hand-out,
// its sort against std::stable_sort, its index and enumeration failures and its two equalities;
// the pool's counts and double-release check; the list pool's emptied lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "host/ui/BetterList.h"
#include "host/ui/ListPool.h"
#include "host/ui/Pool.h"
#include "host/ui/WidgetTexts.h"
#include "platform/core/Errors.h"

namespace {

using Quillet::UGUI::Collections::ListPool;
using Quillet::UGUI::Collections::Pool;

TEST(BetterListTest, CapacityDoublesFrom32) {
    BetterList<int> list;
    // Storage is not allocated until the first element arrives.
    EXPECT_EQ(list.buffer, nullptr);
    const struct {
        // The total number of elements reached at this step, not the number added by it.
        int adds;
        int capacity;
    } steps[] = {{1, 32}, {32, 32}, {33, 64}, {64, 64}, {65, 128}};
    int added = 0;
    for (const auto& step : steps) {
        while (added < step.adds) {
            // Each value equals its index, so the loop at the end can tell whether the copies from
            // 32 to 64 and from 64 to 128 slots kept every element in place.
            list.Add(added++);
        }
        EXPECT_EQ(list.capacity(), step.capacity) << step.adds;
        EXPECT_EQ(list.size, step.adds);
    }
    for (int i = 0; i < added; ++i) {
        ASSERT_EQ(list[i], i);
    }
}

TEST(BetterListTest, InsertInsideShiftsAndElsewhereAppendsAfterGrowingAFullList) {
    BetterList<int> list;
    // The list runs through [1], [1, 3], [1, 2, 3] and [0, 1, 2, 3]; then -1 and 99, both outside,
    // append 4 and 5.
    list.Insert(-1, 1);  // no storage yet: grows, then appends
    list.Insert(1, 3);   // at size: appends
    list.Insert(1, 2);   // inside: shifts
    list.Insert(0, 0);
    list.Insert(-1, 4);
    list.Insert(99, 5);
    EXPECT_EQ(*list.ToArray(), (std::vector<int>{0, 1, 2, 3, 4, 5}));

    BetterList<int> full;
    for (int i = 0; i < 32; ++i) {
        full.Add(i);
    }
    full.Insert(32, 32);  // appends, but grows first
    EXPECT_EQ(full.capacity(), 64);
    BetterList<int> fullInside;
    for (int i = 0; i < 32; ++i) {
        fullInside.Add(i);
    }
    // Growth and shift happen together here: the old last element, 31, must end up in slot 32,
    // which exists only in the new storage.
    fullInside.Insert(0, -1);
    EXPECT_EQ(fullInside.capacity(), 64);
    EXPECT_EQ(fullInside[0], -1);
    EXPECT_EQ(fullInside[32], 31);
    EXPECT_EQ(fullInside.size, 33);
}

TEST(BetterListTest, RemovePopTrimClearAndRelease) {
    BetterList<std::string> list;
    // An empty list, even one without storage, pops a default value instead of raising.
    EXPECT_EQ(list.Pop(), "");
    EXPECT_FALSE(list.Remove("a"));
    EXPECT_EQ(list.IndexOf("a"), -1);
    for (const char* s : {"a", "b", "c", "b"}) {
        list.Add(s);
    }
    EXPECT_TRUE(list.Remove("b"));  // the first one
    EXPECT_EQ(list.size, 3);
    EXPECT_EQ(list[1], "c");
    // Slot 3 lies beyond the size but can still be read, because the index is checked against the
    // capacity.
    EXPECT_EQ(list[3], "") << "the slot behind the end is cleared";
    list.RemoveAt(7);  // outside: nothing
    list.RemoveAt(-1);
    EXPECT_EQ(list.size, 3);
    EXPECT_EQ(list.Pop(), "b");
    EXPECT_EQ(list[2], "");
    EXPECT_EQ(list.size, 2);

    list.Clear();
    EXPECT_EQ(list.size, 0);
    EXPECT_EQ(list.capacity(), 32);
    EXPECT_EQ(list[0], "a") << "Clear keeps the storage and what it holds";
    // Slot 0 still holds "a", yet Pop goes by the size, so it returns the default and does not
    // take the size below 0.
    EXPECT_EQ(list.Pop(), "");
    EXPECT_EQ(list.size, 0);
    // Trimming an empty list drops the storage altogether, so ToArray returns null rather than an
    // empty array.
    EXPECT_EQ(list.ToArray(), nullptr);
    EXPECT_EQ(list.buffer, nullptr);

    list.Add("x");
    list.Release();
    EXPECT_EQ(list.buffer, nullptr);
    EXPECT_EQ(list.size, 0);
}

TEST(BetterListTest, ToArrayHandsOutTheTrimmedStorageItself) {
    BetterList<int> list;
    for (int i : {7, 8, 9}) {
        list.Add(i);
    }
    auto array = list.ToArray();
    ASSERT_NE(array, nullptr);
    // The array is shared with the list, not copied, and trimming has cut its capacity to the 3
    // elements in it.
    EXPECT_EQ(array, list.buffer);
    EXPECT_EQ(*array, (std::vector<int>{7, 8, 9}));
    list.Add(10);  // growing copies: the handed-out array keeps its elements
    EXPECT_EQ(*array, (std::vector<int>{7, 8, 9}));
    // Twice the trimmed capacity would be only 6; growth goes to at least 32.
    EXPECT_EQ(list.capacity(), 32);
}

TEST(BetterListTest, SortEqualsStableSortWithTheSameComparer) {
    struct Item {
        int key;
        int order;
        // Compares the order as well as the key, so two equal keys that changed places make the
        // test fail.
        bool operator==(const Item&) const = default;
    };
    const auto comparer = BetterList<Item>::CompareFunc::FromFunctor(
        [](const Item& left, const Item& right) { return left.key - right.key; });
    // A fixed seed gives the same lists on every run, so a failure can be repeated.
    std::mt19937 random(12345);
    for (int size : {0, 1, 2, 3, 17, 64, 200}) {
        for (int round = 0; round < 5; ++round) {
            std::vector<Item> items;
            for (int i = 0; i < size; ++i) {
                // With only five keys, a list of 200 must hold ties, and those are what tell a
                // stable sort from an unstable one. The second field records where the item stood
                // before sorting.
                items.push_back({static_cast<int>(random() % 5), i});  // many ties
            }
            BetterList<Item> list;
            for (const Item& item : items) {
                list.Add(item);
            }
            list.Sort(comparer);
            std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
                // std::stable_sort wants a strict "less than", so the three-way result is reduced
                // to "below zero"; a tie is then less in neither direction.
                return comparer.Invoke(a, b) < 0;
            });
            std::vector<Item> sorted;
            for (int i = 0; i < list.size; ++i) {
                sorted.push_back(list[i]);
            }
            ASSERT_EQ(sorted, items) << "size " << size << " round " << round;
        }
    }
    BetterList<Item> empty;
    EXPECT_NO_THROW(empty.Sort(comparer));
}

TEST(BetterListTest, IndexBeyondTheCapacityAndARestartedEnumerationRaise) {
    BetterList<int> list;
    // Without storage the capacity is 0, so even index 0 is out of range.
    EXPECT_THROW(list[0], engine::IndexOutOfRangeError);
    list.Add(1);
    EXPECT_NO_THROW(list[31]);  // below the capacity, though beyond size
    EXPECT_THROW(list[32], engine::IndexOutOfRangeError);
    EXPECT_THROW(list[-1], engine::IndexOutOfRangeError);

    list.Add(2);
    auto e = list.GetEnumerator();
    std::vector<int> seen;
    while (e.MoveNext()) {
        seen.push_back(e.Current());
        if (seen.size() == 1) {
            // Added during the walk at size 2, the 3 is still visited, because the end is not
            // fixed when the enumeration starts.
            list.Add(3);  // size is read afresh at every step
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_THROW(e.Reset(), engine::NotSupportedError);

    BetterList<int> none;
    auto n = none.GetEnumerator();
    EXPECT_FALSE(n.MoveNext());
    none.Add(1);  // no storage when the sequence started: it stays empty
    EXPECT_FALSE(n.MoveNext());
}

TEST(BetterListTest, ContainsAndIndexOfNeverMatchAStoredNullButRemoveDoes) {
    auto a = std::make_shared<int>(1);
    // Equal in value to the first but a separate object, so a match would mean that the pointed-to
    // values were compared.
    auto twin = std::make_shared<int>(1);
    BetterList<std::shared_ptr<int>> list;
    list.Add(a);
    list.Add(nullptr);
    EXPECT_TRUE(list.Contains(a));
    EXPECT_FALSE(list.Contains(twin)) << "object elements compare by identity";
    EXPECT_FALSE(list.Contains(nullptr));
    EXPECT_EQ(list.IndexOf(nullptr), -1);
    // The null sits in slot 1, where the two searches above passed over it; Remove finds it and
    // leaves only the first element.
    EXPECT_TRUE(list.Remove(nullptr));
    EXPECT_EQ(list.size, 1);
    EXPECT_EQ(list[0], a);

    BetterList<int> values;
    values.Add(0);
    EXPECT_TRUE(values.Contains(0)) << "a zero is a value, not an empty object";
}

// Counts how often the pool's two actions ran on one object, which shows whether a call got as far
// as its action.
struct Widget {
    int gets = 0;
    int recycles = 0;
};

TEST(PoolTest, CountsAndTheDoubleReleaseCheck) {
    Pool<Widget> pool(Pool<Widget>::Action::FromFunctor([](Widget& w) { ++w.gets; }),
                      Pool<Widget>::Action::FromFunctor([](Widget& w) { ++w.recycles; }));
    auto a = pool.Get();
    auto b = pool.Get();
    EXPECT_EQ(pool.count(), 2);
    EXPECT_EQ(pool.activeCount(), 2);
    pool.Recycle(a);
    // Caught by hand instead of with EXPECT_THROW so that the message can be compared too.
    try {
        pool.Recycle(a);
        FAIL() << "a second release in a row must fail";
    } catch (const engine::InvalidOperationError& error) {
        EXPECT_STREQ(error.what(), widget_texts::kPoolDoubleRecycle);
    }
    EXPECT_EQ(a->recycles, 1) << "the failed release changed nothing";
    EXPECT_EQ(pool.inactiveCount(), 1);
    EXPECT_EQ(pool.activeCount(), 1);
    pool.Recycle(b);
    // The check looks only at the object released last. That is b at this point, so a goes in a
    // second time.
    pool.Recycle(a);  // A, B, A: not detected
    EXPECT_EQ(pool.inactiveCount(), 3);
    // The active count is the total minus the inactive ones: 2 made and 3 waiting give -1.
    EXPECT_EQ(pool.activeCount(), -1);

    EXPECT_EQ(pool.Get(), a);  // the last released first
    EXPECT_EQ(a->gets, 2);
    // The object came from the waiting ones, so the total stays at 2.
    EXPECT_EQ(pool.count(), 2);

    pool.Clear();
    EXPECT_EQ(pool.count(), 0);
    EXPECT_EQ(pool.inactiveCount(), 0);
    pool.Recycle(b);  // handed out before the Clear
    // Clear set the total to 0 and the late release adds one inactive object: 0 - 1 = -1.
    EXPECT_EQ(pool.activeCount(), -1);
    EXPECT_THROW(pool.Recycle(nullptr), engine::NullReferenceError);
}

TEST(ListPoolTest, ListsComeBackEmpty) {
    auto list = ListPool<int>::Get();
    ASSERT_NE(list, nullptr);
    list->assign({1, 2, 3});
    // The address is noted before the move empties the pointer; comparing it later shows that the
    // same list came back and not a new one.
    auto* kept = list.get();
    ListPool<int>::Recycle(std::move(list));
    auto again = ListPool<int>::Get();
    EXPECT_EQ(again.get(), kept);
    EXPECT_TRUE(again->empty());
    auto words = ListPool<std::string>::Get();  // its own pool per element type
    EXPECT_TRUE(words->empty());
    // The pools are reached through the type alone and not owned by this test, so both lists are
    // handed back at the end.
    ListPool<std::string>::Recycle(words);
    ListPool<int>::Recycle(again);
}

}  // namespace
