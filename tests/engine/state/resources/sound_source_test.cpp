/*
 * Checks how sound records are looked up and hashed. Lookup goes through a list of shared items
 * and matches either an item's own uuid or an alias from its uuids list, giving an empty item when
 * nothing fits.
 */
#include "state/resources/sound_source.hpp"

#include <gtest/gtest.h>

namespace tavik {
namespace {

TEST(SoundSourceTest, FindsByOwnUuidOrAliasFirstInListOrder) {
    auto first = SoundSourceItem::make("horn", AudioOutputHandle(), std::vector<std::uint8_t>{1, 2}, "sounds/horn.wav");
    auto second = SoundSourceItem::make("engine", AudioOutputHandle(), std::vector<std::uint8_t>{3}, "sounds/engine.wav");
    // Both items get the same alias, so which one is found depends on their order in the list
    // alone.
    first.write()->uuids.push_back("alias-1");
    second.write()->uuids.push_back("alias-1");
    const std::vector<SoundSourceItem> sources{first, second};

    const std::string first_uuid = first.read()->uuid;
    const std::string second_uuid = second.read()->uuid;
    EXPECT_TRUE(SoundSource::find_by_uuid(sources, first_uuid).same(first));
    EXPECT_TRUE(SoundSource::find_by_uuid(sources, second_uuid).same(second));
    EXPECT_TRUE(SoundSource::find_by_uuid(sources, "alias-1").same(first));
    EXPECT_FALSE(SoundSource::find_by_uuid(sources, "other"));
    EXPECT_FALSE(SoundSource::find_by_uuid({}, "alias-1"));
}

TEST(SoundSourceTest, HashesTheBytesItShares) {
    SoundSource a("a", AudioOutputHandle(), {1, 2, 3}, "a.wav");
    SoundSource b("b", AudioOutputHandle(), {1, 2, 3}, "b.wav");
    // Name and path differ while the bytes agree, so neither of the two may enter the hash. The id
    // still tells the records apart.
    EXPECT_EQ(a.hash, b.hash);
    EXPECT_EQ(a.hash.size(), 32u);
    EXPECT_NE(a.id, b.id);
    ASSERT_TRUE(a.data);
    EXPECT_EQ(a.data->size(), 3u);
}

}  // namespace
}  // namespace tavik
