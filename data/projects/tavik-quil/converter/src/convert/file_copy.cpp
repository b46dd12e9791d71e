/*
 * Streams one regular file into the sink of an atomic write in blocks of 64 KiB, so the file's
 * size does not matter to memory use. Errors travel back as a status: a folder that can not be
 * created is named alone, and later failures carry a context with both paths.
 */
#include "convert/file_copy.hpp"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>
#include <vector>

#include "core/text.hpp"
#include "helper/atomic_file.hpp"

namespace dravon_converter {

namespace {

// The unique_ptr skips its deleter for a null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

tavik::Error system_error(int error) { return tavik::Error(std::generic_category().message(error)); }

}  // namespace

tavik::Status copy_file_atomically(const std::filesystem::path& source, const std::filesystem::path& destination) {
    std::error_code ec;
    std::filesystem::create_directories(destination.parent_path(), ec);
    if (ec) return tavik::Error(ec.message()).context("can not create " + text::path_text(destination.parent_path()));
    const std::string context = "can not copy " + text::path_text(source) + " to " + text::path_text(destination);
    // Opening a FIFO would wait for a writer, and a device may never end.
    if (const auto status = std::filesystem::status(source, ec);
        status.type() != std::filesystem::file_type::not_found && !std::filesystem::is_regular_file(status)) {
        // A missing source does not end here: it goes on to the fopen below, whose errno gives the
        // reason.
        return tavik::Error("not a regular file").context(context);
    }
    // Opened first: a missing source leaves no temporary behind.
    const std::unique_ptr<std::FILE, FileCloser> in(std::fopen(source.string().c_str(), "rb"));
    if (!in) return system_error(errno).context(context);
    auto copied = tavik::atomic_file::write(destination, [&](tavik::atomic_file::Sink& sink) -> tavik::Status {
        std::vector<char> buffer(1 << 16);
        while (true) {
            // Cleared so that a stale value is not reported as the cause of a failed read; where
            // fread sets none, EIO stands in.
            errno = 0;
            const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), in.get());
            if (got > 0) {
                if (auto written = sink.write(std::string_view(buffer.data(), got)); !written) return written;
            }
            // A short block means end of file or an error, and ferror tells which. A file of
            // exactly 65536 bytes takes a second pass that reads 0 bytes and ends there.
            if (got < buffer.size()) {
                if (std::ferror(in.get()) != 0) return system_error(errno != 0 ? errno : EIO).context(text::path_text(source));
                return {};
            }
        }
    });
    if (!copied) return copied.error().context(context);
    return {};
}

}  // namespace dravon_converter
