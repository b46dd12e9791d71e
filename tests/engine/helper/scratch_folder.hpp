#pragma once
// A fresh, empty folder per test under $TAVIK_TEST_TMP (else the system's
// temporary folder), named after the running test; and small file helpers.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

namespace tavik::testing_support {

// `area` keeps the folders of one test program apart from another's tests of
// the same name (both run at once under one scratch root).
inline std::filesystem::path scratch_folder(const std::filesystem::path& area = {}) {
    const char* root = std::getenv("TAVIK_TEST_TMP");
    const std::filesystem::path base =
        root != nullptr && *root != '\0' ? std::filesystem::path(root) : std::filesystem::temp_directory_path();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Parameterised tests carry '/' in their names: one folder each, not a tree.
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    const std::filesystem::path folder = base / area / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// The working folder is `folder` while the guard lives (the engine writes its
// screenshots below it) and the one before again after, so that no later test
// runs in a folder that may be gone.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::filesystem::path previous_;
};

// Writes a file, creating its folders.
inline void write_file(const std::filesystem::path& path, std::string_view content = {}) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace tavik::testing_support
