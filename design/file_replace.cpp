#include "design/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "design/model.h"

namespace t6 {
namespace {

struct Place {
    std::string folder;  // "." for the current one
    std::string prefix;  // the folder part of the name, with its slash
    std::string base;
};

Place place_of(const std::string& name) {
    const auto slash = name.rfind('/');
    if (slash == std::string::npos) return {".", "", name};
    return {slash == 0 ? "/" : name.substr(0, slash), name.substr(0, slash + 1), name.substr(slash + 1)};
}

// ".NAME.<pid>-<n>~": the temporary name says which run it belongs to.
std::string temp_base(const std::string& base, long pid, int n) {
    return "." + base + "." + std::to_string(pid) + "-" + std::to_string(n) + "~";
}

// The run whose temporary file `entry` is, or 0 when it is none of `base`'s.
long owner_of(std::string_view entry, const std::string& base) {
    if (entry.size() < base.size() + 5 || entry.front() != '.' || entry.back() != '~') return 0;
    if (!same_ignoring_case(entry.substr(1, base.size()), base) || entry[base.size() + 1] != '.') return 0;
    std::string_view rest = entry.substr(base.size() + 2, entry.size() - base.size() - 3);
    const auto dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size()) return 0;
    long pid = 0;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (i == dash) continue;
        if (rest[i] < '0' || rest[i] > '9') return 0;
        if (i < dash && pid < 100000000) pid = pid * 10 + (rest[i] - '0');
    }
    return pid;
}

// Temporary files of `base` that runs which are gone left (killed between
// the naming and the rename, or where the folder has no unnamed files).
// Only our own regular files are touched.
void remove_leftovers(const Place& p) {
    DIR* dir = opendir(p.folder.c_str());
    if (!dir) return;
    while (dirent* e = readdir(dir)) {
        const long pid = owner_of(e->d_name, p.base);
        if (pid <= 0 || pid == getpid()) continue;
        if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        struct stat st;
        if (fstatat(dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(st.st_mode) && st.st_uid == geteuid()) unlinkat(dirfd(dir), e->d_name, 0);
    }
    closedir(dir);
}

// The old file's mode; for a new file what a file created here would get.
mode_t mode_for(const std::string& name) {
    struct stat st;
    if (stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The owner of the file replaced (a regular one, not a link) where this
// user may give it, or its group at least; before the mode, which a change
// of owner would take set-id bits from.
void keep_owner(int fd, const std::string& name) {
    struct stat st;
    if (lstat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    if (fchown(fd, st.st_uid, st.st_gid) != 0 && fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
        // the new file stays this user's own
    }
}

int sync_folder(const std::string& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return errno;
    const int synced = fsync(dir) == 0 ? 0 : errno;
    ::close(dir);
    return synced == EINVAL ? 0 : synced;  // some file systems cannot sync a folder
}

// A name beside the old file for the unnamed file.
int link_unnamed(FileReplacement& r, const Place& p) {
    const std::string proc = "/proc/self/fd/" + std::to_string(r.fd);
    for (int n = 1; n <= 50; ++n) {
        const std::string temp = p.prefix + temp_base(p.base, getpid(), n);
        int e = 0;
        if (linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            e = errno;
            // Without /proc: the file itself (this needs the right to do so).
            if (e == ENOENT && linkat(r.fd, "", AT_FDCWD, temp.c_str(), AT_EMPTY_PATH) == 0) e = 0;
        }
        if (e == 0) {
            r.temp_name = temp;
            return 0;
        }
        if (e != EEXIST) return e;
    }
    return EEXIST;
}

}  // namespace

int start_replacement(FileReplacement& r, const std::string& name) {
    drop_replacement(r);
    r.name = name;
    const Place p = place_of(name);
    remove_leftovers(p);
    r.fd = ::open(p.folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (r.fd >= 0) return 0;
    const int unnamed = errno;
    if (unnamed != EOPNOTSUPP && unnamed != EISDIR && unnamed != EINVAL) return unnamed;
    for (int n = 1; n <= 50; ++n) {
        const std::string temp = p.prefix + temp_base(p.base, getpid(), n);
        r.fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (r.fd >= 0) {
            r.temp_name = temp;
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

int write_all(int fd, const char* data, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        const ssize_t got = ::write(fd, data + done, n - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(got);
    }
    return 0;
}

ReplaceFailure commit_replacement(FileReplacement& r) {
    const Place p = place_of(r.name);
    ReplaceFailure f;
    auto failed = [&](ReplaceStep step, int error) {
        drop_replacement(r);
        return ReplaceFailure{step, error};
    };
    if (fsync(r.fd) != 0) return failed(ReplaceStep::sync, errno);
    keep_owner(r.fd, r.name);
    if (fchmod(r.fd, mode_for(r.name)) != 0) return failed(ReplaceStep::replace, errno);
    if (r.temp_name.empty())
        if (int e = link_unnamed(r, p)) return failed(ReplaceStep::replace, e);
    const int fd = r.fd;
    r.fd = -1;
    if (::close(fd) != 0) return failed(ReplaceStep::write, errno);
    if (std::rename(r.temp_name.c_str(), r.name.c_str()) != 0) return failed(ReplaceStep::replace, errno);
    r.temp_name.clear();
    // The rename itself lasts only once the folder is synced.
    if (int e = sync_folder(p.folder)) return {ReplaceStep::sync_folder, e};
    return f;
}

void drop_replacement(FileReplacement& r) {
    if (r.fd >= 0) ::close(r.fd);
    r.fd = -1;
    if (!r.temp_name.empty()) ::unlink(r.temp_name.c_str());
    r.temp_name.clear();
}

FileReplacement::~FileReplacement() { drop_replacement(*this); }

}  // namespace t6
