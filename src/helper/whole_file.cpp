#include "helper/whole_file.hpp"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

namespace tavik::whole_file {
namespace {

#ifdef _WIN32
constexpr const char* read_mode = "rb";
#else
constexpr const char* read_mode = "rbe";  // close-on-exec: started programs never inherit it
#endif

template <typename Bytes>
int read_into(const std::filesystem::path& path, Bytes& out) {
    out.clear();
    errno = 0;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.string().c_str(), read_mode), &std::fclose);
    if (!file) return errno != 0 ? errno : EIO;
    // One read of the size the file has; the loop after it picks up what a
    // file that grows, or has no size (a pipe), holds beyond that.
    std::error_code size_error;
    const auto expected = std::filesystem::file_size(path, size_error);
    out.resize(size_error ? 0 : static_cast<std::size_t>(expected));
    const std::size_t filled = std::fread(out.data(), 1, out.size(), file.get());
    if (filled < out.size()) {
        out.resize(filled);
        if (std::ferror(file.get())) return errno != 0 ? errno : EIO;
        return 0;
    }
    char chunk[64 * 1024];
    while (true) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
        out.insert(out.end(), chunk, chunk + got);
        if (got < sizeof chunk) {
            if (std::ferror(file.get())) return errno != 0 ? errno : EIO;
            return 0;
        }
    }
}

}  // namespace

int read(const std::filesystem::path& path, std::string& out) { return read_into(path, out); }

int read(const std::filesystem::path& path, std::vector<std::uint8_t>& out) { return read_into(path, out); }

}  // namespace tavik::whole_file
