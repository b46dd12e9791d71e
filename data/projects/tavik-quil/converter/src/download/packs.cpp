/*
 * Builds the fixed list of packs and answers where each one's files belong and how much is still
 * to fetch. The archive, its partial file and its finished marker sit side by side in the
 * downloads folder under the target, all named after the pack. The size sum looks only at the
 * markers, so a pack with a full archive but no marker still counts whole.
 */
#include "download/packs.hpp"

#include <array>
#include <system_error>

namespace dravon_converter::download {

namespace {

// The car-box texture pages that the community asset pack completes.
constexpr std::array<std::string_view, 4> community_asset_entries = {
    "licenses/license.zorp-redist.txt",
    "cars/misc/carbox1.bmp",
    "cars/misc/carbox2.bmp",
    "cars/misc/carbox3.bmp",
};

std::string address_on(std::string_view host, std::string_view path) {
    if (host.empty()) return {};
    return "https://" + std::string(host) + std::string(path);
}

}  // namespace

bool keep_every_entry(std::string_view) { return true; }

// Compares whole names, folder and letter case included, so the caller must pass the name already
// lower-cased.
bool keep_community_assets(std::string_view name) {
    for (std::string_view kept : community_asset_entries) {
        if (name == kept) return true;
    }
    return false;
}

bool keep_soundtrack(std::string_view name) { return name.size() >= 8 && name.starts_with("redbook/"); }

std::vector<DownloadPack> pack_table(std::string_view server_host) {
    return {
        {"game_files.zip", address_on(server_host, "/packs/game_files.zip"), keep_every_entry, 57'370'269, false},
        {"zorp_assets.zip", address_on(server_host, "/packs/zorp_assets.zip"), keep_community_assets, 7'013'046,
         false},
        {"soundtrack.zip", address_on(server_host, "/packs/soundtrack.zip"), keep_soundtrack, 108'541'343, true},
    };
}

// The pointers lead into `table`, which must outlive the result and keep its elements in place.
std::vector<const DownloadPack*> packs_to_fetch(const std::vector<DownloadPack>& table, bool include_optional) {
    std::vector<const DownloadPack*> out;
    for (const DownloadPack& pack : table) {
        if (include_optional || !pack.optional) out.push_back(&pack);
    }
    return out;
}

std::filesystem::path target_dir(const std::filesystem::path& data_dir) { return data_dir / "dravon_io"; }

std::filesystem::path done_marker(const std::filesystem::path& target_dir, const DownloadPack& pack) {
    return target_dir / downloads_folder / (pack.name + ".done");
}

std::filesystem::path archive_path(const std::filesystem::path& target_dir, const DownloadPack& pack) {
    return target_dir / downloads_folder / pack.name;
}

std::filesystem::path partial_path(const std::filesystem::path& target_dir, const DownloadPack& pack) {
    return target_dir / downloads_folder / (pack.name + ".part");
}

std::uint64_t size_mb(const std::vector<DownloadPack>& table, const std::filesystem::path& target_dir,
                      bool include_optional) {
    std::uint64_t bytes = 0;
    for (const DownloadPack* pack : packs_to_fetch(table, include_optional)) {
        std::error_code ec;
        // An error while looking counts as no marker: the pack's size is added and the call goes
        // on.
        if (!std::filesystem::exists(done_marker(target_dir, *pack), ec)) bytes += pack->size;
    }
    // Rounds up: the two required packs make 64,383,315 bytes, which gives 65.
    return (bytes + 999'999) / 1'000'000;
}

}  // namespace dravon_converter::download

namespace dravon_converter {

std::uint64_t download_size_mb(const std::filesystem::path& target_dir, bool include_optional) {
    // An empty host will do, since the sum reads only names, sizes and the optional flag.
    return download::size_mb(download::pack_table({}), target_dir, include_optional);
}

}  // namespace dravon_converter
