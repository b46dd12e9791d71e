#include "helper/whole_file.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "engine/helper/scratch_folder.hpp"

namespace tavik {
namespace {

TEST(WholeFile, ReadsEveryByteAcrossChunkBoundaries) {
    const auto folder = testing_support::scratch_folder();
    for (std::size_t size : {std::size_t{0}, std::size_t{65'536}, std::size_t{200'003}}) {
        std::string content(size, '\0');
        for (std::size_t i = 0; i < size; ++i) content[i] = static_cast<char>(i * 7 % 256);
        const auto path = folder / ("f" + std::to_string(size));
        testing_support::write_file(path, content);

        std::string text = "stale";
        ASSERT_EQ(whole_file::read(path, text), 0) << size;
        EXPECT_EQ(text, content);
        std::vector<std::uint8_t> bytes{1, 2};
        ASSERT_EQ(whole_file::read(path, bytes), 0) << size;
        EXPECT_EQ(bytes, std::vector<std::uint8_t>(content.begin(), content.end()));
    }
}

// The file is read in one call of the size it reports; a file that reports no
// size (a kernel file, a pipe) is still read to its end.
TEST(WholeFile, FilesWithoutASizeAreReadToTheirEnd) {
    std::string text;
    ASSERT_EQ(whole_file::read("/proc/self/status", text), 0);
    EXPECT_NE(text.find("Name:"), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
}

TEST(WholeFile, MissingFilesAndFoldersAnswerTheirSystemError) {
    const auto folder = testing_support::scratch_folder();
    std::string out;
    EXPECT_EQ(whole_file::read(folder / "missing.bin", out), ENOENT);
    EXPECT_EQ(whole_file::read(folder, out), EISDIR);
}

}  // namespace
}  // namespace tavik
