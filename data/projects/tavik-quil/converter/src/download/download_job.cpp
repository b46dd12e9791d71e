/*
 * Runs the download of a pack table: each chosen pack without a done marker is fetched to a
 * partial file, renamed to its archive, extracted and marked. run_download picks the packs, keeps
 * the byte total and sends the opening and closing messages, while a PackRun carries one pack
 * through its steps. What is on disk is the only memory between runs: the marker skips a pack, an
 * archive of the right size skips the fetch, and a partial file lets the fetch resume. The first
 * pack that fails ends the loop.
 */
#include "download/download_job.hpp"

#include <algorithm>
#include <chrono>
#include <system_error>

#include <fmt/format.h>

#include "core/files.hpp"
#include "core/text.hpp"
#include "download/http_fetch.hpp"
#include "download/zip_extract.hpp"
#include "helper/atomic_file.hpp"

namespace dravon_converter {

namespace download {

namespace {

// Bytes between two progress reports, so that not every received block sends messages.
constexpr std::uint64_t progress_interval_bytes = 2'000'000;

// A lookup that fails with an error counts as not there.
bool path_exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// run_download tests only whether the marker exists; the address inside is not read back here.
tavik::Status write_marker(const std::filesystem::path& marker, const std::string& address) {
    return tavik::atomic_file::write(marker, address + "\n");
}

// Holds references to the pack, folder, settings and reporter, so it must not outlive the caller's
// objects. finished_bytes is the size of the packs already dealt with and total the size of all
// chosen packs, never zero.
class PackRun {
public:
    PackRun(const DownloadPack& pack, const std::filesystem::path& target_dir, const DownloadSettings& settings,
            const Reporter& reporter, std::uint64_t finished_bytes, float total)
        : pack_(pack), target_(target_dir), settings_(settings), reporter_(reporter),
          finished_(finished_bytes), total_(total) {}

    tavik::Status run() {
        const auto downloads = target_ / downloads_folder;
        std::error_code ec;
        std::filesystem::create_directories(downloads, ec);
        if (ec) return tavik::Error(ec.message()).context("can not create " + text::path_text(downloads));

        const auto archive = archive_path(target_, pack_);
        if (path_exists(archive) && files::size_or_zero(archive) != pack_.size) {
            // Not the pack of the table: never extracted, fetched anew.
            reporter_.warning(fmt::format("  {}: {} bytes instead of {} - deleted", pack_.name,
                                          files::size_or_zero(archive), pack_.size));
            std::filesystem::remove(archive, ec);
            if (ec) return tavik::Error(ec.message()).context(text::path_text(archive));
        }
        // Noted before fetch, which creates the same archive. It decides below whether a failed
        // extraction earns a second download.
        const bool left_over = path_exists(archive);
        if (left_over) {
            progress(pack_.size);
        } else if (auto fetched = fetch(archive); !fetched) {
            return fetched;
        }
        auto extracted = extract(archive);
        if (extracted) return extracted;
        // An archive of the right size that does not extract is no pack: kept, it would
        // fail every retry without asking the server again. One left over is fetched anew.
        reporter_.warning(fmt::format("  {}: does not extract ({}) - deleted", pack_.name, extracted.error().to_string()));
        std::filesystem::remove(archive, ec);
        if (ec) return tavik::Error(ec.message()).context(text::path_text(archive));
        // This archive was downloaded just now, so fetching it again at once is not tried and the
        // extraction error is the result.
        if (!left_over) return extracted;
        if (auto fetched = fetch(archive); !fetched) return fetched;
        extracted = extract(archive);
        // The extraction error is what the caller gets; a failure to delete is not reported.
        if (!extracted) std::filesystem::remove(archive, ec);
        return extracted;
    }

private:
    void progress(std::uint64_t pack_bytes) const {
        // For example, with a finished pack of 30 MB, 35 MB of the current one and 100 MB in
        // total, this sends (30 + 35) / 100 = 0.65.
        reporter_.send(ReportProgress{static_cast<float>(finished_ + pack_bytes) / total_});
    }

