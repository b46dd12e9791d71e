/*
 * Checks that setting an existing key in an Extras changes its value but keeps its origin, while a
 * key first made by a setter is marked Runtime.
 */
#include "state/common/extras.hpp"

#include <gtest/gtest.h>

namespace tavik {
namespace {

TEST(Extras, SettersKeepTheOriginOfAnExistingKeyAndMarkNewOnesRuntime) {
    Extras extras;
    extras.insert("grip", {0.7, Origin::Asset});
    extras.set("grip", 0.9);
    extras.set_string("surface", "grass");
    extras.set_usize("count", 3);
    extras.set_bool("flag", true);
    EXPECT_EQ(extras.find("grip")->origin, Origin::Asset);
    EXPECT_EQ(*extras.get<double>("grip"), 0.9);
    EXPECT_EQ(extras.find("surface")->origin, Origin::Runtime);
    EXPECT_EQ(*extras.get<std::string>("surface"), "grass");
    // An ASSERT, as the next line reads through the pointer: get answers null for a missing key
    // and for a value of another kind.
    ASSERT_NE(extras.get<USize>("count"), nullptr);
    EXPECT_EQ(extras.get<USize>("count")->value, 3u);
    EXPECT_EQ(extras.get<std::uint64_t>("count"), nullptr) << "USize keeps its own kind";
    EXPECT_EQ(extras.get<bool>("missing"), nullptr);
    EXPECT_EQ(extras.size(), 4u);
}

}  // namespace
}  // namespace tavik
