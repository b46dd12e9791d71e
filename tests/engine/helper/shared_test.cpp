#include "helper/shared.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace tavik {
namespace {

struct Base {
    virtual ~Base() = default;
    virtual std::string name() const { return "base"; }
};
struct Derived : Base {
    std::string name() const override { return "derived"; }
};

TEST(Shared, CopiesShareOneValue) {
    auto a = Shared<std::string>::make("one");
    auto b = a;
    b.write()->append("two");
    EXPECT_EQ(*a.read(), "onetwo");
    EXPECT_TRUE(a.same(b));
    EXPECT_FALSE(a.same(Shared<std::string>::make("onetwo")));
}

TEST(Shared, AWeakHandleTellsTheCellItWasTakenFrom) {
    auto one = Shared<int>::make(1);
    auto other = Shared<int>::make(1);
    const WeakShared<int> weak = one.weak();
    EXPECT_TRUE(weak.refers_to(one));
    EXPECT_TRUE(weak.refers_to(Shared<int>(one)));
    EXPECT_FALSE(weak.refers_to(other));
    one = Shared<int>::make(1);
    EXPECT_FALSE(weak.refers_to(one));
}

TEST(Shared, HoldsPolymorphicBoxes) {
    auto item = Shared<Base>::make_as<Derived>();
    EXPECT_EQ(item.read()->name(), "derived");
}

TEST(Shared, WeakHandleDoesNotKeepAlive) {
    WeakShared<int> weak;
    {
        auto strong = Shared<int>::make(5);
        weak = strong.weak();
        EXPECT_EQ(*weak.lock().read(), 5);
    }
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(weak.lock());
}

TEST(Shared, WritersFromManyThreadsAreSerialised) {
    auto counter = Shared<int>::make(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([counter] {
            for (int i = 0; i < 1000; ++i) ++*counter.write();
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(*counter.read(), 8000);
}

TEST(Shared, LocksOfDifferentCellsNestAndAReleasedCellLocksAgain) {
    auto a = Shared<int>::make(1);
    auto b = Shared<int>::make(2);
    {
        auto ra = a.read();
        auto wb = b.write();
        *wb += *ra;
    }
    auto first = a.read();
    first.unlock();
    auto again = a.write();
    *again = 5;
    again.unlock();
    EXPECT_EQ(*a.read() + *b.read(), 8);
}

TEST(SharedDeathTest, ASecondLockOfAHeldCellEndsTheProgramInsteadOfDeadlocking) {
    auto item = Shared<int>::make(1);
    EXPECT_DEATH(
        {
            auto r = item.read();
            auto w = item.write();
        },
        "shared cell: write lock while this thread already holds a lock on it");
    EXPECT_DEATH(
        {
            auto w = item.write();
            auto r = item.read();
        },
        "shared cell: read lock while this thread already holds a lock on it");
    // Works on glibc until a writer waits between the two, then deadlocks.
    EXPECT_DEATH(
        {
            auto outer = item.read();
            auto inner = item.read();
        },
        "shared cell: read lock while this thread already holds a lock on it");
}

// A walk down a deep tree holds a cell for each level: past the first few
// the list of held cells grows, and still tells every one of them.
std::vector<ReadGuard<int>> read_all(const std::vector<Shared<int>>& cells) {
    std::vector<ReadGuard<int>> guards;
    for (const auto& cell : cells) guards.push_back(cell.read());
    return guards;
}

TEST(SharedDeathTest, ASecondLockIsCaughtAmongManyHeldCells) {
    std::vector<Shared<int>> cells;
    for (int i = 0; i < 60; ++i) cells.push_back(Shared<int>::make(i));
    for (const std::size_t again : {std::size_t{0}, std::size_t{23}, std::size_t{24}, std::size_t{59}})
        EXPECT_DEATH(
            {
                auto held = read_all(cells);
                auto w = cells[again].write();
            },
            "shared cell: write lock while this thread already holds a lock on it")
            << again;
}

TEST(Shared, CellsLetGoInAnyOrderAmongManyLockAgain) {
    std::vector<Shared<int>> cells;
    for (int i = 0; i < 60; ++i) cells.push_back(Shared<int>::make(i));
    std::vector<ReadGuard<int>> held = read_all(cells);
    // Let go from the middle, the oldest and the newest, across the first places.
    for (const std::size_t i : {30u, 0u, 59u, 23u, 24u, 10u}) held[i].unlock();
    for (const std::size_t i : {30u, 0u, 59u, 23u, 24u, 10u}) *cells[i].write() += 100;
    held.clear();
    int sum = 0;
    for (const auto& cell : cells) sum += *cell.read();
    EXPECT_EQ(sum, 59 * 60 / 2 + 600);
}

TEST(Shared, AnotherThreadMayReadACellThisThreadHolds) {
    auto item = Shared<int>::make(3);
    auto held = item.read();
    int seen = 0;
    std::thread reader([&] { seen = *item.read(); });
    reader.join();
    EXPECT_EQ(seen + *held, 6);
}

// A write raises the cell's mark and, through the links, every mark above
// it up to the first one already raised; a walk clears them top down.
TEST(SharedChangeMarks, AWriteRaisesTheChainUpToTheFirstRaisedMark) {
    auto top = Shared<int>::make(0);
    auto middle = Shared<int>::make(0);
    auto bottom = Shared<int>::make(0);
    EXPECT_TRUE(middle.link_changes_to(top));
    EXPECT_FALSE(middle.link_changes_to(top)) << "linking again changes nothing";
    EXPECT_TRUE(bottom.link_changes_to(middle));
    for (const auto& cell : {top, middle, bottom}) cell.change_mark().take();

    *bottom.write() = 1;
    EXPECT_TRUE(bottom.change_mark().raised());
    EXPECT_TRUE(middle.change_mark().raised());
    EXPECT_TRUE(top.change_mark().raised());

    // Readers raise nothing.
    for (const auto& cell : {top, middle, bottom}) cell.change_mark().take();
    EXPECT_EQ(*bottom.read(), 1);
    EXPECT_FALSE(top.change_mark().raised());

    // An empty owner ends the chain.
    EXPECT_TRUE(bottom.link_changes_to(Shared<int>()));
    *bottom.write() = 2;
    EXPECT_FALSE(middle.change_mark().raised());
}

// The renderer's flag rides on the same chain: each walk clears only its own,
// and a write goes on up while either walk has cleared a mark on the way.
TEST(SharedChangeMarks, TheRenderersFlagIsRaisedWithTheUpdatesAndClearedApart) {
    auto top = Shared<int>::make(0);
    auto bottom = Shared<int>::make(0);
    bottom.link_changes_to(top);
    EXPECT_TRUE(top.change_mark().raised_for_render()) << "a new cell counts as changed";
    // Only the renderer's walk ran: the update's flags stay raised.
    top.change_mark().take_for_render();
    bottom.change_mark().take_for_render();
    *bottom.write() = 1;
    EXPECT_TRUE(top.change_mark().raised_for_render());

    // Only the update's walk ran: a write goes up past the renderer's raised flag and raises both above.
    top.change_mark().take();
    bottom.change_mark().take();
    top.change_mark().take_for_render();
    EXPECT_TRUE(bottom.change_mark().raised_for_render());
    *bottom.write() = 2;
    EXPECT_TRUE(top.change_mark().raised());
    EXPECT_TRUE(top.change_mark().raised_for_render());
    // Taking one flag leaves the other.
    EXPECT_TRUE(top.change_mark().take());
    EXPECT_TRUE(top.change_mark().raised_for_render());
}

// The pick index's walk clears a third flag on its own: a write goes up past
// the update's and the renderer's raised flags to raise it. Each mark counts
// its own cell's writes only.
TEST(SharedChangeMarks, ThePickFlagIsRaisedWithTheOthersAndClearedApartAndWritesAreCountedPerCell) {
    auto top = Shared<int>::make(0);
    auto bottom = Shared<int>::make(0);
    bottom.link_changes_to(top);
    EXPECT_TRUE(top.change_mark().raised_for_pick()) << "a new cell counts as changed";
    // Only the pick walk ran: the others' flags stay raised.
    EXPECT_TRUE(top.change_mark().take_for_pick());
    EXPECT_TRUE(bottom.change_mark().take_for_pick());
    *bottom.write() = 1;
    EXPECT_TRUE(top.change_mark().raised_for_pick());
    // Taking the pick flag leaves the others.
    EXPECT_TRUE(top.change_mark().take_for_pick());
    EXPECT_TRUE(top.change_mark().raised());
    EXPECT_TRUE(top.change_mark().raised_for_render());

    // Only the update's and the renderer's walks ran: a write raises the pick flag above too.
    for (const Shared<int>* cell : {&top, &bottom}) {
        cell->change_mark().take();
        cell->change_mark().take_for_render();
    }
    EXPECT_FALSE(top.change_mark().raised_for_pick());
    *bottom.write() = 2;
    EXPECT_TRUE(top.change_mark().raised_for_pick());

    EXPECT_EQ(bottom.change_mark().writes(), 2u);
    EXPECT_EQ(top.change_mark().writes(), 0u);
}

TEST(SharedChangeMarks, AStillSubtreeKeyHoldsUntilTheNextWrite) {
    auto cell = Shared<int>::make(0);
    ChangeMark& mark = cell.change_mark();
    EXPECT_FALSE(mark.still_for(3)) << "a new cell was never found still";
    mark.take();
    mark.settle(3);
    EXPECT_TRUE(mark.still_for(3));
    EXPECT_FALSE(mark.still_for(5)) << "other conditions";
    EXPECT_FALSE(mark.still_for(0));
    *cell.write() = 1;
    EXPECT_FALSE(mark.still_for(3));
}

// The owner goes first: the link is weak, and a write below it raises only
// what is left.
TEST(SharedChangeMarks, AnOwnerThatIsGoneEndsTheChain) {
    auto child = Shared<int>::make(0);
    {
        auto owner = Shared<int>::make(0);
        child.link_changes_to(owner);
    }
    child.change_mark().take();
    *child.write() = 1;
    EXPECT_TRUE(child.change_mark().raised());
}

// Writers on other threads raise marks while a walk relinks and clears them.
TEST(SharedChangeMarks, WritersOnOtherThreadsRaiseWhileAWalkRelinks) {
    auto first = Shared<int>::make(0);
    auto second = Shared<int>::make(0);
    auto cell = Shared<int>::make(0);
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&cell] {
            for (int i = 0; i < 2000; ++i) ++*cell.write();
        });
    for (int i = 0; i < 2000; ++i) {
        cell.link_changes_to(i % 2 == 0 ? first : second);
        first.change_mark().take();
        second.change_mark().take();
        cell.change_mark().take();
    }
    for (auto& w : writers) w.join();
    EXPECT_EQ(*cell.read(), 8000);
    cell.change_mark().take();
    second.change_mark().take();
    cell.link_changes_to(second);
    *cell.write() = 0;
    EXPECT_TRUE(second.change_mark().raised());
}

}  // namespace
}  // namespace tavik
