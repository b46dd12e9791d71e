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
    EXPECT_EQ(missing.error().message(), "cannot read " + (dir / "absent.txt").string());
    ASSERT_NE(missing.error().cause(), nullptr);
    EXPECT_EQ(missing.error().cause()->message(), std::make_error_code(std::errc::no_such_file_or_directory).message());
    EXPECT_FALSE(CarParams::parse(dir));
}

// One key line per case: the values its tokens give.
TEST(CarParams, TokenTable) {
    struct Case {
        std::string line;
        std::vector<std::string> values;
    };
    const std::vector<Case> cases = {
        {"KEY a b", {"a", "b"}},
        {"KEY 0, 0, 0", {"0", "0", "0"}},
        {"KEY 0,0,,0", {"0", "0", "0"}},
        {"KEY \"Big Wheels\"", {"Big Wheels"}},
        {"KEY ab\"c d\"e", {"abc de"}},
        {"KEY \"\" x", {"x"}},
        {"KEY \"a,b\"", {"a,b"}},
        {"KEY \"a;b\"", {"a"}},  // a semicolon cuts the line even inside quotes
        {"KEY\tx\u3000y", {"x", "y"}},  // Unicode white space separates
        {"KEY", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto params = CarParams::parse_text(c.line + "\n");
        ASSERT_EQ(params.top.entries.size(), 1u);
        EXPECT_EQ(params.top.entries[0].key, "KEY");
        EXPECT_EQ(params.top.entries[0].values, c.values);
    }
}

// Headers on their own line (BODY, then '{') open their section as a one-line
// header does; a closing brace with no open section is passed over with a warning.
TEST(CarParams, HeadersOnTheirOwnLineAndStrayBraces) {
    const auto params = CarParams::parse_text(
        "Name Car\n"
        "}\n"
        "BODY\n"
        "{\n"
        "  Mass 10\n"
        "}\n"
        "WHEEL 0\n"
        "\n"
        "{ ; comment\n"
        "  Radius 4\n"
        "} ; end\n"
        "wheel 1 extra\n"
        "{\n"
        "}\n"
        "{\n"
        "Late 1\n");
    ASSERT_EQ(params.sections.size(), 3u);
    EXPECT_EQ(params.sections[0].name, "BODY");
    EXPECT_EQ(params.sections[0].number, std::nullopt);
    EXPECT_EQ(params.section("BODY", std::nullopt)->number_of("Mass"), 10.0f);
    ASSERT_NE(params.section("WHEEL", 0), nullptr);
    EXPECT_EQ(params.section("WHEEL", 0)->number_of("Radius"), 4.0f);
    EXPECT_NE(params.section("WHEEL", 1), nullptr);
    // The header keys left the top level; the reading went on after the stray brace.
    std::vector<std::string> top_keys;
    for (const auto& e : params.top.entries) top_keys.push_back(e.key);
    EXPECT_EQ(top_keys, (std::vector<std::string>{"NAME", "LATE"}));
    EXPECT_EQ(params.warnings, std::vector<std::string>{"line 2: '}' with no open section - ignored"});

    // An unclosed section is lost at the next header and at the end, each with a
    // warning: a file cut short inside its last section says so.
    const auto lost = CarParams::parse_text("A {\nx 1\nB {\ny 2\n}\nWHEEL 3 {\nz 3\nC\n{\nw 1");
    ASSERT_EQ(lost.sections.size(), 1u);
    EXPECT_EQ(lost.sections[0].name, "B");
    EXPECT_EQ(lost.warnings, (std::vector<std::string>{"line 3: section A is not closed before the next one - left out",
                                                       "line 9: section WHEEL 3 is not closed before the next one - left out",
                                                       "line 10: section C is not closed at the end of the file - left out"}));
    // A '{' that follows no key line is ignored.
    const auto lone = CarParams::parse_text("K 1\n2 3\n{\nM 4\n");
    EXPECT_EQ(lone.top.entries.size(), 2u);
    EXPECT_TRUE(lone.sections.empty());
}

// inf and nan still continue the previous entry, but no lookup returns a value
// that is not finite, nor one beyond the range of a 32-bit float.
TEST(CarParams, NonFiniteValuesAreLeftOut) {
    const auto params = CarParams::parse_text("K 1\ninf 2\nnan\nV 1e39 nan 2 -inf 3 4\nW NaN 5\n");
    EXPECT_EQ(params.top.entries[0].values.size(), 4u);
    EXPECT_EQ(params.top.values("K"), (std::vector<float>{1.0f, 2.0f}));
    EXPECT_EQ(params.top.vec3("V"), (std::array<float, 3>{2.0f, 3.0f, 4.0f}));
    EXPECT_EQ(params.top.number_of("W"), 5.0f);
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
