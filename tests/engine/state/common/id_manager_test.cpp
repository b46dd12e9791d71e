#include "state/common/id_manager.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <thread>
#include <vector>

namespace tavik::id_manager {
namespace {

// 0 means "no object" in records that refer to ids, so counting starts at 1. Other
// tests of this program take ids too, so the count is checked in a program of its own.
TEST(IdManager, FreshCounterStartsAtOneAndCountsUp) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, not a fork of this one
    EXPECT_EXIT(
        {
            const bool counts = next_id(IdKind::Light) == 1u && next_id(IdKind::Light) == 2u;
            std::_Exit(counts ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(IdManager, KindsCountIndependently) {
    std::uint32_t node = next_id(IdKind::Node);
    next_id(IdKind::Component);
    next_id(IdKind::Instance);
    EXPECT_EQ(next_id(IdKind::Node), node + 1);
}

TEST(IdManager, ConcurrentCallersGetDistinctIds) {
    std::vector<std::vector<std::uint32_t>> per_thread(4);
    std::vector<std::thread> threads;
    for (auto& ids : per_thread)
        threads.emplace_back([&ids] {
            for (int i = 0; i < 1000; ++i) ids.push_back(next_id(IdKind::Texture));
        });
    for (auto& t : threads) t.join();
    std::set<std::uint32_t> all;
    for (const auto& ids : per_thread) all.insert(ids.begin(), ids.end());
    EXPECT_EQ(all.size(), 4000u);
    EXPECT_EQ(all.count(0), 0u);
}

}  // namespace
}  // namespace tavik::id_manager
