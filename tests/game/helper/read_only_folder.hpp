#pragma once
// A folder that refuses new files while the guard lives, for the tests of what
// the game does when it cannot write.

#include <filesystem>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace tavik_quil::testing {

// A folder nobody may add files to, root included (immutable where the file
// system allows it), until the guard ends.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const std::filesystem::path& folder) : folder_(folder) {
        if (geteuid() == 0) set_immutable(true);
        namespace fs = std::filesystem;
        if (!immutable_) fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
    }
    ~ReadOnlyFolder() {
        if (immutable_) set_immutable(false);
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // Whether a new file really cannot be made there.
    bool holds() const {
        const std::filesystem::path probe = folder_ / "probe";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) return true;
        ::close(fd);
        std::filesystem::remove(probe);
        return false;
    }

private:
    void set_immutable(bool on) {
        const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0) immutable_ = on;
        }
        ::close(fd);
    }

    std::filesystem::path folder_;
    bool immutable_ = false;
};

}  // namespace tavik_quil::testing
