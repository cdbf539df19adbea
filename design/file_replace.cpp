#include "design/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <string_view>

#include "design/file_faults.h"
#include "design/model.h"

namespace t6 {
namespace {

// ---- The system's calls, through the test seam where it is built in ----
#ifdef T6_FILE_FAULTS
struct CallFault {
    int nth = 0;  // 0: none
    int error = 0;
    int made = 0;
};
std::array<CallFault, 6> call_faults;

// The errno value the call is to fail with, or 0.
int fault(FileCall call) {
    CallFault& f = call_faults[static_cast<int>(call)];
    ++f.made;
    if (f.nth == 0 || f.made != f.nth) return 0;
    f.nth = 0;
    return f.error;
}
#else
constexpr int fault(FileCall) { return 0; }
#endif

template <class Call>
auto checked(int error, Call call) {
    if (error) {
        errno = error;
        return decltype(call())(-1);
    }
    return call();
}

int sys_open(const char* path, int flags, mode_t mode) {
    return checked(fault(FileCall::open), [&] { return ::open(path, flags, mode); });
}
ssize_t sys_write(int fd, const char* data, std::size_t n) {
    return checked(fault(FileCall::write), [&] { return ::write(fd, data, n); });
}
int sys_fsync(int fd) { return checked(fault(FileCall::fsync), [&] { return ::fsync(fd); }); }
int sys_linkat(int from_dir, const char* from, const char* to, int flags) {
    return checked(fault(FileCall::link), [&] { return ::linkat(from_dir, from, AT_FDCWD, to, flags); });
}
int sys_rename(const char* from, const char* to) {
    return checked(fault(FileCall::rename), [&] { return std::rename(from, to); });
}
int sys_close(int fd) {
    const int error = fault(FileCall::close);
    if (error) {
        ::close(fd);  // the descriptor is gone all the same, as after a real failure
        errno = error;
        return -1;
    }
    return ::close(fd);
}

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

// Sixteen letters from the system's random source (the clock and a count
// where it has none: the names are still made exclusive).
std::string random_letters() {
    static unsigned long long count = 0;
    unsigned char bytes[8];
    if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        timespec t{};
        clock_gettime(CLOCK_REALTIME, &t);
        unsigned long long v = static_cast<unsigned long long>(t.tv_nsec) * 0x9E3779B97F4A7C15ull ^ ++count ^
                               (static_cast<unsigned long long>(getpid()) << 32);
        for (unsigned char& b : bytes) b = static_cast<unsigned char>(v >>= 8);
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string s;
    for (unsigned char b : bytes) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

// Temporary files of `base` that runs which are gone left (killed between
// the naming and the rename, or where the folder has no unnamed files).
// Only our own regular files are touched.
void remove_leftovers(const Place& p) {
    DIR* dir = opendir(p.folder.c_str());
    if (!dir) return;
    while (dirent* e = readdir(dir)) {
        const long pid = temp_owner(e->d_name, p.base);
        if (pid <= 0 || pid == getpid()) continue;
        if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        struct stat st;
        if (fstatat(dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(st.st_mode) && st.st_uid == geteuid()) unlinkat(dirfd(dir), e->d_name, 0);
    }
    closedir(dir);
}

// The mode of the file replaced; for a new file what a file created here
// would get.
mode_t mode_for(const std::string& like) {
    struct stat st;
    if (stat(like.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The owner of the file replaced (a regular one, not a link) where this
// user may give it, or its group at least; before the mode, which a change
// of owner would take set-id bits from.
void keep_owner(int fd, const std::string& like) {
    struct stat st;
    if (lstat(like.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    if (fchown(fd, st.st_uid, st.st_gid) != 0 && fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
        // the new file stays this user's own
    }
}

int sync_folder(const std::string& folder) {
    const int dir = sys_open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dir < 0) return errno;
    const int synced = sys_fsync(dir) == 0 ? 0 : errno;
    ::close(dir);
    return synced == EINVAL ? 0 : synced;  // some file systems cannot sync a folder
}

// The unnamed file can be named only through /proc (linkat of the
// descriptor itself needs a privilege).
bool can_name_unnamed() { return access("/proc/self/fd", X_OK) == 0; }

// A temporary name beside the old file for the complete unnamed file.
int link_unnamed(FileReplacement& r, const Place& p) {
    const std::string proc = "/proc/self/fd/" + std::to_string(r.fd);
    for (int n = 1; n <= 20; ++n) {
        const std::string temp = p.prefix + temp_base(p.base);
        if (sys_linkat(AT_FDCWD, proc.c_str(), temp.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            r.temp_name = temp;
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

}  // namespace

#ifdef T6_FILE_FAULTS
void fail_file_call(FileCall call, int nth, int error) {
    CallFault& f = call_faults[static_cast<int>(call)];
    f.nth = f.made + nth;
    f.error = error;
}
void clear_file_call_faults() { call_faults = {}; }
int file_calls_made(FileCall call) { return call_faults[static_cast<int>(call)].made; }
const char* file_call_name(FileCall call) {
    static constexpr const char* names[] = {"open", "write", "fsync", "link", "rename", "close"};
    return names[static_cast<int>(call)];
}
#endif

std::string temp_base(const std::string& base) {
    return "." + base + "." + std::to_string(getpid()) + "-" + random_letters() + "~";
}

long temp_owner(const std::string& entry, const std::string& base) {
    const std::size_t dot = entry.size() > 0 && entry[0] == '.' ? 1 : 0;
    if (entry.size() < dot + base.size() + 5 || entry.back() != '~') return 0;
    if (!same_ignoring_case(std::string_view(entry).substr(dot, base.size()), base) ||
        entry[dot + base.size()] != '.')
        return 0;
    const std::string_view rest = std::string_view(entry).substr(dot + base.size() + 1);
    const auto dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 2 >= rest.size()) return 0;
    long pid = 0;
    for (std::size_t i = 0; i + 1 < rest.size(); ++i) {
        const char c = rest[i];
        if (i < dash) {
            if (c < '0' || c > '9') return 0;
            if (pid < 100000000) pid = pid * 10 + (c - '0');
        } else if (i > dash && !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) {
            return 0;
        }
    }
    return pid;
}

int start_replacement(FileReplacement& r, const std::string& name, const std::string& like) {
    drop_replacement(r);
    r.name = name;
    r.like = like.empty() ? name : like;
    struct stat st;
    r.fresh = lstat(name.c_str(), &st) != 0 && errno == ENOENT;
    const Place p = place_of(name);
    remove_leftovers(p);
    if (can_name_unnamed()) {
        r.fd = sys_open(p.folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (r.fd >= 0) return 0;
        const int unnamed = errno;
        if (unnamed != EOPNOTSUPP && unnamed != EISDIR && unnamed != EINVAL) return unnamed;
    }
    for (int n = 1; n <= 20; ++n) {
        const std::string temp = p.prefix + temp_base(p.base);
        r.fd = sys_open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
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
        const ssize_t got = sys_write(fd, data + done, n - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (got == 0) return EIO;  // nothing written and no reason given: never loop on it
        done += static_cast<std::size_t>(got);
    }
    return 0;
}

ReplaceFailure commit_replacement(FileReplacement& r, bool over_new_file) {
    const Place p = place_of(r.name);
    auto failed = [&](ReplaceStep step, int error) {
        drop_replacement(r);
        return ReplaceFailure{step, error};
    };
    if (r.fd >= 0) {
        // Complete: its owner and mode, synced with it, then a name of its
        // own and closed (a failed close can be a failed write).
        keep_owner(r.fd, r.like);
        if (fchmod(r.fd, mode_for(r.like)) != 0) return failed(ReplaceStep::mode, errno);
        if (sys_fsync(r.fd) != 0) return failed(ReplaceStep::sync, errno);
        if (r.temp_name.empty())
            if (int e = link_unnamed(r, p)) return failed(ReplaceStep::link, e);
        const int fd = r.fd;
        r.fd = -1;
        if (sys_close(fd) != 0) return failed(ReplaceStep::close, errno);
    }
    if (r.fresh) {
        // Nothing was there: take the name without replacing what another
        // program may have made meanwhile.
        if (sys_linkat(AT_FDCWD, r.temp_name.c_str(), r.name.c_str(), 0) == 0) {
            ::unlink(r.temp_name.c_str());
            r.temp_name.clear();
        } else if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS) {
            // a file system without hard links: renamed below
        } else if (errno != EEXIST) {
            return failed(ReplaceStep::link, errno);
        } else if (!over_new_file) {
            return {ReplaceStep::link, EEXIST};
        }
    }
    if (!r.temp_name.empty()) {
        if (sys_rename(r.temp_name.c_str(), r.name.c_str()) != 0) return failed(ReplaceStep::replace, errno);
        r.temp_name.clear();
    }
    // The new name itself lasts only once the folder is synced.
    if (int e = sync_folder(p.folder)) return {ReplaceStep::sync_folder, e};
    return {};
}

void drop_replacement(FileReplacement& r) {
    if (r.fd >= 0) ::close(r.fd);
    r.fd = -1;
    if (!r.temp_name.empty()) ::unlink(r.temp_name.c_str());
    r.temp_name.clear();
}

FileReplacement::~FileReplacement() { drop_replacement(*this); }

}  // namespace t6
