#pragma once
// The one way files are replaced: the new bytes go to a temporary file in the
// target's folder, are flushed to disk, and only then renamed over the target
// (the folder is synced after), so a reader, or a crash, sees the old file or
// the new one, never a torn one.
//
//   auto saved = atomic_file::write(path, bytes);
//   auto copied = atomic_file::write(path, [&](atomic_file::Sink& sink) { return sink.write(chunk); });
//
// Errors read "<path>: <reason>", naming the temporary file when writing it
// failed and the target when the rename failed.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "helper/result.hpp"

namespace tavik::atomic_file {

struct Options {
    // The temporary's file name beside the target; it is truncated when it is
    // there already. A link at that name is removed, never followed; a FIFO,
    // socket or device node there is removed too, and a folder is removed when
    // empty, else moved aside to "<name>.aside-<pid>-<n>". Writers of one such name take turns (on POSIX an exclusive
    // lock on the temporary is held from its open to the rename, and a second
    // writer waits for it). Empty: a fresh short name of this process,
    // ".tavik-<pid>-<n>.tmp", so two writers of one file never share a temporary,
    // and a target whose name is near the file system's limit still gets one.
    std::string temporary_name;
    // When the rename fails the temporary, which holds the new bytes, stays.
    bool keep_temporary_on_failed_rename = false;
};

// Where a producer streams the new file's bytes.
class Sink {
public:
#ifdef _WIN32
    using Handle = void*;
#else
    using Handle = int;
#endif
    // A failure names the temporary being written and the file it is to become.
    Sink(Handle handle, std::filesystem::path temporary, std::filesystem::path target)
        : handle_(handle), temporary_(std::move(temporary)), target_(std::move(target)) {}
    Status write(std::string_view bytes);

private:
    Handle handle_;
    std::filesystem::path temporary_;
    std::filesystem::path target_;
};

using Producer = std::function<Status(Sink&)>;

// Replaces `path` with what `produce` writes; a link at `path` is replaced by
// the plain file (the file it pointed to stays as it was). When it, or the file system,
// fails the old file (if any) stays as it was and the temporary is removed
// (but see `keep_temporary_on_failed_rename`). A replaced file keeps its
// permissions. The folder must exist.
Status write(const std::filesystem::path& path, const Producer& produce, const Options& options = {});
Status write(const std::filesystem::path& path, std::string_view bytes, const Options& options = {});

// True for a temporary of the fresh naming above whose process has ended: what
// a killed write left behind, which may be removed.
bool is_abandoned_temporary(const std::filesystem::path& file);

// Other names that hold their process's id, for what a killed process leaves
// outside such writes (a scratch folder): `prefix` + "<pid>-" of this process,
// to which the caller adds the rest; and whether `name` is of that form with a
// process, not this one, that has ended.
std::string owned_name_prefix(std::string_view prefix);
bool is_abandoned_name(std::string_view name, std::string_view prefix);

}  // namespace tavik::atomic_file
