/*
 * Checks the small list helpers behind the object reports: which objects use a model, which
 * texture pages a model lacks, and how parameters, types and sounds are named. The inputs are
 * short hand-made lists, so an expected result can be worked out from the lines above it. No files
 * are read or written.
 */
#include "convert/object_lists.hpp"

#include <gtest/gtest.h>

namespace dravon_converter::objects {
namespace {

// The second flag is the one that matters here: for a thrower (type 42) it holds the type of the
// object thrown.
reader::ObjectRecord object(std::int32_t type, std::int32_t flag1 = 0) {
    reader::ObjectRecord record;
    record.object_type = type;
    record.flags = {0, flag1, 0, 0};
    return record;
}

reader::LegacyPolygon polygon(std::int16_t page, std::uint16_t flags = 0) {
    reader::LegacyPolygon p;
    p.texture = page;
    p.flags = flags;
    return p;
}

TEST(ObjectLists, AModelsObjectsAndItsTypesAThrowerAmongThemAsWhatItThrows) {
    const std::vector<reader::ObjectRecord> objects = {object(42, 7), object(5), object(42, 3), object(9), object(5)};
    // One key per object, at the same index: objects 0, 1 and 2 use model 0, object 3 has no model
    // and object 4 uses model 1.
    const std::vector<std::optional<std::size_t>> keys = {0, 0, 0, std::nullopt, 1};

    const auto users = objects_of_model(objects, keys, 0);
    ASSERT_EQ(users.size(), 3u);
    // The result points into the caller's list rather than holding copies, so that list must
    // outlive it.
    EXPECT_EQ(users[0], &objects[0]);
    EXPECT_EQ(users[2], &objects[2]);
    // The throwers of objects 7 and 3 count as the objects they throw.
    EXPECT_EQ(model_object_types(users), (std::vector<std::int32_t>{3, 5, 7}));

    const auto unused = objects_of_model(objects, keys, 2);
    EXPECT_TRUE(unused.empty());
    EXPECT_TRUE(model_object_types(unused).empty());
    // A shorter key list covers only its own objects.
    EXPECT_TRUE(objects_of_model(objects, std::span(keys).first(3), 1).empty());
}

TEST(ObjectLists, MissingPagesSkipUntexturedAndAnimatedPolygons) {
    std::vector<std::optional<texture::TexturePage>> pages(10);
    pages[2] = texture::TexturePage{};
    const std::vector<reader::LegacyPolygon> polygons = {
        polygon(12), polygon(-1), polygon(4, glb::polygon_flags::texture_animated), polygon(2), polygon(4),
        polygon(12), polygon(9)};
    // Page 12 lies past the ten slots and page 9 is an empty slot; both count as missing. Page 4
    // is listed for its plain polygon, not the animated one. The doubled 12 appears once, and the
    // result is sorted.
    EXPECT_EQ(missing_model_pages(polygons, pages), (std::vector<std::int32_t>{4, 9, 12}));
}

// A parameter with an empty name is dropped along with its value, so 6 and 8 vanish. Types without
// a known name still get a text with their number.
TEST(ObjectLists, ReportTexts) {
    EXPECT_EQ(parameter_texts({5, 6, 7, 8}, {"speed", "", "bank", ""}),
              (std::vector<std::string>{"speed 5", "bank 7"}));
    EXPECT_TRUE(parameter_texts({1, 2, 3, 4}, {}).empty());
    const std::vector<std::int32_t> types = {-1, 0, 18, 33};
    EXPECT_EQ(type_texts(types),
              (std::vector<std::string>{"-1 unknown", "0 Spinning Barrel", "18 unknown", "33 Laser"}));
}

TEST(BankSoundRefs, NumbersFrom43IndexTheLevelsSounds) {
    const std::vector<std::string> bank = {"drip", "wind", "owl"};
    const std::vector<sounds::SoundRef> refs = {{"a", 42}, {"b", 43}, {"c", 45}, {"d", 46}, {"e", 0}};
    const auto named = sounds::bank_sound_refs(refs, bank);
    // The index is the number minus 43: 43 gives entry 0 and 45 gives entry 2. 42 and 0 lie below
    // the range and 46 would be entry 3 of three, so those refs are dropped.
    ASSERT_EQ(named.size(), 2u);
    EXPECT_EQ(named[0].ref.key, "b");
    EXPECT_EQ(named[0].name, "drip");
    EXPECT_EQ(named[1].ref.key, "c");
    EXPECT_EQ(named[1].name, "owl");
    EXPECT_TRUE(sounds::bank_sound_refs(refs, {}).empty());
}

}  // namespace
}  // namespace dravon_converter::objects
