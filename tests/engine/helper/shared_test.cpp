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

TEST(Shared, NestedReadLocksOnOneThreadAreAllowed) {
    auto item = Shared<int>::make(1);
    auto outer = item.read();
    auto inner = item.read();
    EXPECT_EQ(*inner + *outer, 2);
}

TEST(SharedDeathTest, WriteWhileHoldingALockEndsTheProgramInsteadOfDeadlocking) {
    auto item = Shared<int>::make(1);
    EXPECT_DEATH(
        {
            auto r = item.read();
            auto w = item.write();
        },
        "already holds a lock");
    EXPECT_DEATH(
        {
            auto w = item.write();
            auto r = item.read();
        },
        "holds the write lock");
}

}  // namespace
}  // namespace tavik
