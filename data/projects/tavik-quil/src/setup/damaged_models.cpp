/*
 * Works out which model files the recorded levels and the start car need, then checks each one's
 * 12-byte header against its size on disk. The list of needed models is built first and without
 * duplicates among the levels; what fails the check is logged with its reason and returned for
 * damaged_models_reason() to sum up.
 */
#include "setup/damaged_models.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "helper/console_log.hpp"
#include "helper/utf8.hpp"
#include "setup/setup_job.hpp"

namespace tavik_quil::setup {

namespace {

// Builds a little-endian number byte by byte, so the result does not depend on the machine's byte
// order. The bytes 67 6C 54 46 give 0x46546C67. `at` may be 8 at most, as four of the twelve bytes
// are read.
std::uint32_t u32_at(const std::array<unsigned char, 12>& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[at + 2]) << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

// Why the file is no whole binary glTF file, or nothing: a regular file that
// starts with the binary glTF header (magic, version 2) whose total length is
// the file's size is what a cut-off or overwritten file is not.
std::optional<std::string> glb_damage(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return "it is missing";
    if (!std::filesystem::is_regular_file(path, error)) return "it is not a file";
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // A failed file_size returns the largest value its type holds, so the error has to be looked
    // at before the size is compared with anything.
    if (error) return "its size can not be read: " + error.message();
    std::array<unsigned char, 12> header{};
    std::ifstream in(path, std::ios::binary);
    if (size < header.size() || !in.read(reinterpret_cast<char*>(header.data()), header.size()))
        return fmt::format("it holds {} bytes, no binary glTF header", size);
    constexpr std::uint32_t magic = 0x46546C67;  // "glTF"
    if (u32_at(header, 0) != magic || u32_at(header, 4) != 2) return std::string("it is no binary glTF 2 file");
    // The third header word counts the whole file. A header that says 1000 in a file of 600 bytes
    // shows a cut, and surplus bytes fail the same test.
    if (u32_at(header, 8) != size)
        return fmt::format("it holds {} bytes where its header counts {}", size, u32_at(header, 8));
    return std::nullopt;
}

// Where the converter writes a level entry's model: the mirrored variants have a
// folder of their own, the reversed ones share the plain level's.
std::filesystem::path level_model(const std::string& entry) {
    // An entry without a slash gives npos, and substr then takes all of it.
    // "garden1/reversed/mirrored" becomes levels/garden1_mirrored/garden1.glb: the folder gets the
    // suffix, the file name does not.
    const std::string folder = tavik::utf8::to_lower(entry.substr(0, entry.find('/')));
    const bool mirrored = entry.find("/mirrored") != std::string::npos;
    return std::filesystem::path("levels") / (mirrored ? folder + "_mirrored" : folder) / (folder + ".glb");
}

}  // namespace

std::vector<std::string> damaged_models(const std::filesystem::path& assets_folder, const assets::ConvertInfo& info) {
    std::vector<std::filesystem::path> needed;
    for (const std::string& entry : info.levels) {
        const std::filesystem::path model = level_model(entry);
        // "garden1" and "garden1/reversed" lead to the same model, which must be checked and
        // counted once. The linear search keeps the record's order.
        if (std::find(needed.begin(), needed.end(), model) == needed.end()) needed.push_back(model);
    }
    if (!info.start_car.empty() && !info.levels.empty()) {
        const std::string car = tavik::utf8::to_lower(info.start_car);
        needed.push_back(std::filesystem::path("cars") / car / (car + ".glb"));
    }
    std::vector<std::string> damaged;
    for (const std::filesystem::path& model : needed) {
        if (const auto damage = glb_damage(assets_folder / model)) {
            tavik::log_warning(log_target, "setup: the converted model {} can not be used: {}",
                               (assets_folder / model).generic_string(), *damage);
            // The caller gets the path relative to the assets folder, with forward slashes; the
            // log line above has the full one.
            damaged.push_back(model.generic_string());
        }
    }
    return damaged;
}

std::string damaged_models_reason(const std::vector<std::string>& paths) {
    // Keeps the end iterator below within the vector when there are fewer than three paths. Five
    // paths give the count 5, three names and ", ...".
    const std::size_t shown = std::min<std::size_t>(paths.size(), 3);
    return fmt::format("{} converted models are missing or damaged ({}{})", paths.size(),
                       fmt::join(paths.begin(), paths.begin() + static_cast<std::ptrdiff_t>(shown), ", "),
                       paths.size() > shown ? ", ..." : "");
}

}  // namespace tavik_quil::setup
