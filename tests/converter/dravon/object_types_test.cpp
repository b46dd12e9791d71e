/*
 * Checks the lookup tables that turn an object's type number, its four flags and the level name
 * into model paths. object_type_model gives the table entry or null, object_model_path gives the
 * main model or nullopt, and object_extra_models lists further parts. Some types choose their
 * model by flag, by level, or by borrowing the model of another type.
 */
#include "dravon/object_types.hpp"

#include <gtest/gtest.h>

#include <set>

namespace dravon_converter::objects {
namespace {

using Flags = std::array<std::int32_t, 4>;

TEST(ObjectTypes, TableHoldsFiftySevenTypesWithGapsWhereTheGameHasNone) {
    const std::set<std::uint32_t> empty = {18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31, 34, 35, 51, 62};
    std::size_t present = 0;
    // Runs past the end of the table, so numbers beyond the last slot must give null too. The 57
    // entries and 17 gaps together cover types 0 to 73.
    for (std::uint32_t type = 0; type < 80; ++type) {
        SCOPED_TRACE(type);
        const ObjectTypeInfo* info = object_type_model(type);
        if (type >= object_type_slots || empty.contains(type)) {
            EXPECT_EQ(info, nullptr);
            continue;
        }
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->type_id, type);
        EXPECT_FALSE(info->name.empty());
        ++present;
    }
    EXPECT_EQ(present, 57u);
    EXPECT_EQ(object_type_model(73)->name, "Fog Box");
    // Labels keep their flag positions.
    EXPECT_EQ(object_type_model(3)->flag_names, (std::array<std::string_view, 4>{"speed", "radius", "bank", ""}));
    EXPECT_EQ(object_type_model(16)->flag_names[1], "av. speed");
}

TEST(ObjectTypes, FortyThreeTypesHaveAModelUnderTheLegacyFolder) {
    std::size_t with_model = 0;
    for (std::uint32_t type = 0; type < 100; ++type) {
        // The flags matter here, because some types have no model for certain values. Type 42
        // looks up the type in its second flag, so the 2 leads it to type 2.
        const auto path = object_model_path(type, {1, 2, 0, 0}, "level1");
        if (!path) continue;
        ++with_model;
        EXPECT_TRUE(path->ends_with(".m")) << *path;
        EXPECT_TRUE(path->starts_with("models/") || path->starts_with("levels/frontend/") || path->starts_with("cars/")) << *path;
    }
    EXPECT_EQ(with_model, 43u);
}

TEST(ObjectTypes, FlagDependentModels) {
    struct Case {
        std::uint32_t type;
        Flags flags;
        std::optional<std::string> expected;  // nullopt: no model; "same as" cases compare below
    };
    const auto planet0 = object_model_path(2, {0, 0, 0, 0}, "");
    const auto planet10 = object_model_path(2, {10, 0, 0, 0}, "");
    // Both need a value: planet0 is an expected result below, and two empty optionals would
    // compare equal.
    ASSERT_TRUE(planet0 && planet10);
    EXPECT_NE(*planet0, *planet10);

    // For type 2, flag 10 gives a model while 11 and -1 give none. Type 42 has none when its
    // second flag names 42 itself or a type that does not exist.
    const std::vector<Case> cases = {
        {2, {11, 0, 0, 0}, std::nullopt},
        {2, {-1, 0, 0, 0}, std::nullopt},
        {42, {0, 42, 0, 0}, std::nullopt},
        {42, {5, 2, 7, 9}, planet0},                 // the thrown type's model, with zero flags
        {42, {0, 100, 0, 0}, std::nullopt},          // no such type
        {47, {2, 0, 0, 0}, std::nullopt},
        {69, {0, 0, 0, 0}, std::nullopt},
        {69, {6, 0, 0, 0}, std::nullopt},
        {69, {1, 0, 0, 0}, object_model_path(47, {1, 0, 0, 0}, "")},
        {8, {0, 0, 0, 0}, "models/boat1.m"},
        {14, {2, 0, 0, 0}, "models/strobe3.m"},
        {48, {0, 0, 0, 0}, "levels/frontend/cup1.m"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Comparing optionals checks the path and its absence in one step, as nullopt equals only
        // nullopt.
        EXPECT_EQ(object_model_path(c.type, c.flags, "level1"), c.expected);
    }
    // 5 still gives type 69 a model, whereas 0 and 6 in the cases above give none.
    const auto ripple = object_model_path(69, {5, 0, 0, 0}, "");
    ASSERT_TRUE(ripple);
    EXPECT_TRUE(ripple->ends_with("4.m")) << *ripple;
    EXPECT_NE(object_model_path(47, {0, 0, 0, 0}, ""), object_model_path(47, {1, 0, 0, 0}, ""));
}

TEST(ObjectTypes, LevelDependentModels) {
    // The level "abc" matches neither rule and so gives the default path; the empty flags are four
    // zeros.
    const auto plain40 = object_model_path(40, {}, "abc");
    const auto plain59 = object_model_path(59, {}, "abc");
    // Find the variants the rules give without naming the levels here: try the names the
    // table uses for its family prefix and single level.
    const auto family40 = object_model_path(40, {}, "garden3");
    const auto exact59 = object_model_path(59, {}, "museum");
    EXPECT_NE(plain40, family40);
    EXPECT_NE(plain59, exact59);
    EXPECT_EQ(object_model_path(59, {}, "museum2"), plain59);  // equality, not a prefix
    EXPECT_EQ(object_model_path(40, {}, "garde"), plain40);    // shorter than the prefix
    // The further model of type 40 follows the level as well, so main and extra parts change
    // together.
    EXPECT_NE(object_extra_models(40, "abc"), object_extra_models(40, "garden"));
}

TEST(ObjectTypes, MultiPartTypesListTheirFurtherModels) {
    const std::vector<std::pair<std::uint32_t, std::size_t>> counts = {{3, 1}, {4, 2}, {5, 2}, {13, 2}, {39, 1}, {40, 1}};
    for (std::uint32_t type = 0; type < 80; ++type) {
        // Types not in the list must return an empty vector, and so must numbers past the end of
        // the table.
        std::size_t expected = 0;
        for (const auto& [t, n] : counts) {
            if (t == type) expected = n;
        }
        EXPECT_EQ(object_extra_models(type, "level1").size(), expected) << type;
    }
    EXPECT_EQ(object_extra_models(39, "frontend"), std::vector<std::string>{"levels/frontend/namewheel.m"});
}

}  // namespace
}  // namespace dravon_converter::objects
