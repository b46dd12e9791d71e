#include "helper/whole_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>
#include <system_error>

#include <fmt/format.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tavik::whole_file {
namespace {

std::string error_text(int error) { return std::generic_category().message(error); }

Failure failure(const std::filesystem::path& path, int error, std::string reason) {
    return {error, fmt::format("{}: {}", path.string(), reason)};
}

Failure system_failure(const std::filesystem::path& path, int error) {
    if (error == 0) error = EIO;
    return failure(path, error, error_text(error));
}

Failure too_large(const std::filesystem::path& path, const Limit& limit) {
    return failure(path, EFBIG,
                   fmt::format("larger than a {} may be ({} bytes)", limit.kind, limit.max_bytes));
}

#ifndef _WIN32

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

template <typename Bytes>
std::optional<Failure> read_into(const std::filesystem::path& path, Bytes& out, const Limit& limit) {
    out.clear();
    // Not blocking: a FIFO opens at once and is then refused below.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0) return system_failure(path, errno);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return system_failure(path, errno);
    if (S_ISDIR(info.st_mode)) return system_failure(path, EISDIR);
    if (!S_ISREG(info.st_mode)) return failure(path, EINVAL, "not a regular file");
    const auto reported = static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0));
    if (reported > limit.max_bytes) return too_large(path, limit);
    try {
        // One read of the size the file reports; the loop after it picks up what
        // a file that grows, or reports no size (a kernel file), holds beyond
        // that, until the limit is passed.
        out.resize(static_cast<std::size_t>(reported));
        std::size_t filled = 0;
        while (filled < out.size()) {
            const ssize_t got = ::read(file.get(), out.data() + filled, out.size() - filled);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return system_failure(path, errno);
            if (got == 0) break;
            filled += static_cast<std::size_t>(got);
        }
        if (filled < out.size()) {
            out.resize(filled);
            return std::nullopt;
        }
        char chunk[64 * 1024];
        for (;;) {
            const ssize_t got = ::read(file.get(), chunk, sizeof chunk);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return system_failure(path, errno);
            if (got == 0) break;
            if (out.size() + static_cast<std::size_t>(got) > limit.max_bytes) {
                out.clear();
                return too_large(path, limit);
            }
            out.insert(out.end(), chunk, chunk + got);
        }
    } catch (const std::bad_alloc&) {
        out.clear();
        return failure(path, ENOMEM, fmt::format("out of memory for its {} bytes", reported));
    }
    return std::nullopt;
}

#else

template <typename Bytes>
std::optional<Failure> read_into(const std::filesystem::path& path, Bytes& out, const Limit& limit) {
    out.clear();
    std::error_code status_error;
    const auto status = std::filesystem::status(path, status_error);
    if (status.type() == std::filesystem::file_type::not_found) return system_failure(path, ENOENT);
    if (std::filesystem::is_directory(status)) return system_failure(path, EISDIR);
    if (!status_error && !std::filesystem::is_regular_file(status)) return failure(path, EINVAL, "not a regular file");
    errno = 0;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(_wfopen(path.c_str(), L"rb"), &std::fclose);
    if (!file) return system_failure(path, errno);
    try {
        char chunk[64 * 1024];
        for (;;) {
            const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
            out.insert(out.end(), chunk, chunk + got);
            if (out.size() > limit.max_bytes) {
                out.clear();
                return too_large(path, limit);
            }
            if (got < sizeof chunk) {
                if (std::ferror(file.get())) return system_failure(path, errno);
                return std::nullopt;
            }
        }
    } catch (const std::bad_alloc&) {
        out.clear();
        return failure(path, ENOMEM, "out of memory");
    }
}

#endif

template <typename Bytes>
int read_any(const std::filesystem::path& path, Bytes& out) {
    const auto failed = read_into(path, out, limits::any_file);
    if (!failed) return 0;
    out.clear();
    return failed->error;
}

}  // namespace

std::optional<Failure> read(const std::filesystem::path& path, std::string& out, const Limit& limit) {
    auto failed = read_into(path, out, limit);
    if (failed) out.clear();
    return failed;
}

std::optional<Failure> read(const std::filesystem::path& path, std::vector<std::uint8_t>& out, const Limit& limit) {
    auto failed = read_into(path, out, limit);
    if (failed) out.clear();
    return failed;
}

int read(const std::filesystem::path& path, std::string& out) { return read_any(path, out); }

int read(const std::filesystem::path& path, std::vector<std::uint8_t>& out) { return read_any(path, out); }

}  // namespace tavik::whole_file
