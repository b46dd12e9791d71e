#pragma once
// Test helpers: what a job sent over its reporter, scratch folders and files.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert/report.hpp"

namespace dravon_converter::testing {

inline std::vector<ReportMessage> drain(ReportReceiver& receiver) {
    std::vector<ReportMessage> messages;
    while (auto message = receiver.try_receive()) messages.push_back(std::move(*message));
    return messages;
}

inline std::vector<std::string> texts(const std::vector<ReportMessage>& messages) {
    std::vector<std::string> out;
    for (const auto& m : messages) {
        if (const auto* line = std::get_if<ReportLine>(&m)) out.push_back(line->text);
    }
    return out;
}

inline std::vector<std::string> texts_of(const std::vector<ReportMessage>& messages, MessageKind kind) {
    std::vector<std::string> out;
    for (const auto& m : messages) {
        if (const auto* line = std::get_if<ReportLine>(&m); line != nullptr && line->kind == kind) {
            out.push_back(line->text);
        }
    }
    return out;
}

// A fresh, empty scratch folder named after the running test.
inline std::filesystem::path scratch_dir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const char* root = std::getenv("TAVIK_TEST_TMP");
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    std::filesystem::path dir = std::filesystem::path(root != nullptr ? root : "/tmp/tavik-test") / "converter" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Writes a file, creating its folders.
inline void write_file(const std::filesystem::path& path, const std::string& content = {}) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace dravon_converter::testing
