#include "helper/json/file.hpp"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "helper/whole_file.hpp"

namespace tavik::json {
namespace {

Error system_error(std::string_view action, const std::filesystem::path& path, int error) {
    return Error(fmt::format("json: cannot {} {}: {}", action, path.string(), std::strerror(error)));
}

// Unique within the process and across processes: two writers of one file never share a temporary.
std::filesystem::path temporary_beside(const std::filesystem::path& path) {
    static std::atomic<unsigned> counter{0};
    std::string name = fmt::format("{}.{}-{}{}.tmp", path.stem().string(), ::getpid(), ++counter,
                                   path.extension().string());
    return path.parent_path() / name;
}

void sync_folder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // the rename already happened; syncing the folder only makes it durable sooner
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

Result<std::string> read_text_file(const std::filesystem::path& path) {
    std::string bytes;
    if (const int error = whole_file::read(path, bytes); error != 0) return system_error("read", path, error);
    return bytes;
}

Result<Value> read_file(const std::filesystem::path& path, ParseOptions options) {
    auto text = read_text_file(path);
    if (!text) return text.error();
    return parse(*text, options).context(path.string());
}

Status FileSink::write(std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return system_error("write", path_, errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

Status write_file_atomic(const std::filesystem::path& path, const std::function<Status(FileSink&)>& produce) {
    std::filesystem::path temporary = temporary_beside(path);
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return system_error("create", temporary, errno);
    auto give_up = [&](Error error) -> Status {
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        return error;
    };
    // A replaced file keeps its permissions (a private save stays private).
    struct stat old_file {};
    if (::stat(path.c_str(), &old_file) == 0) ::fchmod(fd, old_file.st_mode & 07777);
    FileSink sink(fd, temporary);
    if (auto written = produce(sink); !written) return give_up(written.error());
    if (::fsync(fd) != 0) return give_up(system_error("sync", temporary, errno));
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return give_up(system_error("close", temporary, errno));
    if (::rename(temporary.c_str(), path.c_str()) != 0) return give_up(system_error("replace", path, errno));
    sync_folder(path.parent_path());
    return {};
}

Status write_file_atomic(const std::filesystem::path& path, std::string_view bytes) {
    return write_file_atomic(path, [bytes](FileSink& sink) { return sink.write(bytes); });
}

Status write_file(const std::filesystem::path& path, const Value& value, WriteOptions options) {
    auto text = to_text(value, options);
    if (!text) return text.error().context(fmt::format("json: cannot write {}", path.string()));
    return write_file_atomic(path, *text);
}

}  // namespace tavik::json
