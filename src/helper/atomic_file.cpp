#include "helper/atomic_file.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tavik::atomic_file {
namespace {

namespace fs = std::filesystem;

Error failure(const fs::path& path, const std::string& reason) {
    return Error(fmt::format("{}: {}", path.string(), reason));
}

// A temporary's own name says nothing of what it was to become (".tavik-<pid>-<n>.tmp").
Error failure_writing(const fs::path& temporary, const fs::path& target, const std::string& reason) {
    return Error(fmt::format("{}: {} (writing {})", temporary.string(), reason, target.string()));
}

#ifdef _WIN32
unsigned long process_id() { return GetCurrentProcessId(); }
#else
long process_id() { return static_cast<long>(::getpid()); }
#endif

constexpr std::string_view fresh_prefix = ".tavik-";
constexpr std::string_view fresh_suffix = ".tmp";

fs::path temporary_for(const fs::path& path, const Options& options) {
    if (!options.temporary_name.empty()) return path.parent_path() / options.temporary_name;
    static std::atomic<unsigned> counter{0};
    return path.parent_path() / fmt::format("{}{}-{}{}", fresh_prefix, process_id(), ++counter, fresh_suffix);
}

bool all_digits(std::string_view text) {
    return !text.empty() && text.size() <= 10 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The process id a fresh temporary's name holds.
std::optional<unsigned long> owner_of(std::string_view name) {
    if (!name.starts_with(fresh_prefix) || !name.ends_with(fresh_suffix)) return std::nullopt;
    name.remove_prefix(fresh_prefix.size());
    name.remove_suffix(fresh_suffix.size());
    const auto dash = name.find('-');
    if (dash == std::string_view::npos || !all_digits(name.substr(0, dash)) || !all_digits(name.substr(dash + 1))) {
        return std::nullopt;
    }
    return std::stoul(std::string(name.substr(0, dash)));
}

#ifdef _WIN32

bool process_has_ended(unsigned long id) {
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id));
    if (process == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;
    const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

std::string last_error_text() { return std::system_category().message(static_cast<int>(GetLastError())); }

#else

std::string error_text(int error) { return std::generic_category().message(error); }

// A process of another user still runs (EPERM); only "no such process" has ended.
bool process_has_ended(unsigned long id) {
    if (id == 0 || id > static_cast<unsigned long>(std::numeric_limits<pid_t>::max())) return false;
    return ::kill(static_cast<pid_t>(id), 0) != 0 && errno == ESRCH;
}

// Persists the rename itself; the new file is valid whether or not this works.
void sync_folder(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

#endif

}  // namespace

Status Sink::write(std::string_view bytes) {
#ifdef _WIN32
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(static_cast<HANDLE>(handle_), bytes.data(), chunk, &written, nullptr)) {
            return failure_writing(temporary_, target_, last_error_text());
        }
        bytes.remove_prefix(written);
    }
#else
    while (!bytes.empty()) {
        const ssize_t n = ::write(handle_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return failure_writing(temporary_, target_, error_text(errno));
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
#endif
    return {};
}

#ifdef _WIN32

Status write(const fs::path& path, const Producer& produce, const Options& options) {
    const fs::path temporary = temporary_for(path, options);
    const DWORD disposition = options.temporary_name.empty() ? CREATE_NEW : CREATE_ALWAYS;
    HANDLE handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    if (handle == INVALID_HANDLE_VALUE) return failure_writing(temporary, path, last_error_text());
    auto give_up = [&](Error error) -> Status {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
        DeleteFileW(temporary.c_str());
        return error;
    };
    Sink sink(handle, temporary, path);
    if (auto written = produce(sink); !written) return give_up(written.error());
    if (!FlushFileBuffers(handle)) return give_up(failure_writing(temporary, path, last_error_text()));
    const BOOL closed = CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
    if (!closed) return give_up(failure_writing(temporary, path, last_error_text()));
    if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        Error error = failure(path, last_error_text());
        if (!options.keep_temporary_on_failed_rename) DeleteFileW(temporary.c_str());
        return error;
    }
    return {};
}

#else

// Never through a link (a link planted at the temporary's name would have the
// writer empty and fill the file it points to, anywhere), and never waiting on
// a FIFO: the open fails instead.
constexpr int temporary_flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;

// A regular file, made blocking again; else -1 with errno set.
int regular_or_refused(int fd) {
    struct stat opened {};
    int error = 0;
    if (::fstat(fd, &opened) != 0) {
        error = errno;
    } else if (!S_ISREG(opened.st_mode)) {
        error = EINVAL;
    } else if (::fcntl(fd, F_SETFL, 0) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// What stands at a fixed temporary's name and is neither a regular file nor a
// link (a FIFO, a socket, a device node, a folder) would fail every later write
// there: a folder goes when it is empty and is moved aside to a fresh name
// beside it otherwise, anything else is removed (the name only). Answers
// whether the name is free now.
bool clear_odd_temporary(const fs::path& temporary) {
    struct stat standing {};
    if (::lstat(temporary.c_str(), &standing) != 0) return errno == ENOENT;
    if (S_ISREG(standing.st_mode) || S_ISLNK(standing.st_mode)) return false;
    if (!S_ISDIR(standing.st_mode)) return ::unlink(temporary.c_str()) == 0;
    if (::rmdir(temporary.c_str()) == 0) return true;
    static std::atomic<unsigned> counter{0};
    const fs::path aside = fmt::format("{}.aside-{}-{}", temporary.string(), process_id(), ++counter);
    return ::rename(temporary.c_str(), aside.c_str()) == 0;
}

// Opens a temporary of a fixed name that other processes may be writing too,
// holding an exclusive lock on it from here to the rename: a second writer waits
// instead of truncating the first one's bytes. A file opened while its holder
// renamed it into place (or removed it) is the target by now, never truncated:
// the open is tried again on the name. A link standing at the name is removed
// (the link only, never what it points to), and what is no regular file is
// cleared away (clear_odd_temporary); then the open is tried again.
int open_locked(const fs::path& temporary) {
    for (int cleared = 0;;) {
        int fd = ::open(temporary.c_str(), temporary_flags, 0666);
        if (fd < 0 && errno == ELOOP) {
            struct stat link {};
            if (::lstat(temporary.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && ::unlink(temporary.c_str()) == 0) {
                continue;
            }
            errno = ELOOP;
        }
        if (fd >= 0) fd = regular_or_refused(fd);
        if (fd < 0) {
            // ENXIO: a FIFO without a reader; EISDIR: a folder; EINVAL: opened, but no regular file.
            const int error = errno;
            constexpr int most_clearings = 3;  // another process may plant one again
            if ((error == ENXIO || error == EISDIR || error == EINVAL) && cleared++ < most_clearings &&
                clear_odd_temporary(temporary))
                continue;
            errno = error;
            return -1;
        }
        int locked = 0;
        do {
            locked = ::flock(fd, LOCK_EX);
        } while (locked != 0 && errno == EINTR);
        struct stat opened {};
        struct stat named {};
        if (locked != 0 || ::fstat(fd, &opened) != 0) {
            const int error = errno;
            ::close(fd);
            errno = error;
            return -1;
        }
        if (::lstat(temporary.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
            if (::ftruncate(fd, 0) == 0) return fd;
            const int error = errno;
            ::close(fd);
            errno = error;
            return -1;
        }
        ::close(fd);
    }
}

Status write(const fs::path& path, const Producer& produce, const Options& options) {
    const fs::path temporary = temporary_for(path, options);
    int fd = options.temporary_name.empty() ? ::open(temporary.c_str(), temporary_flags | O_EXCL, 0666)
                                            : open_locked(temporary);
    if (fd >= 0 && options.temporary_name.empty()) fd = regular_or_refused(fd);
    if (fd < 0) return failure_writing(temporary, path, error_text(errno));
    // The lock, where there is one, goes with the descriptor: it is held until
    // the temporary is renamed into place or removed.
    auto give_up = [&](Error error) -> Status {
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        return error;
    };
    // A replaced file keeps its permissions (a private save stays private).
    struct stat old_file {};
    if (::stat(path.c_str(), &old_file) == 0) ::fchmod(fd, old_file.st_mode & 07777);
    Sink sink(fd, temporary, path);
    if (auto written = produce(sink); !written) return give_up(written.error());
    if (::fsync(fd) != 0) return give_up(failure_writing(temporary, path, error_text(errno)));
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        Error error = failure(path, error_text(errno));
        if (!options.keep_temporary_on_failed_rename) ::unlink(temporary.c_str());
        ::close(fd);
        return error;
    }
    ::close(fd);  // the bytes are on disk already: fsync above answered for them
    sync_folder(path.parent_path());
    return {};
}

#endif

Status write(const fs::path& path, std::string_view bytes, const Options& options) {
    return write(path, [bytes](Sink& sink) { return sink.write(bytes); }, options);
}

bool is_abandoned_temporary(const fs::path& file) {
    const auto owner = owner_of(file.filename().string());
    return owner && *owner != static_cast<unsigned long>(process_id()) && process_has_ended(*owner);
}

std::string owned_name_prefix(std::string_view prefix) { return fmt::format("{}{}-", prefix, process_id()); }

bool is_abandoned_name(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) return false;
    name.remove_prefix(prefix.size());
    const auto dash = name.find('-');
    if (dash == std::string_view::npos || !all_digits(name.substr(0, dash))) return false;
    const unsigned long owner = std::stoul(std::string(name.substr(0, dash)));
    return owner != static_cast<unsigned long>(process_id()) && process_has_ended(owner);
}

}  // namespace tavik::atomic_file
