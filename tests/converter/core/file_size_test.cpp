/*
 * Pins how byte counts become text, for plain numbers and for files on disk.
 */
#include "core/file_size.hpp"

#include <gtest/gtest.h>

#include "converter/dravon/fixture_builder.hpp"
#include "converter/test_support.hpp"

namespace dravon_converter::report {
namespace {

TEST(FileSizeText, DecimalUnitsWithOneRoundedDecimal) {
    // The unit is chosen before rounding, so 999'999 stays in KB and reads 1000.0. 1.35 and 1.05
    // have no exact binary form and lie slightly above the tie, hence 1.4 and 1.1, while 1.25 is
    // exact.
    const std::vector<std::pair<std::uintmax_t, std::string>> cases = {
        {0, "0.0 KB"},          {999'999, "1000.0 KB"}, {1'000'000, "1.0 MB"}, {1'234, "1.2 KB"},
        {1'250, "1.2 KB"},  // exact tie to the even digit
        {1'350, "1.4 KB"},      {57'370'269, "57.4 MB"}, {1'050'000, "1.1 MB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(size_text(bytes), text) << bytes;
}

TEST(FileSizeText, ReadsTheFileSizeAndTakesAMissingFileAsEmpty) {
    const auto folder = testing::scratch_dir();
    testing::LegacyFileBuilder b;
    b.fill(1'350);
    EXPECT_EQ(file_size_text(b.write(folder / "file.bin")), "1.4 KB");
    EXPECT_EQ(file_size_text(folder / "missing.bin"), "0.0 KB");
    EXPECT_EQ(file_size_text(folder), "0.0 KB");  // a folder has no file size
}

}  // namespace
}  // namespace dravon_converter::report
