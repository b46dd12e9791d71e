/*
 * Checks both outcomes of an atomic file copy: on success the destination folder holds the
 * finished copy alone, and on failure it holds nothing while the error keeps its system cause.
 */
#include "convert/file_copy.hpp"

#include <gtest/gtest.h>

#include <system_error>

#include "converter/test_support.hpp"

namespace dravon_converter {
namespace {

using testing::read_file;
using testing::scratch_dir;
using testing::write_file;

TEST(FileCopy, CopiesIntoANewFolderAndLeavesNoTemporary) {
    const auto dir = scratch_dir();
    write_file(dir / "source.wav", "RIFF");
    const auto destination = dir / "out/deep/copy.wav";
    ASSERT_TRUE(copy_file_atomically(dir / "source.wav", destination));
    EXPECT_EQ(read_file(destination), "RIFF");
    // A temporary file left beside the copy would make this count 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "out/deep"), {}), 1);
}

// The reason of a failed copy survives the clean-up of the temporary file.
TEST(FileCopy, AMissingSourceNamesTheReason) {
    const auto dir = scratch_dir();
    const auto copied = copy_file_atomically(dir / "missing.wav", dir / "out/copy.wav");
    ASSERT_FALSE(copied);
    ASSERT_NE(copied.error().cause(), nullptr);
    EXPECT_EQ(copied.error().cause()->message(), std::make_error_code(std::errc::no_such_file_or_directory).message());
    EXPECT_NE(copied.error().to_string().find("can not copy"), std::string::npos);
    // is_empty throws for a path that does not exist, so this also relies on the destination
    // folder being created before the copy fails.
    EXPECT_TRUE(std::filesystem::is_empty(dir / "out"));
}

}  // namespace
}  // namespace dravon_converter
