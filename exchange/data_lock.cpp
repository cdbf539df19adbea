#include "exchange/data_lock.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <thread>

#include "design/shown.h"
#include "exchange/data_file.h"

namespace t6 {

namespace {

// As the support library has them.
constexpr off_t hold_at = off_t{1} << 62;
constexpr off_t append_at = hold_at + 1;
constexpr off_t mark_at = hold_at + 16;
constexpr int mark_count = 64;

// Never waits: a lock of another program is waited for by await_lock.
bool range_lock(int fd, short kind, off_t at, off_t len) {
    struct flock l {};
    l.l_type = kind;
    l.l_whence = SEEK_SET;
    l.l_start = at;
    l.l_len = len;
    return ::fcntl(fd, F_OFD_SETLK, &l) == 0;
}

// How long a lock of another program is waited for: an add or a change
// takes a moment; a lock kept longer is a program that hangs, or one
// placed on purpose.
constexpr auto lock_patience = std::chrono::seconds(5);

// A lock another program may hold for its moment; gives up with a message
// after lock_patience.
void await_lock(int fd, short kind, off_t at, off_t len, const std::string& name) {
    if (range_lock(fd, kind, at, len)) return;
    if (errno != EAGAIN && errno != EACCES) return;  // no lock of another in the way: on as before
    const auto give_up = std::chrono::steady_clock::now() + lock_patience;
    auto pause = std::chrono::microseconds(20);
    while (!range_lock(fd, kind, at, len)) {
        if (std::chrono::steady_clock::now() >= give_up)
            data_error(shown(name) + " is locked by another program that did not let go within " +
                       std::to_string(lock_patience.count()) + " seconds; gave up");
        std::this_thread::sleep_for(pause);
        pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(2));
    }
}

bool other_holds(int fd, off_t at) {
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = at;
    l.l_len = 1;
    return ::fcntl(fd, F_OFD_GETLK, &l) == 0 && l.l_type != F_UNLCK;
}

int others_in(int fd) {
    int n = 0;
    for (int k = 0; k < mark_count; ++k)
        if (other_holds(fd, mark_at + k)) ++n;
    return n;
}

void take_mark(int fd) {
    for (int k = 0; k < mark_count; ++k) {
        if (range_lock(fd, F_WRLCK, mark_at + k, 1)) return;
        if (errno == EBADF && !other_holds(fd, mark_at + k) && range_lock(fd, F_RDLCK, mark_at + k, 1))
            return;
    }
}

[[noreturn]] void in_use(const std::string& assigned_name, int others) {
    if (others > 1)
        data_error(assigned_name + " is in use by " + std::to_string(others) + " other programs: end them first");
    data_error(assigned_name + " is in use by another program: end that program first");
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

std::string user_name(uid_t uid) {
    if (const struct passwd* pw = ::getpwuid(uid)) return pw->pw_name;
    return "user " + std::to_string(uid);
}

}  // namespace

int open_data_file(const std::string& name, int flags) {
    const int fd = ::open(name.c_str(), flags | O_NOFOLLOW);
    if (fd >= 0 || errno != ELOOP) return fd;
    struct stat link;
    if (::lstat(name.c_str(), &link) != 0) return -1;
    if (link.st_uid != ::geteuid())
        data_error(shown(name) + " is a link that is not yours (it belongs to " + user_name(link.st_uid) +
                   "); it was not followed");
    return ::open(name.c_str(), flags);
}

void keep_bytes(int fd, off_t at, off_t len, bool keep, const std::string& name) {
    if (len <= 0) return;
    if (keep) await_lock(fd, F_RDLCK, at, len, name);
    else range_lock(fd, F_UNLCK, at, len);
}

void read_held(RecordReader& r, const DataLock& lock) {
    if (lock.fd < 0 || !r.file) return;
    struct stat held, opened;
    if (::fstat(lock.fd, &held) == 0 && ::fstat(fileno(r.file), &opened) == 0 && !same_file(held, opened))
        data_error(shown(r.name) + " was replaced as it was opened; nothing was read (try again)");
    r.file_size = held_size(lock);  // what the opening saw may have been an add half written
    r.leftover = static_cast<std::size_t>(r.file_size % static_cast<long long>(r.record_size));
    r.held_fd = lock.fd;
}

std::string odd_file_kind(mode_t mode) {
    if (S_ISREG(mode)) return "";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISDIR(mode)) return "a folder";
    return "not a regular file";
}

DataLock::~DataLock() {
    if (fd >= 0) ::close(fd);  // the locks go with the descriptor
}

void take_data_lock(DataLock& lock, const std::string& assigned_name, const std::string& existing, Hold hold) {
    const bool alone = hold == Hold::alone;
    for (int tries = 0; tries < 20; ++tries) {
        // Not blocking: a FIFO is refused below instead of waited on.
        int fd = open_data_file(existing, (alone ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC);
        // Nothing to hold: a new file takes the name only where nothing
        // is there yet (file_replace.h), and nothing is made before.
        if (fd < 0 && errno == ENOENT) return;
        if (fd < 0) file_error("cannot lock", existing, errno);
        struct stat st;
        if (::fstat(fd, &st) != 0) {
            const int error = errno;
            ::close(fd);
            file_error("cannot lock", existing, error);
        }
        if (const std::string kind = odd_file_kind(st.st_mode); !kind.empty()) {
            ::close(fd);
            data_error(existing + " is " + kind + ", not a file of records");
        }
        if (!range_lock(fd, alone ? F_WRLCK : F_RDLCK, hold_at, 1)) {
            const int error = errno;
            const int others = (error == EAGAIN || error == EACCES) ? others_in(fd) : 0;
            ::close(fd);
            if (error == EAGAIN || error == EACCES) in_use(assigned_name, others);
            file_error("cannot lock", existing, error);
        }
        struct stat now;
        if (::stat(existing.c_str(), &now) != 0 || !same_file(st, now)) {
            ::close(fd);  // replaced meanwhile: the new one is held instead
            continue;
        }
        take_mark(fd);
        lock.fd = fd;
        lock.name = existing;
        return;
    }
    in_use(assigned_name, 0);
}

off_t held_size(const DataLock& lock) {
    if (lock.fd < 0) return 0;
    await_lock(lock.fd, F_RDLCK, append_at, 1, lock.name);
    struct stat st;
    const int got = ::fstat(lock.fd, &st);
    const int error = errno;
    range_lock(lock.fd, F_UNLCK, append_at, 1);
    if (got != 0) file_error("cannot read", lock.name, error);
    return st.st_size;
}

}  // namespace t6
