#include "core/command_line.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace dravon_converter {
namespace {

struct Case {
    std::vector<std::string_view> arguments;
    std::optional<CommandLine> expected;
};

bool operator==(const CommandLine& a, const CommandLine& b) {
    return a.legacy == b.legacy && a.sample == b.sample && a.out == b.out && a.start_car == b.start_car &&
           a.help == b.help && a.version == b.version;
}

TEST(CommandLine, ArgumentsFitTheUsageOrAreRefused) {
    const Case cases[] = {
        {{"--legacy", "game"}, CommandLine{"game", false, "", std::nullopt}},
        {{"--legacy", "game", "--out", "o"}, CommandLine{"game", false, "o", std::nullopt}},
        {{"--start-car", "my_car", "--legacy", "game"}, CommandLine{"game", false, "", "my_car"}},
        // An empty name asks for no start car at all.
        {{"--legacy", "game", "--start-car", ""}, CommandLine{"game", false, "", ""}},
        {{"--legacy", "a", "--legacy", "b"}, CommandLine{"b", false, "", std::nullopt}},
        {{"--sample"}, CommandLine{"", true, "", std::nullopt}},
        {{"--out", "o", "--sample"}, CommandLine{"", true, "o", std::nullopt}},
        // The sample stands in for the legacy game: not both, and a flag takes no value.
        {{"--sample", "--legacy", "game"}, std::nullopt},
        {{"--sample", "yes"}, std::nullopt},
        {{}, std::nullopt},
        {{"--out", "o"}, std::nullopt},
        {{"--legacy"}, std::nullopt},
        {{"--legacy", "game", "--start-car"}, std::nullopt},
        {{"--legacy", "game", "--fast", "yes"}, std::nullopt},
        {{"game"}, std::nullopt},
        // Asked for help or the version, the program converts nothing, whatever else is there.
        {{"--help"}, CommandLine{"", false, "", std::nullopt, true, false}},
        {{"--legacy", "game", "-h"}, CommandLine{"", false, "", std::nullopt, true, false}},
        {{"--version"}, CommandLine{"", false, "", std::nullopt, false, true}},
        {{"--sample", "--version", "--out"}, CommandLine{"", false, "", std::nullopt, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const auto parsed = parse_command_line(c.arguments);
        ASSERT_EQ(parsed.has_value(), c.expected.has_value());
        if (parsed) {
            EXPECT_TRUE(*parsed == *c.expected);
        }
    }
}

}  // namespace
}  // namespace dravon_converter
