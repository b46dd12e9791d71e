/*
 * Checks a link that holds nothing, an id text or a handle to a shared item. Use counts show when
 * a link takes hold of the item and when it lets go, for strong and weak handles alike.
 */
#include "helper/option_or_id.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tavik {
namespace {

using Link = RefOrValue<Shared<std::string>>;

TEST(RefOrValue, CloneOfValueSharesTheItem) {
    auto item = Shared<std::string>::make("a");
    Link first = Link::value(item);
    Link copy = first;
    *copy.unwrap().write() = "changed";
    EXPECT_EQ(*first.unwrap().read(), "changed");
    // Three handles: the item, the first link and its copy; those used for the write and the read
    // are gone by now.
    EXPECT_EQ(item.use_count(), 3);
}

TEST(RefOrValue, ReplacingReleasesTheOldPayload) {
    auto a = Shared<std::string>::make("a");
    auto b = Shared<std::string>::make("b");
    Link link = Link::value(a);
    EXPECT_EQ(a.use_count(), 2);
    link = Link::value(b);
    EXPECT_EQ(a.use_count(), 1);
    link = Link::id("uuid-text");
    EXPECT_EQ(b.use_count(), 1);
    // Stops the test here on null, before the next line dereferences it.
    ASSERT_NE(link.id_text(), nullptr);
    EXPECT_EQ(*link.id_text(), "uuid-text");
    link = Link::value(a);
    EXPECT_EQ(link.id_text(), nullptr);
}

TEST(RefOrValue, WeakValueResolvesOnlyWhileTheItemLives) {
    using WeakLink = RefOrValue<WeakShared<std::string>>;
    WeakLink link;
    EXPECT_FALSE(link.resolved());
    {
        auto item = Shared<std::string>::make("x");
        link = WeakLink::value(item.weak());
        EXPECT_EQ(item.use_count(), 1) << "a weak link must not hold the item";
        ASSERT_TRUE(link.resolved());
        EXPECT_EQ(*link.resolved().read(), "x");
    }
    // The link still counts as a value after its item is gone; only resolving it tells that
    // nothing is left.
    EXPECT_TRUE(link.is_value());
    EXPECT_FALSE(link.resolved());
    EXPECT_FALSE(WeakLink::id("some-uuid").resolved());
}

TEST(RefOrValueDeathTest, UnwrapOfNoneOrIdEndsTheProgram) {
    // The expected text is a regular expression, hence the escaped parentheses.
    EXPECT_DEATH((void)Link::none().unwrap(), "called `RefOrValue::unwrap\\(\\)` on a non-Value variant");
    EXPECT_DEATH((void)Link::id("0b9c-uuid").unwrap(), "called `RefOrValue::unwrap\\(\\)` on a non-Value variant");
}

}  // namespace
}  // namespace tavik
