/*
 * Finds, reads and writes files under names matched without regard to letter case, raising a
 * runtime error when a read or write step fails. A TextOut gets its descriptor in open_out,
 * gathers text in a buffer and, at close, is either closed in place, given its name by a
 * replacement, or handed to the file set. The set is state shared by the whole process:
 * open_file_set must come before open_out for a file to join it, and committing, keeping or
 * dropping ends it. Injected faults are asked for beside the real operations, so tests take the
 * same error paths.
 */
#include "design/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <memory>
#include <cerrno>
#include <vector>

#include "design/model.h"
#include "design/run_end.h"

namespace t6 {
namespace {

struct Fault {
    int error = 0;
    int after = 0;
};
// Indexed by the value of FileOp, so the size must follow that enum. A second injection for the
// same operation overwrites the first.
std::array<Fault, 7> faults;

// The injected error for `op`, or 0.
int injected(FileOp op) {
    Fault& f = faults[static_cast<int>(op)];
    if (f.error == 0) return 0;
    // With after = 2, two calls return 0 and the third returns the error.
    if (f.after > 0) {
        --f.after;
        return 0;
    }
    int e = f.error;
    // Disarmed before it is reported, so one injection fails one call.
    f.error = 0;
    // SIGKILL cannot be caught: no destructor runs and nothing buffered is written.
    if (e == kill_run) ::kill(::getpid(), SIGKILL);
    return e;
}

const char* verb(FileOp op) {
    switch (op) {
        case FileOp::open_read: return "opening ";
        case FileOp::read: return "reading ";
        case FileOp::create: return "creating ";
        case FileOp::write: return "writing ";
        case FileOp::flush: return "writing ";
        case FileOp::close: return "closing ";
        case FileOp::rename: return "replacing ";
    }
    return "";
}

// Callers rely on this not returning; read_file, for one, would go on with a null stream.
[[noreturn]] void fail(FileOp op, int error, std::string_view name) {
    runtime_error(error_number(op, error), verb(op) + std::string(name));
}

// Every entry of the current directory whose name equals `name` ignoring case.
std::vector<std::string> case_variants(std::string_view name) {
    std::vector<std::string> found;
    DIR* dir = opendir(".");
    // A folder that cannot be read gives the same answer as one without a match.
    if (!dir) return found;
    while (dirent* e = readdir(dir))
        if (same_ignoring_case(e->d_name, name)) found.emplace_back(e->d_name);
    closedir(dir);
    // readdir has no fixed order; sorting makes the choice in find_file repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

bool entry_exists(const std::string& name) {
    struct stat st;
    // lstat looks at the entry itself, so a link whose target is gone still counts.
    return lstat(name.c_str(), &st) == 0;
}

// The files of the open set, complete and waiting for their names.
struct SetEntry {
    std::string name;
    std::string bytes;
    // Held by pointer so that entries can move within the vector: FileReplacement's destructor
    // drops the file, and a copy would drop it a second time.
    std::unique_ptr<FileReplacement> replacement;
};
bool set_open = false;
bool set_committing = false;  // the files are taking their names
std::vector<SetEntry> file_set;

// The pointer holds only until the set next gains or loses an entry.
SetEntry* set_entry(std::string_view name) {
    for (SetEntry& e : file_set)
        if (same_ignoring_case(e.name, name)) return &e;
    return nullptr;
}

}  // namespace

int error_number(FileOp op, int error) {
    switch (error) {
        // Creating a file that is not there is no error, so ENOENT then means that its folder is
        // missing.
        case ENOENT: return op == FileOp::create ? err::path_not_found : err::file_not_found;
        case ENOTDIR: case ENAMETOOLONG: return err::path_not_found;
        case EMFILE: case ENFILE: return err::too_many_open_files;
        case EACCES: case EPERM: case EROFS: case EISDIR: case ETXTBSY: return err::access_denied;
        case ENOSPC: case EDQUOT: case EFBIG: return err::disk_write;
        case EBADF: return err::file_not_open;
        default: break;
    }
    return (op == FileOp::open_read || op == FileOp::read) ? err::disk_read : err::disk_write;
}

void inject_file_fault(FileOp op, int error, int after) { faults[static_cast<int>(op)] = {error, after}; }
void clear_file_faults() { faults = {}; }

std::string find_file(std::string_view name) {
    std::string exact(name);
    if (!exact.empty() && entry_exists(exact)) return exact;
    auto found = case_variants(name);
    // Capitals sort first: asked for "a.txt" with "A.txt" and "A.TXT" present, this gives "A.TXT".
    return found.empty() ? std::string() : found.front();
}

bool exist(std::string_view name) {
    std::string real = find_file(name);
    if (real.empty()) return false;
    int fd = ::open(real.c_str(), O_RDONLY);
    if (fd < 0) return false;
    struct stat st;
    // A folder can also be opened read-only, so a successful open alone does not prove a file.
    bool regular = fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
    ::close(fd);
    return regular;
}

std::string read_file(std::string_view name) {
    // Asked first, because until the commit the folder still holds the old contents.
    if (const SetEntry* e = set_entry(name)) return e->bytes;
    std::string real = find_file(name);
    if (int e = injected(FileOp::open_read)) fail(FileOp::open_read, e, name);
    if (real.empty()) fail(FileOp::open_read, ENOENT, name);
    std::FILE* f = std::fopen(real.c_str(), "rb");
    if (!f) fail(FileOp::open_read, errno, name);
    std::string data;
    char buf[65536];
    for (;;) {
        std::size_t n = std::fread(buf, 1, sizeof buf, f);
        data.append(buf, n);
        if (n < sizeof buf) {
            // A short read is either the end or an error. EIO stands in when errno is 0, so that a
            // failed read is not taken for the end. A file of exactly 65536 bytes ends on a second
            // read of 0 bytes.
            int e = std::ferror(f) ? (errno ? errno : EIO) : 0;
            if (!e) e = injected(FileOp::read);
            if (e) {
                std::fclose(f);
                fail(FileOp::read, e, name);
            }
            break;
        }
    }
    std::fclose(f);
    return data;
}

void open_out(TextOut& out, std::string_view name, bool atomic) {
    out.name = std::string(name);
    out.atomic = atomic;
    // Decided at opening: a file opened before the set does not join it later.
    out.in_set = atomic && set_open;
    if (int e = injected(FileOp::create)) fail(FileOp::create, e, name);
    if (atomic) {
        // The file the name meets in another letter case is the one
        // replaced: the new one takes its owner and mode.
        if (int e = start_replacement(out.replacement, out.name, find_file(name))) fail(FileOp::create, e, name);
        // The replacement owns this descriptor; out.fd is a second copy of its number.
        out.fd = out.replacement.fd;
    } else {
        // The entry with the exact spelling stays and is truncated by the open below, which keeps
        // its owner and mode.
        for (const auto& old : case_variants(name))
            if (old != out.name) ::unlink(old.c_str());
        out.fd = ::open(out.name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (out.fd < 0) fail(FileOp::create, errno, name);
    }
}

namespace {

constexpr std::size_t pending_limit = 1 << 16;

void drain(TextOut& out) {
    if (out.pending.empty()) return;
    const int e = write_all(out.fd, out.pending.data(), out.pending.size());
    // Emptied even after a failure, so the same bytes are not written twice.
    out.pending.clear();
    if (e) fail(FileOp::write, e, out.name);
}

FileOp op_of(ReplaceStep step) {
    switch (step) {
        case ReplaceStep::create: return FileOp::create;
        case ReplaceStep::write: return FileOp::write;
        case ReplaceStep::sync: return FileOp::flush;
        case ReplaceStep::close: return FileOp::close;
        // These steps have no FileOp of their own and are reported as a failed replacement.
        case ReplaceStep::mode: case ReplaceStep::link: case ReplaceStep::replace: case ReplaceStep::sync_folder: break;
    }
    return FileOp::rename;
}

// The file takes its name; the one entry of this name is the one just written.
void commit_named(FileReplacement& r, const std::string& name) {
    if (int e = injected(FileOp::rename)) fail(FileOp::rename, e, name);
    const ReplaceFailure f = commit_replacement(r);
    if (f.error) fail(op_of(f.step), f.error, name);
    // Other spellings go only once the new file has its name: "DATA.TXT" stays until "Data.txt" is
    // in place.
    for (const auto& old : case_variants(name))
        if (old != name) ::unlink(old.c_str());
}

}  // namespace

void TextOut::text(std::string_view s) {
    if (fd < 0) fail(FileOp::write, EBADF, name);
    // Counts calls of text, not writes to disk. line makes two calls, so after = 2 lets one whole
    // line through and fails the next.
    if (int e = injected(FileOp::write)) fail(FileOp::write, e, name);
    pending.append(s);
    if (in_set) whole.append(s);
    if (pending.size() >= pending_limit) drain(*this);
}

void TextOut::line(std::string_view s) {
    text(s);
    text("\r\n");
}

void TextOut::close() {
    if (fd < 0) fail(FileOp::close, EBADF, name);
    drain(*this);
    for (FileOp op : {FileOp::flush, FileOp::close})
        if (int e = injected(op)) fail(op, e, name);  // the replacement is dropped with this TextOut
    const int was = fd;
    // Cleared before closing, so the destructor does not close the descriptor again and a second
    // close reports EBADF.
    fd = -1;
    if (!atomic) {
        // Checked because some file systems report a failed write only at close.
        if (::close(was) != 0) fail(FileOp::close, errno, name);
        return;
    }
    // When the set has ended since this file was opened, the file takes its name at once instead.
    if (in_set && set_open) {
        // Synced now, so that the commit is only renames.
        if (::fsync(was) != 0) fail(FileOp::flush, errno, name);
        // A name closed again loses its earlier entry and goes to the end, so the set holds one
        // entry for a name and keeps the order of last closes.
        if (SetEntry* e = set_entry(name)) file_set.erase(file_set.begin() + (e - file_set.data()));
        // The set takes the new file over from this TextOut.
        auto kept = std::make_unique<FileReplacement>();
        std::swap(kept->name, replacement.name);
        std::swap(kept->temp_name, replacement.temp_name);
        std::swap(kept->fd, replacement.fd);
        file_set.push_back({name, std::move(whole), std::move(kept)});
        return;
    }
    commit_named(replacement, name);
}

void open_file_set() {
    file_set.clear();
    set_open = true;
    set_committing = false;
}

namespace {

void close_set() {
    set_open = false;
    set_committing = false;
    file_set.clear();  // what is left is dropped
}

}  // namespace

void commit_file_set(std::string_view last) {
    set_open = false;
    set_committing = true;
    // Each file leaves the set as it takes its name; after a failure the
    // rest is still there (keep_file_set_after_failure).
    for (std::size_t i = 0; i < file_set.size();) {
        // With a, b, c in the set and b as last, i stops at 0 for a, steps over b, then takes c;
        // the loop below names b. If last is not in the set, this loop names everything.
        if (same_ignoring_case(file_set[i].name, last)) {
            ++i;
            continue;
        }
        // Taken out before it is named, so a file whose naming fails is no longer among those
        // still waiting.
        SetEntry e = std::move(file_set[i]);
        file_set.erase(file_set.begin() + static_cast<std::ptrdiff_t>(i));
        commit_named(*e.replacement, e.name);
    }
    while (!file_set.empty()) {
        SetEntry e = std::move(file_set.front());
        file_set.erase(file_set.begin());
        commit_named(*e.replacement, e.name);
    }
    close_set();
}

void keep_file_set_after_failure(std::string_view design_file) {
    // Read before the flags are reset: it tells a failure during the commit from one before it.
    const bool naming = set_committing;
    set_open = false;
    set_committing = false;
    // The shared set is emptied first, so a failure while naming here leaves nothing for a second
    // call to name again.
    std::vector<SetEntry> entries = std::move(file_set);
    file_set.clear();
    for (SetEntry& e : entries)
        if (!naming || same_ignoring_case(e.name, design_file)) commit_named(*e.replacement, e.name);
}

void drop_file_set() { close_set(); }

TextOut::~TextOut() {
    // An atomic file's descriptor belongs to its replacement, whose own destructor deals with it;
    // closing it here too could hit a reused number.
    if (fd >= 0 && !atomic) ::close(fd);
}

}  // namespace t6
