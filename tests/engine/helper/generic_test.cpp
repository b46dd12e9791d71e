#include "helper/generic.hpp"

#include <gtest/gtest.h>

namespace tavik::generic {
namespace {

TEST(Generic, ContainsWordsIsAPlainCaseSensitiveSubstringTest) {
    EXPECT_TRUE(contains_words("run_fast", {"run"}, {"slow"}));
    EXPECT_FALSE(contains_words("run_fast", {"run"}, {"fast"}));
    EXPECT_FALSE(contains_words("run_fast", {"Run"}, {}));
    EXPECT_TRUE(contains_words("anything", {}, {}));
}

TEST(Generic, LowerCasingCoversUnicodeAndKeepsBrokenBytes) {
    EXPECT_EQ(to_lower("Armature|Walk_Cycle"), "armature|walk_cycle");
    EXPECT_EQ(to_lower("ÄÖÜ ÉCOLE ΣΩ"), "äöü école σω");
    EXPECT_EQ(to_lower(std::string("A\xff" "B")), std::string("a\xff" "b"));
}

}  // namespace
}  // namespace tavik::generic
