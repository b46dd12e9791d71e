// The sample installation written out: into a new folder that a failure takes
// away again, or into a fresh temporary folder of this process.
#include "sample/sample_installation.hpp"

#include <filesystem>
#include <fstream>
#include <random>
#include <string_view>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "helper/atomic_file.hpp"

namespace dravon_converter::sample {

namespace {

tavik::Status write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return tavik::Error(fmt::format("cannot create {}: {}", path.parent_path().string(), ec.message()));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) return tavik::Error(fmt::format("cannot write {}", path.string()));
    return {};
}

constexpr std::string_view temporary_prefix = "tavik-quil-sample-";

// A killed conversion leaves its installation behind; its folder name holds
// the process id, so only those of ended processes go.
void remove_abandoned_installations(const std::filesystem::path& temporary) {
    std::error_code ec;
    std::filesystem::directory_iterator it(temporary, ec);
    if (ec) return;
    std::vector<std::filesystem::path> abandoned;
    for (const auto end = std::filesystem::directory_iterator(); it != end; it.increment(ec)) {
        if (ec) break;
        if (tavik::atomic_file::is_abandoned_name(it->path().filename().string(), temporary_prefix)) {
            abandoned.push_back(it->path());
        }
    }
    for (const auto& folder : abandoned) std::filesystem::remove_all(folder, ec);
}

}  // namespace

tavik::Status write_installation(const std::filesystem::path& folder) {
    auto files = installation_files();
    if (!files) return files.error();
    std::error_code ec;
    if (std::filesystem::exists(folder, ec) || ec) {
        return tavik::Error(fmt::format("{} is there already - the sample goes into a new folder", folder.string()));
    }
    // The folder is new, so a failure takes all of it away again: nobody sees half an installation.
    for (const SampleFile& file : *files) {
        if (auto written = write_file(folder / file.path, file.bytes); !written) {
            std::filesystem::remove_all(folder, ec);
            return written;
        }
    }
    return {};
}

tavik::Result<std::filesystem::path> write_temporary_installation() {
    std::error_code ec;
    const auto temporary = std::filesystem::temp_directory_path(ec);
    if (ec) return tavik::Error(fmt::format("no temporary folder: {}", ec.message()));
    remove_abandoned_installations(temporary);
    std::random_device random;
    const std::string prefix = tavik::atomic_file::owned_name_prefix(temporary_prefix);
    for (int attempt = 0; attempt < 8; ++attempt) {
        const auto folder = temporary / fmt::format("{}{:08x}", prefix, random());
        if (std::filesystem::exists(folder, ec)) continue;
        if (auto written = write_installation(folder); !written) return written.error();
        return folder;
    }
    return tavik::Error(fmt::format("no free folder name under {}", temporary.string()));
}

}  // namespace dravon_converter::sample
