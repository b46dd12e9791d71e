#include "helper/user_storage.hpp"

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include <fmt/format.h>
#include <re2/re2.h>

#include "helper/atomic_file.hpp"
#include "helper/console_log.hpp"
#include "helper/json/parse.hpp"
#include "helper/json/write.hpp"
#include "helper/utf8.hpp"
#include "helper/whole_file.hpp"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace tavik::user_storage {
namespace fs = std::filesystem;
namespace {

constexpr const char* base_override_variable = "TAVIK_USER_DATA_DIR";
constexpr std::string_view log_target = "tavik::helper::user_storage";

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

std::optional<fs::path> base_folder() {
    if (auto override_folder = environment(base_override_variable)) return fs::path(*override_folder);
#ifdef _WIN32
    if (auto app_data = environment("APPDATA")) return fs::path(*app_data);
    return std::nullopt;
#else
    // A relative XDG_DATA_HOME is invalid and ignored.
    if (auto data_home = environment("XDG_DATA_HOME"); data_home && fs::path(*data_home).is_absolute()) {
        return fs::path(*data_home);
    }
    if (auto home = environment("HOME")) return fs::path(*home) / ".local" / "share";
    return std::nullopt;
#endif
}

Status error_at(const fs::path& path, const std::string& text) {
    return Error(fmt::format("{}: {}", path.string(), text));
}

// The file's whole content; nothing when it does not exist.
Result<std::optional<std::string>> read_existing_file(const fs::path& path) {
    std::string content;
    if (auto failed = whole_file::read(path, content, whole_file::limits::user_document)) {
        if (failed->error == ENOENT) return std::optional<std::string>();
        return Error(failed->message);
    }
    return std::optional<std::string>(std::move(content));
}

// To "<path>.broken", or "<path>.broken-2" and so on when taken.
Result<fs::path> set_aside_file(const fs::path& path) {
    for (int attempt = 1;; ++attempt) {
        fs::path target = path;
        target += attempt == 1 ? std::string(".broken") : fmt::format(".broken-{}", attempt);
        std::error_code error;
        if (fs::exists(target, error) || error) {
            if (error) return Error(fmt::format("{}: {}", target.string(), error.message()));
            continue;
        }
        fs::rename(path, target, error);
        if (error) return Error(fmt::format("{}: {}", path.string(), error.message()));
        return target;
    }
}

std::optional<fs::path> document_path(std::string_view application, std::string_view document) {
    auto folder = user_data_folder(application);
    if (!folder) return std::nullopt;
    return *folder / (sanitize_name(document) + ".json");
}

// An exclusive lock on "<document>.json.lock" beside the document, held while the
// object lives: the writers of one document, in any process, take turns. Where
// the lock file cannot be made there is none.
class DocumentLock {
public:
    explicit DocumentLock(const fs::path& file) {
#ifdef _WIN32
        handle_ = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle_ == INVALID_HANDLE_VALUE) return;
        OVERLAPPED whole{};
        LockFileEx(handle_, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole);
#else
        fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        if (fd_ < 0) return;
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
#endif
    }
    ~DocumentLock() {
#ifdef _WIN32
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
#else
        if (fd_ >= 0) ::close(fd_);
#endif
    }
    DocumentLock(const DocumentLock&) = delete;
    DocumentLock& operator=(const DocumentLock&) = delete;


private:
#ifdef _WIN32
    HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
    int fd_ = -1;
#endif
};

// Moves an unusable document aside and wraps the reason it was unusable.
Error unusable_document(const fs::path& path, const Error& reason) {
    Result<fs::path> aside = set_aside_file(path);
    const Error error =
        aside.ok() ? reason.context(fmt::format("storage: {} is unusable, set aside as {}", path.string(),
                                                aside->string()))
                   : reason.context(fmt::format("storage: {} is unusable and could not be set aside ({})",
                                                path.string(), aside.error().to_string()));
    log_warning(log_target, "{}", error.to_string());
    return error;
}

}  // namespace

Result<std::optional<json::Value>> load_json(std::string_view application, std::string_view document,
                                             json::ParseOptions options) {
    const auto path = document_path(application, document);
    if (!path) return std::optional<json::Value>();
    Result<std::optional<std::string>> text = read_existing_file(*path);
    if (!text.ok()) return unusable_document(*path, text.error());
    if (!text->has_value()) return std::optional<json::Value>();
    Result<json::Value> value = json::parse(**text, options);
    if (!value.ok()) return unusable_document(*path, value.error());
    return std::optional<json::Value>(std::move(*value));
}

Result<std::optional<std::string>> load_text(std::string_view application, std::string_view document) {
    const auto path = document_path(application, document);
    if (!path) return std::optional<std::string>();
    Result<std::optional<std::string>> text = read_existing_file(*path);
    if (!text.ok()) return text.error().context(fmt::format("storage: {} can not be read", path->string()));
    return text;
}

Result<fs::path> set_aside(std::string_view application, std::string_view document) {
    const auto path = document_path(application, document);
    if (!path) return Error("no user data folder");
    return set_aside_file(*path);
}

Status save_json(std::string_view application, std::string_view document, const json::Value& value) {
    return update_json(application, document, [&](const std::optional<json::Value>&) { return value; });
}

Status update_json(std::string_view application, std::string_view document, const Update& update,
                   json::ParseOptions options) {
    const auto folder = user_data_folder(application);
    if (!folder) return Error("no user data folder");
    std::error_code error;
    fs::create_directories(*folder, error);
    if (error) return error_at(*folder, error.message());
    const std::string name = sanitize_name(document);
    const fs::path path = *folder / (name + ".json");
    const fs::path lock_file = *folder / (name + ".json.lock");
    // Where not even the lock can be made (a read-only folder) the write below
    // fails too, and names what it could not write.
    const DocumentLock lock(lock_file);
    // What cannot be read or parsed is as good as none here: load_json reports it.
    std::optional<json::Value> stored;
    if (auto text = read_existing_file(path); text.ok() && text->has_value()) {
        if (auto value = json::parse(**text, options); value.ok()) stored = std::move(*value);
    }
    Result<std::string> text = json::to_text(update(stored));
    if (!text.ok()) return text.error().context(fmt::format("storage: document {} not written", document));
    // A fixed temporary name: a save that died half-way leaves one file, which the next save reuses.
    return atomic_file::write(path, *text,
                              {.temporary_name = name + ".json.tmp", .keep_temporary_on_failed_rename = true});
}

std::optional<fs::path> user_data_folder(std::string_view application) {
    auto base = base_folder();
    if (!base) return std::nullopt;
    return *base / sanitize_name(application);
}

std::string sanitize_name(std::string_view name) {
    // Unicode white space at both ends (\s alone is ASCII).
    static const RE2 outer_space(R"(^[\s\x{0B}\x{85}\p{Z}]+|[\s\x{0B}\x{85}\p{Z}]+$)");
    static const RE2 not_kept(R"([^\p{L}\p{N} ._-])");
    std::string text = utf8::replace_invalid(name, '_');
    RE2::GlobalReplace(&text, outer_space, "");
    RE2::GlobalReplace(&text, not_kept, "_");
    // "." and ".." must never survive: a name of one dot and every run of dots become '_'.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '.' || text[i + 1] != '.') continue;
        while (i < text.size() && text[i] == '.') text[i++] = '_';
    }
    if (text == ".") text = "_";
    if (text.empty()) text = "game";
    return text;
}

}  // namespace tavik::user_storage