    tavik::Status fetch(const std::filesystem::path& archive) {
        reporter_.step(pack_.name + "  \u00b7  connecting");
        if (pack_.address.empty()) return tavik::Error("no download server is set");
        const auto partial = partial_path(target_, pack_);
        const std::uint64_t expected = pack_.size;
        // Starts at the bytes already there: with a partial file of 5,000,000 bytes, the first
        // report of a resumed download comes at 7,000,000 or just after.
        std::uint64_t last_report = files::size_or_zero(partial);
        const BlockCallback on_block = [&](std::uint64_t on_disk) {
            // If the server starts over, on_disk falls below last_report and the unsigned
            // difference wraps to a huge number, so a report goes out at once and last_report
            // follows the new count.
            if (on_disk - last_report < progress_interval_bytes) return;
            last_report = on_disk;
            const std::uint64_t share = std::min(on_disk * pack_.size / std::max<std::uint64_t>(expected, 1), pack_.size);
            progress(share);
            reporter_.step(fmt::format("{}  \u00b7  {} / {} MB", pack_.name, on_disk / 1'000'000, expected / 1'000'000));
        };
        if (auto status = fetch_to_partial_file(pack_.address, partial, expected, settings_, on_block); !status) {
            return status;
        }
        reporter_.info(fmt::format("  {} downloaded ({:.1f} MB)", pack_.name, static_cast<double>(expected) / 1e6));
        std::error_code ec;
        // Only a complete file gets the archive's name; an interrupted download stays under the
        // partial name, where the next run resumes it.
        std::filesystem::rename(partial, archive, ec);
        if (ec) return tavik::Error(ec.message()).context(text::path_text(archive));
        // The last block may lie within the report interval, so the full share is sent explicitly.
        progress(pack_.size);
        return {};
    }

    tavik::Status extract(const std::filesystem::path& archive) {
        reporter_.step(pack_.name + "  \u00b7  extracting");
        auto count = extract_pack(archive, pack_, target_, reporter_);
        if (!count) return count.error();
        reporter_.info(fmt::format("  {}: {} files extracted", pack_.name, *count));
        // The marker is written only after every file is extracted, and before the archive goes. A
        // stop between the two leaves a pack that counts as done, not one that has to be
        // downloaded again.
        if (auto marked = write_marker(done_marker(target_, pack_), pack_.address); !marked) return marked;
        std::error_code ec;
        std::filesystem::remove(archive, ec);
        if (ec) return tavik::Error(ec.message()).context(text::path_text(archive));
        return {};
    }

    const DownloadPack& pack_;
    const std::filesystem::path& target_;
    const DownloadSettings& settings_;
    const Reporter& reporter_;
    std::uint64_t finished_;
    float total_;
};

}  // namespace

void run_download(const std::vector<DownloadPack>& table, const std::filesystem::path& target_dir,
                  bool include_optional, const DownloadSettings& settings, const Reporter& reporter) {
    const auto start = std::chrono::steady_clock::now();
    // These point into table, which has to stay unchanged while the loop runs.
    const auto packs = packs_to_fetch(table, include_optional);
    std::uint64_t total_bytes = 0;
    for (const DownloadPack* pack : packs) total_bytes += pack->size;
    // With no packs or only empty ones, 1 keeps the progress division away from zero.
    const float total = total_bytes == 0 ? 1.0f : static_cast<float>(total_bytes);
    std::uint64_t finished = 0;

    const std::string page = !settings.page_address.empty() ? settings.page_address
                             : settings.server_host.empty() ? std::string("no server set")
                                                            : "https://" + settings.server_host + "/";
    reporter.send(ReportLine{fmt::format("Download from {} ({})", settings.site_name, page), MessageKind::Title});
    reporter.info(fmt::format("  into {}", text::path_text(target_dir)));

    for (const DownloadPack* pack : packs) {
        if (path_exists(done_marker(target_dir, *pack))) {
            reporter.info(fmt::format("  {} already there", pack->name));
            // Packs already there are part of total too, so the progress bar starts with their
            // share.
            finished += pack->size;
            continue;
        }
        PackRun run(*pack, target_dir, settings, reporter, finished, total);
        if (auto status = run.run(); !status) {
            reporter.error(fmt::format("{}: {}", pack->name, status.error().to_string()));
            // Leaves the loop but not the function: the closing messages below are sent after a
            // failure as well, so the receiver still gets its ReportFinished.
            break;
        }
        finished += pack->size;
    }

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    reporter.send(ReportProgress{1.0f});
    reporter.send(ReportLine{"Done", MessageKind::Title});
    reporter.info(fmt::format("  {:.1f} s", seconds));
    reporter.send(ReportFinished{});
}

}  // namespace download

void download_packs(std::filesystem::path target_dir, bool include_optional, DownloadSettings settings,
                    Reporter reporter) {
    // The arguments are held by value and the table lives until the call returns, which keeps the
    // references used inside valid for the whole job.
    download::run_download(download::pack_table(settings.server_host), target_dir, include_optional, settings,
                           reporter);
}

}  // namespace dravon_converter
