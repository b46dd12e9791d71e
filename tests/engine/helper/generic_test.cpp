/*
 * Exercises contains_words with required and forbidden word lists: one forbidden hit outweighs a
 * required match, and two empty lists accept the text.
 */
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

}  // namespace
}  // namespace tavik::generic
