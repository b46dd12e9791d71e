#pragma once
// The community packs that stand in for an installed legacy game: three zip
// archives on the download server, extracted into one target folder that then
// looks like a legacy game folder.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dravon_converter {

using EntryFilter = bool (*)(std::string_view lower_case_entry_name);

struct DownloadPack {
    std::string name;     // file name of the pack
    std::string address;  // https address on the download server
    EntryFilter entry_filter = nullptr;
    std::uint64_t size = 0;  // the pack's exact size in bytes
    bool optional = false;
};

struct DownloadSettings {
    std::string server_host;  // host (and optional port) of the download server; empty: none set
    std::string site_name = "the community download server";
    std::string page_address;  // the download page shown in the title line
    std::filesystem::path ca_file;  // extra trusted certificates (PEM); empty: the system's
    long connect_timeout_seconds = 30;
    long stall_timeout_seconds = 60;  // a transfer below one byte per second for this long fails
    std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
};

namespace download {

inline constexpr std::string_view downloads_folder = ".downloads";

// The fixed pack table, in download order, with addresses on the given host
// (empty addresses when no host is set).
std::vector<DownloadPack> pack_table(std::string_view server_host);

// The packs to fetch, in table order: the optional ones only when wanted.
std::vector<const DownloadPack*> packs_to_fetch(const std::vector<DownloadPack>& table, bool include_optional);

std::filesystem::path target_dir(const std::filesystem::path& data_dir);
std::filesystem::path done_marker(const std::filesystem::path& target_dir, const DownloadPack& pack);
std::filesystem::path archive_path(const std::filesystem::path& target_dir, const DownloadPack& pack);
std::filesystem::path partial_path(const std::filesystem::path& target_dir, const DownloadPack& pack);

// Entry filters of the three packs.
bool keep_every_entry(std::string_view name);
bool keep_community_assets(std::string_view name);
bool keep_soundtrack(std::string_view name);

std::uint64_t size_mb(const std::vector<DownloadPack>& table, const std::filesystem::path& target_dir,
                      bool include_optional);

}  // namespace download

// Megabytes still to fetch: the packs without their finished marker, rounded up.
std::uint64_t download_size_mb(const std::filesystem::path& target_dir, bool include_optional);

}  // namespace dravon_converter
