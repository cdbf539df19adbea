#include "design/workplace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "design/files.h"
#include "design/model.h"

namespace t6 {
namespace {

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A probe file of our own; empty when it cannot be made (errno says why).
std::string make_probe() {
    char name[] = ".tolvan6-probe-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return {};
    // One byte synced: a full disk shows here, not only at the end.
    int e = 0;
    if (::write(fd, "x", 1) != 1) e = errno ? errno : ENOSPC;
    if (!e && fsync(fd) != 0) e = errno;
    if (::close(fd) != 0 && !e) e = errno;
    if (e) {
        ::unlink(name);
        errno = e;
        return {};
    }
    return name;
}

}  // namespace

std::string lock_file_name(std::string_view program_name) {
    return "." + upper_copy(program_name) + ".var.lock";
}

LockState lock_design(DesignLock& lock, std::string_view program_name, int& error) {
    const std::string path = lock_file_name(program_name);
    // Read access is enough for the lock, so a lock file left by another
    // user of a shared folder serves as well.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            error = errno;
            return LockState::failed;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            error = errno;
            ::close(fd);
            return error == EWOULDBLOCK ? LockState::held_elsewhere : LockState::failed;
        }
        // The run before may have removed the file between our open and
        // our lock; then the lock is on a file nobody else will find.
        struct stat held, named;
        if (fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && same_file(held, named)) {
            lock.path = path;
            lock.fd = fd;
            return LockState::taken;
        }
        ::close(fd);
    }
    error = EAGAIN;
    return LockState::failed;
}

DesignLock::~DesignLock() {
    if (fd < 0) return;
    // Removed while still held, so that a run waiting on this file sees it go.
    ::unlink(path.c_str());
    ::close(fd);
}

std::string folder_write_problem() {
    const std::string made = make_probe();
    if (made.empty()) return std::strerror(errno);
    const std::string other = make_probe();
    if (other.empty()) {
        const int e = errno;
        ::unlink(made.c_str());
        return std::strerror(e);
    }
    std::string problem;
    if (std::rename(made.c_str(), other.c_str()) != 0) {
        problem = std::strerror(errno);
        ::unlink(made.c_str());
    }
    ::unlink(other.c_str());
    return problem;
}

std::string replace_problem(std::string_view name) {
    const std::string real = find_file(name);
    struct stat file, folder;
    if (real.empty() || ::lstat(real.c_str(), &file) != 0 || ::stat(".", &folder) != 0) return {};
    if (S_ISDIR(file.st_mode)) return std::strerror(EISDIR);
    const uid_t me = ::geteuid();
    const bool owners_only = (folder.st_mode & S_ISVTX) != 0;
    if (owners_only && me != 0 && file.st_uid != me && folder.st_uid != me) return std::strerror(EPERM);
    return {};
}

}  // namespace t6
