// The menus' orders of race tracks and battle arenas.

#include "level/level_order.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/level_ranks.hpp"

namespace tavik_quil::app {
namespace {

using Names = std::vector<std::string>;

// Names that compare as equal both ways keep their given order, since the sort is stable; the
// arena test rests on that.
Names sorted(Names names, bool (*before)(std::string_view, std::string_view)) {
    std::stable_sort(names.begin(), names.end(), before);
    return names;
}

TEST(LevelOrder, RankedTracksFirstThenTheRestByName) {
    const std::string first(content::ranked_tracks[0]), second(content::ranked_tracks[1]),
        last(content::ranked_tracks[12]);
    // A name that differs from a ranked one in letter case only is unranked.
    std::string shouted = first;
    // The parameter is an unsigned char because std::toupper is undefined for negative values,
    // which a plain char may hold.
    std::transform(shouted.begin(), shouted.end(), shouted.begin(), [](unsigned char c) { return std::toupper(c); });
    // The unranked tail is in byte order: upper case before lower case, "ab" before the longer
    // "abc", and the UTF-8 byte 0xC3 after "z", where a compare of signed bytes would put it
    // first.
    EXPECT_EQ(sorted({"zoo", last, "abc", "ab", shouted, second, first, "\xc3\xa9t\xc3\xa9"}, track_order_before),
              (Names{first, second, last, shouted, "ab", "abc", "zoo", "\xc3\xa9t\xc3\xa9"}));

    struct Case {
        std::string a, b;
        bool before;
    };
    // Equal names give false, ranked or not, because std::stable_sort needs a strict order.
    const std::vector<Case> cases = {
        {first, first, false}, {"ab", "ab", false}, {"ab", "abc", true}, {"abc", "ab", false},
        {last, "aaa", true},   {"aaa", last, false}, {second, first, false},
    };
    for (const Case& c : cases) EXPECT_EQ(track_order_before(c.a, c.b), c.before) << c.a << " < " << c.b;
}

TEST(LevelOrder, RankedArenasFirstUnrankedOnesKeepTheirOrder) {
    const std::string first(content::ranked_arenas[0]), last(content::ranked_arenas[3]);
    EXPECT_EQ(sorted({"zeta", last, "alpha", first, "mid"}, arena_order_before),
              (Names{first, last, "zeta", "alpha", "mid"}));
    // False both ways makes the two equivalent, so "zeta" stays ahead of "alpha" above.
    EXPECT_FALSE(arena_order_before("alpha", "zeta"));
    EXPECT_FALSE(arena_order_before("zeta", "alpha"));
    EXPECT_FALSE(arena_order_before(first, first));
}

}  // namespace
}  // namespace tavik_quil::app
