/*
 * Takes a fingerprint of a design's record layout, keeps it as one line in a file beside the data
 * file, and compares the two before records are used. data_layout brings both sides together: it
 * fingerprints the design, then has the stored line checked and parsed. layout_report words the
 * outcome, while require_design_layout makes an error of one that rules out reading the records.
 * The lines built here are parsed here too, so the writing functions and read_layout_record must
 * change together.
 */
#include "exchange/layout_record.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "design/text_util.h"
#include "exchange/data_file.h"

namespace t6 {
namespace {

// The standard 64-bit FNV-1a values. The hashes are stored in files, so another basis or prime
// would make existing records look like foreign layouts.
constexpr std::uint64_t fnv_basis = 0xCBF29CE484222325ull, fnv_prime = 0x100000001B3ull;
constexpr std::string_view head = "tolvan6 layout ";

// Carries on from the hash in h, so "AB" then "C" hashes like "ABC"; callers add ";" to keep
// neighbours apart. The bytes are taken unsigned, else those above 127 would be sign-extended and
// hash differently.
void hash_text(std::uint64_t& h, std::string_view s) {
    for (const unsigned char c : s) h = (h ^ c) * fnv_prime;
}

// Changes a to z alone, whatever the locale, so the stored hashes do not depend on it.
std::string upper(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

std::string trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == ';')) s.remove_suffix(1);
    return std::string(s);
}

std::string kind_of(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

std::string user_name(uid_t uid) {
    if (const passwd* p = getpwuid(uid)) return p->pw_name;
    return "user " + std::to_string(uid);
}

std::string error_text(int e) {
    if (e == EMFILE || e == ENFILE) return "no file can be opened for it";
    if (e == EIO) return "an input/output error";
    return "error " + std::to_string(e);
}

// Why the record cannot be trusted for the data file, or "".
std::string distrust(const struct stat& st, const struct stat& data) {
    const bool data_group = data.st_mode & S_IWGRP, data_other = data.st_mode & S_IWOTH;
    if (!S_ISREG(st.st_mode)) return "it is " + kind_of(st.st_mode);
    if ((st.st_mode & S_IWOTH) && !data_other) return "others can write it";
    // A group-writable record passes if others may write the data file, or if the same group may.
    // With the record in group 100 and the data file in group 200, it is refused.
    if ((st.st_mode & S_IWGRP) && !data_other && (!data_group || st.st_gid != data.st_gid))
        return "its group can write it";
    // Accepted owners are root, the effective user and the data file's owner; another owner passes
    // where the data file is open to others or to the record's group.
    if (st.st_uid != 0 && st.st_uid != geteuid() && st.st_uid != data.st_uid && !data_other &&
        !(data_group && st.st_gid == data.st_gid))
        return "it belongs to " + user_name(st.st_uid);
    return {};
}

bool number(std::string_view s, bool hex, std::uint64_t& v) {
    // Sixteen hex digits fill 64 bits exactly, and 19 decimal digits stay below 2^64, so v cannot
    // overflow.
    if (s.empty() || (hex && s.size() != 16) || (!hex && s.size() > 19)) return false;
    v = 0;
    for (const char c : s) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else return false;
        v = hex ? (v << 4) + static_cast<std::uint64_t>(d) : v * 10 + static_cast<std::uint64_t>(d);
    }
    return true;
}

// Two blanks in a row give an empty word, which number refuses. The views point into the caller's
// text.
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> w;
    for (;;) {
        const auto blank = s.find(' ');
        w.push_back(s.substr(0, blank));
        if (blank == std::string_view::npos) return w;
        s.remove_prefix(blank + 1);
    }
}

std::string hex(std::uint64_t v) {
    static const char digits[] = "0123456789abcdef";
    std::string r(16, '0');
    for (int i = 15; i >= 0; --i, v >>= 4) r[static_cast<std::size_t>(i)] = digits[v & 15];
    return r;
}

}  // namespace

LayoutPrint layout_fingerprint(const Design& d, const RecordLayout& layout) {
    LayoutPrint p{fnv_basis, fnv_basis, static_cast<long long>(layout.size)};
    for (std::size_t i = 0; i < layout.fields.size(); ++i) {
        const FieldLayout& f = layout.fields[i];
        // Design fields count from 1, layout fields from 0.
        const std::string& text = d.fields[static_cast<int>(i) + 1].declaration.text();
        const auto colon = text.find(':');
        const std::string type = colon == std::string::npos ? std::string() : trimmed(std::string_view(text).substr(colon + 1));
        // An Integer of 4 bytes at offset 21 adds "INTEGER@21+4;". Upper case keeps a change of
        // case alone from changing the hash.
        hash_text(p.shape, upper(type) + "@" + std::to_string(f.offset) + "+" + std::to_string(f.size) + ";");
        hash_text(p.names, upper(f.name) + ";");
    }
    hash_text(p.shape, "=" + std::to_string(layout.size));
    return p;
}

std::string layout_record_name(const std::string& data_name) {
    std::string n = data_name;
    // A name that is just ".DAT" is kept whole and becomes ".DAT.LAY".
    if (n.size() > 4 && same_ignoring_case(std::string_view(n).substr(n.size() - 4), ".DAT")) n.resize(n.size() - 4);
    return n + ".LAY";
}

