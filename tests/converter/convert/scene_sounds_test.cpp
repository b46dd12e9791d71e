// The level families' sound banks and the sounds of moving objects.
#include "convert/scene_sounds.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "core/legacy_content.hpp"

namespace dravon_converter::sounds {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST(LevelSoundBanks, SevenFamiliesOfTheirSizes) {
    // (folders, sounds) of each bank: how the legacy game grouped its level ambience.
    std::multiset<std::pair<std::size_t, std::size_t>> shapes;
    std::vector<std::string_view> folders;
    for (const auto& bank : legacy_content::level_sound_banks) {
        shapes.emplace(bank.folders.size(), bank.sounds.size());
        folders.insert(folders.end(), bank.folders.begin(), bank.folders.end());
    }
    EXPECT_EQ(shapes, (std::multiset<std::pair<std::size_t, std::size_t>>{
                          {2, 6}, {2, 7}, {3, 8}, {3, 6}, {2, 8}, {4, 13}, {2, 9}}));
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(std::adjacent_find(folders.begin(), folders.end()), folders.end()) << "a folder in two banks";
    EXPECT_EQ(folders.size(), 18u);
}

TEST(LevelSoundBanks, LookUpsIgnoreCaseAndKeepPositions) {
    const auto lake = level_sound_bank("lake1");
    ASSERT_TRUE(lake);
    EXPECT_EQ(level_sound_bank("LAKE1"), lake);
    EXPECT_EQ(lake->size(), 6u);
    EXPECT_FALSE(level_sound_bank("nowhere"));

    // Type 13 in a bank of 6 keeps only its loop; its whistle at position 6 is past the end.
    EXPECT_EQ(object_sound_names(13, "Lake1"), (Pairs{{"loop", (*lake)[5]}}));
    const auto ghost = *level_sound_bank("ghost1");
    EXPECT_EQ(object_sound_names(56, "ghost1"), (Pairs{{"open", ghost[5]}, {"close", ghost[6]}}));
    EXPECT_EQ(object_sound_names(3, "ghost1"), (Pairs{{"loop", ghost[1]}}));
    EXPECT_TRUE(object_sound_names(7, "ghost1").empty());
    EXPECT_TRUE(object_sound_names(13, "nowhere").empty());
}

}  // namespace
}  // namespace dravon_converter::sounds
