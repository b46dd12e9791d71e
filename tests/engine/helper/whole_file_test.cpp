#include "helper/whole_file.hpp"

#include <sys/stat.h>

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

// What is no regular file is refused at once, naming it: a link to an endless
// device, a FIFO no writer will ever feed.
TEST(WholeFile, WhatIsNoRegularFileIsRefusedWithoutReading) {
    const auto folder = testing_support::scratch_folder();
    std::filesystem::create_symlink("/dev/zero", folder / "zero.json");
    ASSERT_EQ(mkfifo((folder / "fifo.json").c_str(), 0600), 0);
    for (const char* name : {"zero.json", "fifo.json"}) {
        std::string out = "stale";
        const auto failed = whole_file::read(folder / name, out, whole_file::limits::user_document);
        ASSERT_TRUE(failed.has_value()) << name;
        EXPECT_EQ(failed->error, EINVAL);
        EXPECT_EQ(failed->message, (folder / name).string() + ": not a regular file");
        EXPECT_TRUE(out.empty());
        std::vector<std::uint8_t> bytes;
        EXPECT_EQ(whole_file::read(folder / name, bytes), EINVAL) << name;
    }
}

// A file past its kind's limit is refused, by its size or, for a file that
// reports none, by what it holds; a file at the limit is read.
TEST(WholeFile, AFilePastItsKindsLimitIsRefusedNamingTheKind) {
    const auto folder = testing_support::scratch_folder();
    testing_support::write_file(folder / "ten", std::string(10, 'x'));
    const whole_file::Limit ten{"test record", 10};
    const whole_file::Limit nine{"test record", 9};
    std::string out;
    EXPECT_FALSE(whole_file::read(folder / "ten", out, ten).has_value());
    EXPECT_EQ(out, std::string(10, 'x'));
    const auto failed = whole_file::read(folder / "ten", out, nine);
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->error, EFBIG);
    EXPECT_EQ(failed->message, (folder / "ten").string() + ": larger than a test record may be (9 bytes)");
    EXPECT_TRUE(out.empty());

    const auto unsized = whole_file::read("/proc/self/status", out, whole_file::Limit{"status", 16});
    ASSERT_TRUE(unsized.has_value());
    EXPECT_EQ(unsized->error, EFBIG);

    // A sparse file far past the limit is refused before a byte of it is held.
    std::filesystem::resize_file(folder / "ten", 64ull << 30);
    const auto huge = whole_file::read(folder / "ten", out, whole_file::limits::resource);
    ASSERT_TRUE(huge.has_value());
    EXPECT_EQ(huge->error, EFBIG);
}

}  // namespace
}  // namespace tavik
