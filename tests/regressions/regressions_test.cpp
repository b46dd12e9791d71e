// Every input that once broke a reader of outside data, kept under
// tests/data/regressions/READER/ and fed to that reader on every run: the
// reader must come back with its verdict (an error that says what is wrong,
// or a clean read), never crash, hang or break a promise it makes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "feeds/feeds.hpp"

namespace tavik::fuzz {
namespace {

namespace fs = std::filesystem;

const fs::path regressions_dir = TAVIK_REGRESSIONS_DIR;

struct Regression {
    std::string reader;
    fs::path file;
};

std::vector<Regression> regressions() {
    std::vector<Regression> found;
    std::error_code ignored;
    for (const auto& folder : fs::directory_iterator(regressions_dir, ignored)) {
        if (!folder.is_directory()) continue;
        for (const auto& file : fs::directory_iterator(folder.path(), ignored)) {
            if (file.is_regular_file()) found.push_back({folder.path().filename().string(), file.path()});
        }
    }
    std::sort(found.begin(), found.end(), [](const Regression& a, const Regression& b) { return a.file < b.file; });
    return found;
}

std::vector<std::uint8_t> read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class RegressionFile : public ::testing::TestWithParam<Regression> {};

TEST_P(RegressionFile, ReaderGivesItsVerdict) {
    const Regression& regression = GetParam();
    const Reader* reader = find_reader(regression.reader);
    ASSERT_NE(reader, nullptr) << "the folder " << regression.reader << " names no reader";
    const auto bytes = read_bytes(regression.file);
    ASSERT_FALSE(bytes.empty()) << regression.file;
    const Status verdict = reader->feed(bytes);
    if (!verdict) {
        EXPECT_FALSE(verdict.error().to_string().empty()) << regression.file;
    }
}

std::string case_name(const ::testing::TestParamInfo<Regression>& info) {
    std::string name = info.param.reader + "_" + info.param.file.filename().string();
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Files, RegressionFile, ::testing::ValuesIn(regressions()), case_name);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RegressionFile);

// Every folder names a reader, so no file sits where nothing feeds it.
TEST(Regressions, EveryFolderNamesAReader) {
    std::error_code ignored;
    for (const auto& folder : fs::directory_iterator(regressions_dir, ignored)) {
        EXPECT_TRUE(folder.is_directory() && find_reader(folder.path().filename().string()) != nullptr)
            << folder.path();
    }
}

// The cheapest hostile files: nothing at all, and a run of bytes no format starts with.
TEST(Regressions, EveryReaderTakesEmptyAndMeaninglessInput) {
    const std::vector<std::uint8_t> empty;
    const std::vector<std::uint8_t> meaningless(300, 0xFF);
    for (const Reader& reader : readers()) {
        for (const auto* bytes : {&empty, &meaningless}) {
            const Status verdict = reader.feed(*bytes);
            if (!verdict) {
                EXPECT_FALSE(verdict.error().to_string().empty()) << reader.name;
            }
        }
    }
}

}  // namespace
}  // namespace tavik::fuzz
