#pragma once
// Test helpers: what a job sent over its reporter, scratch folders and files.

#include <filesystem>
#include <string>
#include <vector>

#include "core/report.hpp"
#include "engine/helper/scratch_folder.hpp"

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

using tavik::testing_support::read_file;
using tavik::testing_support::write_file;

// A fresh, empty scratch folder named after the running test.
inline std::filesystem::path scratch_dir() { return tavik::testing_support::scratch_folder("converter"); }

}  // namespace dravon_converter::testing
