#include "convert/car_params.hpp"

#include <gtest/gtest.h>

#include <system_error>

#include "converter/test_support.hpp"

namespace dravon_converter {
namespace {

using testing::scratch_dir;
using testing::write_file;

TEST(CarParams, SectionsKeysAndContinuationLines) {
    const auto params = CarParams::parse_text(
        "Name \"Big Wheels\" ; the display name\r\n"
        "MODEL 0 \"cars\\big\\body.m\"\n"
        "MODEL 2\n"
        "model 3 NONE\n"
        "MODEL word cars/x.m\n"
        "TopSpeed 36.0\n"
        "topspeed 40\n"
        "Inertia 1 0 0\n"
        "  0, 1, 0\n"
        "  0 0 1\n"
        "WHEEL 0 { ; front left\n"
        "  Offset1 -25.0 -2.0 37.0\n"
        "  IsPresent TRUE\n"
        "  Offset2 1 2\n"
        "} ; end\n"
        "wheel 1 {\n"
        "  IsPresent false\n"
        "  Gravity x 5\n"
        "}\n");

    ASSERT_EQ(params.top.entries.front().key, "NAME");
    EXPECT_EQ(params.top.entries.front().values, std::vector<std::string>{"Big Wheels"});
    EXPECT_EQ(params.model_files(0), "cars/big/body.m");
    EXPECT_EQ(params.model_files(2), std::nullopt);
    EXPECT_EQ(params.model_files(3), std::nullopt);
    EXPECT_EQ(params.top.number_of("TOPSPEED"), 36.0f);
    EXPECT_EQ(params.top.values("inertia").size(), 9u);

    const ParamSection* front = params.section("wheel", 0);
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->vec3("Offset1"), (std::array<float, 3>{-25.0f, -2.0f, 37.0f}));
    EXPECT_EQ(front->vec3("Offset2"), std::nullopt);
    EXPECT_EQ(front->flag("IsPresent"), true);
    const ParamSection* second = params.section("WHEEL", 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->flag("ISPRESENT"), false);
    EXPECT_EQ(second->flag("Missing"), std::nullopt);
    EXPECT_EQ(second->number_of("Gravity"), 5.0f);
    EXPECT_EQ(params.section("WHEEL", std::nullopt), nullptr);
}

// A file is read whole; only one that cannot be read (missing, or a folder) fails.
TEST(CarParams, ReadsAFileAndNamesTheOneItCannotRead) {
    const auto dir = scratch_dir();
    write_file(dir / "parameters.txt", "NAME \"Zap\"\r\nTopSpeed 12\n");
    const auto read = CarParams::parse(dir / "parameters.txt");
    ASSERT_TRUE(read);
    ASSERT_EQ(read.value().top.entries.size(), 2u);
    EXPECT_EQ(read.value().top.entries[0].values, std::vector<std::string>{"Zap"});
    EXPECT_EQ(read.value().top.number_of("TOPSPEED"), 12.0f);

    const auto missing = CarParams::parse(dir / "absent.txt");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message(), "can not read " + (dir / "absent.txt").string());
    ASSERT_NE(missing.error().cause(), nullptr);
    EXPECT_EQ(missing.error().cause()->message(), std::make_error_code(std::errc::no_such_file_or_directory).message());
    EXPECT_FALSE(CarParams::parse(dir));
}

TEST(CarParams, TokensQuotesAndUnbalancedBraces) {
    const auto quoted = CarParams::parse_text("KEY ab\"c d\"e \"\" 0,0,0\nSEMI \"a;b\"\n");
    EXPECT_EQ(quoted.top.entries[0].values, (std::vector<std::string>{"abc de", "0", "0", "0"}));
    EXPECT_EQ(quoted.top.entries[1].values, std::vector<std::string>{"a"});

    // A header word on its own line: the brace line is ignored, the closing brace ends the reading.
    const auto early_end = CarParams::parse_text("BODY\n{\nModel 1\n}\nLate 1\n");
    EXPECT_TRUE(early_end.sections.empty());
    ASSERT_EQ(early_end.top.entries.size(), 2u);
    EXPECT_EQ(early_end.top.entries[0].key, "BODY");
    EXPECT_EQ(early_end.top.entries[1].key, "MODEL");

    // An unclosed section is lost at the next header and at the end.
    const auto lost = CarParams::parse_text("A {\nx 1\nB {\ny 2\n}\nC {\nz 3\n");
    ASSERT_EQ(lost.sections.size(), 1u);
    EXPECT_EQ(lost.sections[0].name, "B");
    // A line starting with a number word continues the previous entry.
    const auto continued = CarParams::parse_text("K 1\ninf 2\nnan\n");
    EXPECT_EQ(continued.top.entries[0].values.size(), 4u);
}

TEST(CarFolderEntry, FindsParametersIgnoringCaseAndTakesTheFirstNameWord) {
    const auto dir = scratch_dir();
    write_file(dir / "Quoted/Parameters.TXT", "Name \"Big Wheels\"\n");
    write_file(dir / "bare/parameters.txt", "name Big Wheels\n");
    write_file(dir / "nameless/parameters.txt", "Name\n");
    std::filesystem::create_directories(dir / "empty");

    EXPECT_EQ(cars::car_folder_entry(dir / "Quoted"), (std::pair<std::string, std::string>{"Quoted", "Big Wheels"}));
    EXPECT_EQ(cars::car_folder_entry(dir / "bare")->second, "Big");
    EXPECT_EQ(cars::car_folder_entry(dir / "nameless")->second, "");
    EXPECT_EQ(cars::car_folder_entry(dir / "empty"), std::nullopt);
}

TEST(CarParamLists, WholeNumbersAndForwardSlashes) {
    EXPECT_EQ(cars::whole_numbers({"3", "x", "-2", "+4", "2147483648", "1.5"}), (std::vector<std::int32_t>{3, -2, 4}));
    EXPECT_EQ(cars::forward_slashes("cars\\a\\b.m"), "cars/a/b.m");
}

}  // namespace
}  // namespace dravon_converter
