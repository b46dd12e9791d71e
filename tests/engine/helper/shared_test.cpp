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

TEST(Shared, AnotherThreadMayReadACellThisThreadHolds) {
    auto item = Shared<int>::make(3);
    auto held = item.read();
    int seen = 0;
    std::thread reader([&] { seen = *item.read(); });
    reader.join();
    EXPECT_EQ(seen + *held, 6);
}

}  // namespace
}  // namespace tavik
