/*
 * Replaces a file in one step: the bytes go to a temporary neighbour, which is renamed over the
 * target only after writing and closing have succeeded.
 */
#include "glb/output_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <fmt/format.h>

namespace dravon_converter::output {

namespace {

tavik::Error failure(const std::string& what, const std::filesystem::path& path, const std::string& reason) {
    return tavik::Error(reason).context(fmt::format("cannot {} {}", what, path.string()));
}

}  // namespace

tavik::Status write_file_atomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::error_code error;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), error);
        if (error) return failure("create the folder of", path, error.message());
    }
    // Staying in the target's folder keeps the rename within one file system. Two writers of the
    // same path would share this name.
    std::filesystem::path temporary = path;
    temporary += ".tmp";

    std::FILE* file = std::fopen(temporary.string().c_str(), "wb");
    if (file == nullptr) return failure("write", temporary, std::strerror(errno));
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const int write_errno = errno;
    // Closing flushes buffered bytes, so a full disk may show only here.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        std::filesystem::remove(temporary, error);
        return failure("write", temporary, std::strerror(written ? errno : write_errno));
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
        // The reason is saved first because remove reuses `error`.
        const std::string reason = error.message();
        std::filesystem::remove(temporary, error);
        return failure("replace", path, reason);
    }
    return {};
}

}  // namespace dravon_converter::output
