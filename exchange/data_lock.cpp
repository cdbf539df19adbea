#include "exchange/data_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "exchange/data_file.h"

namespace t6 {

namespace {

// Where the support library keeps the locks of a folder's data files: one
// byte each, at an offset hashed from the upper-case name (FNV-1a, 64 bits,
// shifted right by 2), so the programs' renames over a data file leave it.
constexpr const char* lock_file_name = ".tolvan6.lock";

off_t lock_offset(const std::string& assigned_name) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (unsigned char c : assigned_name) {
        if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
        h = (h ^ c) * 0x100000001B3ull;
    }
    return static_cast<off_t>(h >> 2);
}

[[noreturn]] void in_use(const std::string& assigned_name) {
    data_error(assigned_name + " is in use by another program: end that program first");
}

}  // namespace

DataLock::~DataLock() {
    if (fd >= 0) ::close(fd);  // the lock goes with the descriptor
}

void take_data_lock(DataLock& lock, const std::string& assigned_name, const std::string& existing) {
    int fd = ::open(lock_file_name, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd >= 0) {
        struct flock l {};
        l.l_type = F_WRLCK;
        l.l_whence = SEEK_SET;
        l.l_start = lock_offset(assigned_name);
        l.l_len = 1;
        if (::fcntl(fd, F_OFD_SETLK, &l) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EAGAIN || error == EACCES) in_use(assigned_name);
            file_error("cannot lock", lock_file_name, error);
        }
        lock.fd = fd;
        return;
    }
    // A folder without a lock file of ours: the programs lock the data file.
    fd = ::open(existing.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;  // no data file yet, and none can be made beside it
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        in_use(assigned_name);
    }
    lock.fd = fd;
}

}  // namespace t6
