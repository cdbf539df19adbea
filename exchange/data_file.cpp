/*
 * Loads a design and finds its data file, reads records in blocks, and writes files that take
 * their name only at commit. Failures reported here are thrown as DataError. For reading,
 * open_records prepares the file and buffer, then next() is called until it returns false. For
 * writing, open_atomic starts the replacement, write() gathers bytes in memory and commit()
 * flushes them and puts the file in place.
 */
#include "exchange/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "design/design_file.h"
#include "design/files.h"
#include "design/run_end.h"
#include "design/shown.h"
#include "exchange/data_lock.h"

namespace t6 {

void data_error(std::string message) { throw DataError{std::move(message)}; }

void file_error(const std::string& what, const std::string& name, int error) {
    data_error(what + " " + shown(name) + ": " + std::strerror(error));
}

std::string existing_name(const std::string& path) {
    // A path with a folder part is taken as it stands; only a bare name is searched for.
    if (path.find('/') != std::string::npos) return path;
    std::string found = find_file(path);
    return found.empty() ? path : found;
}

namespace {

std::string odd_kind(const struct stat& st) {
    if (S_ISFIFO(st.st_mode)) return "a FIFO";
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    return "not a file";
}

[[noreturn]] void refuse_odd(const std::string& name, const std::string& kind) {
    data_error(shown(name) + " is " + kind + ", not a regular file of records");
}

// A FIFO would keep a reader waiting for ever, a device (a link to
// /dev/null) swallow what is written: refused before anything opens it.
void refuse_odd_data_file(const std::string& name) {
    struct stat st;
    if (stat(name.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return;  // a broken link: its open says so
    std::string kind = odd_kind(st);
    struct stat link;
    // stat() above followed the link to what it points at; lstat() looks at the name itself, so
    // the message can give both.
    if (lstat(name.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        std::string target(4096, '\0');
        const ssize_t n = readlink(name.c_str(), target.data(), target.size());
        // readlink() writes no terminating zero, so the length it returns sets the size; a failure
        // leaves an empty target.
        target.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        kind = "a link to " + shown(target) + " (" + kind + ")";
    }
    refuse_odd(name, kind);
}

}  // namespace

DataDesign open_design(const std::string& name) {
    DataDesign dd;
    const std::string var_name = find_file(name + ".var");
    // No such design: exit code 2, as compile gives for no NAME.pas.
    if (var_name.empty()) throw DataError{"there is no " + shown(name + ".var") + " (the design) in this folder", 2};
    dd.design = start_design();
    dd.design.name = name;
    try {
        parse_design(dd.design, read_file(var_name), var_name);
    } catch (const RunEnd& e) {
        data_error(e.message);
    }
    std::string why;
    if (!record_layout(dd.design, dd.layout, why)) data_error(var_name + ": " + why);
    dd.var_name = var_name;
    dd.program = upper_copy(name);
    dd.data_name = find_file(dd.program + ".DAT");
    dd.data_exists = !dd.data_name.empty();
    // A missing data file is no error: data_exists stays false and the upper-case name serves for
    // a file still to be made.
    if (!dd.data_exists) dd.data_name = dd.program + ".DAT";
    else refuse_odd_data_file(dd.data_name);
    return dd;
}

RecordReader::~RecordReader() {
    if (file) std::fclose(file);
}

void open_records(RecordReader& r, const std::string& name, std::size_t record_size) {
    r.name = name;
    r.record_size = record_size;
    // Not blocking: a FIFO put there since the design was read must not
    // keep the command waiting either.
    const int fd = open_data_file(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) file_error("cannot open", name, errno);
    struct stat st;
    if (fstat(fd, &st) != 0) {
        // Saved first, because close() may change errno.
        const int error = errno;
        ::close(fd);
        file_error("cannot read", name, error);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        refuse_odd(name, odd_kind(st));
    }
    r.file = fdopen(fd, "rb");
    if (!r.file) {
        const int error = errno;
        ::close(fd);
        file_error("cannot open", name, error);
    }
    // From here the descriptor belongs to r.file, and the destructor's fclose() closes both.
    r.file_size = st.st_size;
    // A file of 1050 bytes with records of 100 has 10 whole records and 50 bytes left over.
    r.leftover = static_cast<std::size_t>(r.file_size % static_cast<long long>(record_size));
    // The block holds whole records only, up to 1 MiB: 3495 for records of 300 bytes. A larger
    // record still gets a block of one. record_size must not be zero.
    const std::size_t per_block = std::max<std::size_t>(1, (1 << 20) / record_size);
    r.block.resize(per_block * record_size);
    // With in_block at 0, the first next() adds nothing to `first` and so starts at record 1.
    r.first = 1;
    r.in_block = 0;
}

bool RecordReader::next() {
    // Steps past the block read before. With 5000 records of 300 bytes, the second call has first
    // = 3496, 1505 records left and offset 1048500.
    first += static_cast<long long>(in_block);
    const long long left = records() - (first - 1);
    if (left <= 0) return false;
    const std::size_t want = std::min<std::size_t>(block.size() / record_size, static_cast<std::size_t>(left));
    const off_t at = static_cast<off_t>(first - 1) * static_cast<off_t>(record_size);
    const std::size_t bytes = want * record_size;
    // The lock covers just this block and just while it is read, so other programs wait briefly at
    // most.
    if (held_fd >= 0) keep_bytes(held_fd, at, static_cast<off_t>(bytes), true, name);
    std::size_t got = 0;
    // Stands when pread() returns 0, which sets no errno: the file has become shorter than
    // file_size.
    int error = EIO;
    while (got < bytes) {
        const ssize_t n = ::pread(fileno(file), block.data() + got, bytes - got, at + static_cast<off_t>(got));
        if (n > 0) got += static_cast<std::size_t>(n);
        else if (n < 0 && errno == EINTR) continue;
        else {
            if (n < 0) error = errno;
            break;
        }
    }
    // Released before the check below, which may throw and would otherwise leave the range locked.
    if (held_fd >= 0) keep_bytes(held_fd, at, static_cast<off_t>(bytes), false, name);
    if (got != bytes) file_error("cannot read", name, error);
    in_block = want;
    return true;
}

void open_atomic(AtomicOut& out, const std::string& name) {
    out.name = name;
    if (int e = start_replacement(out.file, name)) file_error("cannot create a file beside", name, e);
}

void AtomicOut::flush_pending() {
    const int e = write_all(file.fd, pending.data(), pending.size());
    // Emptied even when the write failed, so the same bytes are not written a second time.
    pending.clear();
    if (e) file_error("cannot write", name, e);
}

void AtomicOut::write(const char* data, std::size_t n) {
    pending.append(data, n);
    // Small writes are gathered until 1 MiB is pending; the rest goes out in commit().
    if (pending.size() >= (1 << 20)) flush_pending();
}

void AtomicOut::commit(const std::function<void()>& made_meanwhile) {
    flush_pending();
    ReplaceFailure f = commit_replacement(file, !made_meanwhile);
    // Another file took the name after this one was started as new. The callback may throw, and
    // then the second attempt is not made; if it returns, fresh is cleared so that the retry
    // replaces the other file.
    if (f.step == ReplaceStep::link && f.error == EEXIST && made_meanwhile && file.fresh && !file.temp_name.empty()) {
        made_meanwhile();
        file.fresh = false;
        f = commit_replacement(file);
    }
    switch (f.step) {
        case ReplaceStep::create: case ReplaceStep::write: case ReplaceStep::sync: case ReplaceStep::close:
            if (f.error) file_error("cannot write", name, f.error);
            break;
        case ReplaceStep::mode: case ReplaceStep::link: case ReplaceStep::replace:
            if (f.error) file_error("cannot replace", name, f.error);
            break;
        case ReplaceStep::sync_folder:
            // Set before the error is thrown, so that a caller catching it can tell that the new
            // file already has the name.
            in_place = true;
            if (f.error) file_error("cannot sync the folder of", name, f.error);
            break;
    }
}

}  // namespace t6
