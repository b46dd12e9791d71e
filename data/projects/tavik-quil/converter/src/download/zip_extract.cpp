#include "download/zip_extract.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <set>
#include <system_error>
#include <vector>

#include <fmt/format.h>
#include <zip.h>

#include "core/text.hpp"
#include "helper/atomic_file.hpp"
#include "helper/utf8.hpp"

namespace dravon_converter::download {

namespace {

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

tavik::Error zip_failure(zip_t* archive) { return tavik::Error(zip_strerror(archive)); }

bool stays_inside(const std::filesystem::path& root, const std::filesystem::path& candidate) {
    const auto normal_root = root.lexically_normal();
    const auto relative = candidate.lexically_normal().lexically_relative(normal_root);
    if (relative.empty() || relative.is_absolute()) return false;
    const auto first = *relative.begin();
    return first != ".." && first != ".";
}

// Why an entry cannot go to `relative` under the real folder `root`: a folder on
// its way that is a link (which would lead out of the target) or a file, or a
// link or folder standing at its own name. Folders not there yet are made fresh.
std::optional<std::string> blocked(const std::filesystem::path& root, const std::filesystem::path& relative) {
    std::filesystem::path at = root;
    const auto last = std::prev(relative.end());
    for (auto part = relative.begin(); part != relative.end(); ++part) {
        at /= *part;
        std::error_code ec;
        const auto status = std::filesystem::symlink_status(at, ec);
        if (status.type() == std::filesystem::file_type::not_found) return std::nullopt;
        if (ec) return ec.message();
        if (std::filesystem::is_symlink(status)) return fmt::format("{} is a link", text::path_text(at));
        if (part == last) {
            if (!std::filesystem::is_regular_file(status)) return fmt::format("{} is no file", text::path_text(at));
        } else if (!std::filesystem::is_directory(status)) {
            return fmt::format("{} is no folder", text::path_text(at));
        }
    }
    return std::nullopt;
}

// Streams one entry through the atomic writer: a failed or interrupted
// extraction never leaves a half-written file that looks complete.
// An entry may hold no more than its header declares, nor a hundred times its
// compressed size: a crafted archive cannot fill the disk from a small download.
// Small files of one repeated byte shrink further, so the ratio holds only past a
// mebibyte.
constexpr std::uint64_t largest_expansion = 100;
constexpr std::uint64_t expansion_free_size = 1 << 20;

tavik::Status write_entry(zip_t* archive, zip_uint64_t index, const zip_stat_t& stat, const std::filesystem::path& output) {
    std::error_code ec;
    std::filesystem::create_directories(output.parent_path(), ec);
    if (ec) return tavik::Error(ec.message()).context(text::path_text(output.parent_path()));

    std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(archive, index, 0));
    if (!entry) return zip_failure(archive);

    const std::uint64_t declared = (stat.valid & ZIP_STAT_SIZE) != 0 ? stat.size : 0;
    const std::uint64_t compressed = (stat.valid & ZIP_STAT_COMP_SIZE) != 0 ? stat.comp_size : 0;
    const std::uint64_t expanded = compressed > UINT64_MAX / largest_expansion ? UINT64_MAX : compressed * largest_expansion;
    const std::uint64_t bound = std::min(declared, std::max(expanded, expansion_free_size));
    auto written = tavik::atomic_file::write(output, [&](tavik::atomic_file::Sink& sink) -> tavik::Status {
        std::vector<char> buffer(65536);
        std::uint64_t total = 0;
        while (true) {
            const zip_int64_t got = zip_fread(entry.get(), buffer.data(), buffer.size());
            if (got < 0) return tavik::Error(zip_file_strerror(entry.get()));
            if (got == 0) return {};
            total += static_cast<std::uint64_t>(got);
            if (total > bound) {
                return tavik::Error(fmt::format("the entry holds more than {} bytes (declared {}, compressed {}) - not extracted",
                                                bound, declared, compressed));
            }
            if (auto status = sink.write(std::string_view(buffer.data(), static_cast<std::size_t>(got))); !status) {
                return status;
            }
        }
    });
    if (!written) return written.error().context(text::path_text(output));
    return {};
}

}  // namespace

std::optional<std::string> safe_entry_name(std::string_view stored_name) {
    std::string name(stored_name);
    for (char& c : name) {
        if (c == '\\') c = '/';
    }
    if (name.empty() || name.front() == '/') return std::nullopt;
    // A drive ("C:", "C:/x") or any colon, which Windows reads as a drive or a stream.
    if (name.find(':') != std::string::npos) return std::nullopt;
    std::string joined;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        const std::string_view part(name.data() + start, end - start);
        if (part == "..") return std::nullopt;
        if (!part.empty() && part != ".") {
            if (!joined.empty()) joined += '/';
            joined += part;
        }
        start = end + 1;
    }
    if (joined.empty()) return std::nullopt;
    return joined;
}

tavik::Result<std::uint64_t> extract_pack(const std::filesystem::path& archive_file, const DownloadPack& pack,
                                          const std::filesystem::path& target_dir, const Reporter& reporter) {
    int open_error = 0;
    std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open(archive_file.string().c_str(), ZIP_RDONLY, &open_error));
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, open_error);
        tavik::Error failure(zip_error_strerror(&error));
        zip_error_fini(&error);
        return failure.context(text::path_text(archive_file));
    }
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0) return zip_failure(archive.get()).context(text::path_text(archive_file));

    // Entries resolve against the real folder, so that only the links inside it count.
    std::error_code ec;
    const std::filesystem::path root = std::filesystem::weakly_canonical(target_dir, ec);
    if (ec) return tavik::Error(ec.message()).context(text::path_text(target_dir));
    const std::string own_folder = tavik::utf8::to_lower(std::string(downloads_folder));
    std::set<std::string> taken;  // lower-cased names: two entries that differ in case alone are one file
    const auto skip = [&](zip_uint64_t i, const std::string& why) {
        reporter.warning(fmt::format("  {}: skipped entry {} ({})", pack.name, i, why));
    };

    std::uint64_t written = 0;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), i, 0, &stat) != 0 || (stat.valid & ZIP_STAT_NAME) == 0) {
            return zip_failure(archive.get()).context(text::path_text(archive_file));
        }
        const std::string_view stored(stat.name);
        if (stored.empty() || stored.back() == '/' || stored.back() == '\\') continue;

        const auto relative = safe_entry_name(stored);
        const std::filesystem::path output =
            relative ? target_dir / tavik::utf8::to_lower(text::to_valid_utf8(*relative)) : std::filesystem::path();
        if (!relative || !stays_inside(target_dir, output)) {
            reporter.warning(fmt::format("  {}: skipped entry {} (outside of the folder)", pack.name, i));
            continue;
        }
        const std::string name = tavik::utf8::to_lower(text::to_valid_utf8(*relative));
        if (!pack.entry_filter(name)) continue;
        // The downloads' folder holds the archives and their marks of completion.
        if (*std::filesystem::path(name).begin() == own_folder) {
            skip(i, fmt::format("{} is the downloads' own folder", name));
            continue;
        }
        if (taken.contains(name)) {
            skip(i, fmt::format("{} was written by an earlier entry", name));
            continue;
        }
        if (const auto why = blocked(root, std::filesystem::path(name))) {
            skip(i, *why);
            continue;
        }
        if (auto status = write_entry(archive.get(), i, stat, root / name); !status) return status.error();
        taken.insert(name);
        ++written;
    }
    return written;
}

}  // namespace dravon_converter::download