// The state starts as refused and becomes known only when the whole line has parsed.
LayoutFound read_layout_record(const std::string& record_name, const struct stat& data) {
    LayoutFound found;
    found.state = LayoutFound::refused;
    // O_NOFOLLOW fails with ELOOP on a link, and O_NONBLOCK keeps a FIFO without a writer from
    // hanging the open.
    const int fd = ::open(record_name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        int e = errno;
        struct stat st;
        // Opening can fail for another cause, such as too many open files, though no record
        // exists; lstat finds that out, and the answer is then none instead of unreadable.
        if (e != ELOOP && lstat(record_name.c_str(), &st) != 0 && errno == ENOENT) e = ENOENT;
        if (e == ENOENT) found.state = LayoutFound::none;
        else if (e == ELOOP) found.why = "it is a link";
        else if (e == EACCES || e == EPERM) found.why = "you may not read it";
        else found = {LayoutFound::unreadable, {}, false, error_text(e)};
        return found;
    }
    struct stat st;
    char buf[256];
    ssize_t n = -1;
    // fstat asks about the open descriptor, so the file judged is the file read, even if the name
    // is replaced meanwhile.
    if (fstat(fd, &st) == 0) found.why = distrust(st, data);
    if (found.why.empty()) {
        n = ::read(fd, buf, sizeof buf);
        if (n < 0) found = {LayoutFound::unreadable, {}, false, error_text(errno)};
    }
    ::close(fd);
    if (!found.why.empty()) return found;
    found.why = "it is not a layout record";
    // A full buffer may hide more text, so it is refused. The longest line that parses is 174
    // bytes and a newline, well under 256.
    if (n <= static_cast<ssize_t>(head.size()) || n >= static_cast<ssize_t>(sizeof buf) || buf[n - 1] != '\n') return found;
    const std::string_view line(buf, static_cast<std::size_t>(n - 1));
    if (line.substr(0, head.size()) != head) return found;
    const std::vector<std::string_view> w = words(line.substr(head.size()));
    const auto layout_of = [&](std::size_t i, LayoutPrint& l) {
        std::uint64_t size = 0;
        const bool ok = number(w[i], true, l.shape) && number(w[i + 1], true, l.names) && number(w[i + 2], false, size);
        l.size = static_cast<long long>(size);
        return ok;
    };
    // The count is tested before w[3] and w[7] are touched. Words 0 to 2 are the new layout, 4 to
    // 6 the old, 8 and 9 the device and inode.
    bool ok = (w.size() == 3 || (w.size() == 10 && w[3] == "from" && w[7] == "unless")) && layout_of(0, found.layout);
    if (ok && w.size() == 10) {
        found.pending = true;
        LayoutPrint old_layout;
        std::uint64_t dev = 0, ino = 0;
        ok = layout_of(4, old_layout) && number(w[8], false, dev) && number(w[9], false, ino);
        if (ok && static_cast<std::uint64_t>(data.st_dev) == dev && static_cast<std::uint64_t>(data.st_ino) == ino)
            found.layout = old_layout;
    }
    if (!ok) return found;
    found.why.clear();
    found.state = LayoutFound::known;
    return found;
}

namespace {
std::string layout_words(const LayoutPrint& l) {
    return hex(l.shape) + " " + hex(l.names) + " " + std::to_string(l.size);
}
}  // namespace

std::string layout_line(const LayoutPrint& layout) { return std::string(head) + layout_words(layout); }

std::string pending_layout_line(const LayoutPrint& new_layout, const LayoutPrint& old_layout, const struct stat& data) {
    return layout_line(new_layout) + " from " + layout_words(old_layout) + " unless " +
           std::to_string(static_cast<std::uint64_t>(data.st_dev)) + " " +
           std::to_string(static_cast<std::uint64_t>(data.st_ino));
}

void write_layout_record(const std::string& record_name, const std::string& line) {
    AtomicOut out;
    open_atomic(out, record_name);
    // The newline is added here; read_layout_record refuses a line without it.
    out.write(line + "\n");
    out.commit();
}

}  // namespace t6

namespace t6 {

DataLayout data_layout(const DataDesign& dd) {
    DataLayout l;
    l.record_name = layout_record_name(dd.data_name);  // as the programs name it
    l.design = layout_fingerprint(dd.design, dd.layout);
    struct stat data;
    // With no data file to ask about, found keeps its default state, none, and usable() is then
    // true.
    if (!dd.data_exists || ::stat(dd.data_name.c_str(), &data) != 0) return l;
    l.found = read_layout_record(l.record_name, data);
    return l;
}

std::string layout_report(const DataLayout& l) {
    switch (l.found.state) {
        case LayoutFound::none: return {};
        case LayoutFound::known:
            if (l.found.layout == l.design) return "Layout: this design's, as " + l.record_name + " records";
            if (l.found.layout.same_shape(l.design))
                return "Layout: this design's, its fields named otherwise, as " + l.record_name +
                       " records: the programs take the records as they are";
            return "Layout: another layout of the design, not this one's, as " + l.record_name +
                   " records: ./conv carries the records over to this one";
        case LayoutFound::refused: return "Layout: not known: " + l.record_name + " is not used, " + l.found.why;
        case LayoutFound::unreadable:
            return "Layout: not known: " + l.record_name + " cannot be read (" + l.found.why + ")";
    }
    return {};
}

// A data file without a layout record passes, as usable() accepts none.
void require_design_layout(const DataDesign& dd, const std::string& doing) {
    const DataLayout l = data_layout(dd);
    if (l.usable()) return;
    std::string said;
    if (l.found.state == LayoutFound::known)
        said = dd.data_name + " holds records of another layout of the design (" + l.record_name +
               "): ./conv carries them over to this one";
    else if (l.found.state == LayoutFound::refused)
        said = l.record_name + ", the layout record of " + dd.data_name + ", is not used: " + l.found.why +
               " (remove it if you do not know it)";
    else
        said = l.record_name + ", the layout record of " + dd.data_name + ", cannot be read (" + l.found.why + ")";
    data_error(doing.empty() ? said : said + "; " + doing);
}

}  // namespace t6
