// A small file system of its own, mounted on a fresh folder for one test, so that it can be filled
// up: an ext4 image on a loop device, or a size-limited tmpfs. Needs root; when mounting is not
// possible `mounted()` is false and `whyNot()` says why. Unmounted when the object goes.
#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/ScratchDir.h"

namespace testsupport {

enum class FileSystemKind { Ext4Image, Tmpfs };

class SmallFileSystem {
  public:
    // `blockSize` (ext4 only): 0 for mkfs's choice, else 1024, 2048 or 4096.
    SmallFileSystem(FileSystemKind kind, long long bytes, int blockSize = 0)
        : mountPoint_(scratch_.file("mount")) {
        if (::geteuid() != 0) {
            whyNot_ = "mounting a small file system needs root";
            return;
        }
        if (::mkdir(mountPoint_.c_str(), 0700) != 0) {
            whyNot_ = std::string("cannot make the mount point: ") + std::strerror(errno);
            return;
        }
        if (kind == FileSystemKind::Tmpfs) {
            const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
            if (::mount("tmpfs", mountPoint_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
                whyNot_ = std::string("mount -t tmpfs failed: ") + std::strerror(errno);
                return;
            }
        } else {
            // A sparse image, no blocks kept back for root: full means full, even for root.
            const std::string image = scratch_.file("disk.ext4");
            int fd = ::open(image.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
            if (fd < 0 || ::ftruncate(fd, bytes) != 0) {
                whyNot_ = std::string("cannot make the image: ") + std::strerror(errno);
                if (fd >= 0) ::close(fd);
                return;
            }
            ::close(fd);
            const std::string blocks = blockSize ? " -b " + std::to_string(blockSize) : "";
            if (!succeeds("mkfs.ext4 -q -F -m 0" + blocks + " '" + image + "' >/dev/null 2>&1")) {
                whyNot_ = "mkfs.ext4 failed (is e2fsprogs installed?)";
                return;
            }
            if (!succeeds("mount -o loop '" + image + "' '" + mountPoint_ + "' >/dev/null 2>&1")) {
                whyNot_ = "mount -o loop failed (no loop devices here?)";
                return;
            }
        }
        mounted_ = true;
    }
    ~SmallFileSystem() {
        if (mounted_ && ::umount2(mountPoint_.c_str(), 0) != 0)
            ::umount2(mountPoint_.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& whyNot() const { return whyNot_; }
    const std::string& path() const { return mountPoint_; }

    // Writes `filler` until no byte more fits, syncing so that no reservation is left to free
    // up later. Answers the bytes written.
    long long fillUp(const std::string& filler) const {
        int fd = ::open(filler.c_str(), O_CREAT | O_WRONLY | O_APPEND, 0600);
        if (fd < 0) return 0;
        static const char zeros[65536] = {};
        long long total = 0;
        while (true) {
            long long pass = 0;
            for (size_t chunk = sizeof zeros; chunk > 0; chunk /= 2) {
                ssize_t n;
                while ((n = ::write(fd, zeros, chunk)) > 0) pass += n;
            }
            ::fsync(fd);
            total += pass;
            if (pass == 0) break;
        }
        ::close(fd);
        return total;
    }

    // Frees about `bytes` again (to the block) by shortening `filler`, as written by fillUp.
    bool leaveFree(const std::string& filler, long long bytes) const {
        struct stat info;
        return ::stat(filler.c_str(), &info) == 0 && info.st_size >= bytes &&
               ::truncate(filler.c_str(), info.st_size - bytes) == 0;
    }

  private:
    static bool succeeds(const std::string& command) {
        int status = std::system(command.c_str());
        return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    ScratchDir scratch_;
    std::string mountPoint_;
    std::string whyNot_;
    bool mounted_ = false;
};

}  // namespace testsupport
