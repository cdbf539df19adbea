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

constexpr std::uint64_t fnv_basis = 0xCBF29CE484222325ull, fnv_prime = 0x100000001B3ull;
constexpr std::string_view head = "tolvan6 layout ";

void hash_text(std::uint64_t& h, std::string_view s) {
    for (const unsigned char c : s) h = (h ^ c) * fnv_prime;
}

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
    if ((st.st_mode & S_IWGRP) && !data_other && (!data_group || st.st_gid != data.st_gid))
        return "its group can write it";
    if (st.st_uid != 0 && st.st_uid != geteuid() && st.st_uid != data.st_uid && !data_other &&
        !(data_group && st.st_gid == data.st_gid))
        return "it belongs to " + user_name(st.st_uid);
    return {};
}

bool number(std::string_view s, bool hex, std::uint64_t& v) {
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

std::uint64_t layout_fingerprint(const Design& d, const RecordLayout& layout) {
    std::uint64_t h = fnv_basis;
    for (std::size_t i = 0; i < layout.fields.size(); ++i) {
        const FieldLayout& f = layout.fields[i];
        const std::string& text = d.fields[static_cast<int>(i) + 1].declaration.text();
        const auto colon = text.find(':');
        const std::string type = colon == std::string::npos ? std::string() : trimmed(std::string_view(text).substr(colon + 1));
        hash_text(h, upper(f.name) + ":" + upper(type) + "@" + std::to_string(f.offset) + "+" + std::to_string(f.size) + ";");
    }
    hash_text(h, "=" + std::to_string(layout.size));
    return h;
}

std::string layout_record_name(const std::string& data_name) {
    std::string n = data_name;
    if (n.size() > 4 && same_ignoring_case(std::string_view(n).substr(n.size() - 4), ".DAT")) n.resize(n.size() - 4);
    return n + ".LAY";
}

LayoutFound read_layout_record(const std::string& record_name, const struct stat& data) {
    LayoutFound found;
    found.state = LayoutFound::refused;
    const int fd = ::open(record_name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        int e = errno;
        struct stat st;
        if (e != ELOOP && lstat(record_name.c_str(), &st) != 0 && errno == ENOENT) e = ENOENT;
        if (e == ENOENT) found.state = LayoutFound::none;
        else if (e == ELOOP) found.why = "it is a link";
        else if (e == EACCES || e == EPERM) found.why = "you may not read it";
        else found = {LayoutFound::unreadable, 0, 0, false, error_text(e)};
        return found;
    }
    struct stat st;
    char buf[256];
    ssize_t n = -1;
    if (fstat(fd, &st) == 0) found.why = distrust(st, data);
    if (found.why.empty()) {
        n = ::read(fd, buf, sizeof buf);
        if (n < 0) found = {LayoutFound::unreadable, 0, 0, false, error_text(errno)};
    }
    ::close(fd);
    if (!found.why.empty()) return found;
    found.why = "it is not a layout record";
    if (n <= static_cast<ssize_t>(head.size()) || n >= static_cast<ssize_t>(sizeof buf) || buf[n - 1] != '\n') return found;
    const std::string_view line(buf, static_cast<std::size_t>(n - 1));
    if (line.substr(0, head.size()) != head) return found;
    const std::vector<std::string_view> w = words(line.substr(head.size()));
    std::uint64_t size = 0;
    bool ok = (w.size() == 2 || (w.size() == 8 && w[2] == "from" && w[5] == "unless")) &&
              number(w[0], true, found.fingerprint) && number(w[1], false, size);
    found.record_size = static_cast<long long>(size);
    if (ok && w.size() == 8) {
        found.pending = true;
        std::uint64_t old_fp = 0, old_size = 0, dev = 0, ino = 0;
        ok = number(w[3], true, old_fp) && number(w[4], false, old_size) && number(w[6], false, dev) &&
             number(w[7], false, ino);
        if (ok && static_cast<std::uint64_t>(data.st_dev) == dev && static_cast<std::uint64_t>(data.st_ino) == ino) {
            found.fingerprint = old_fp;
            found.record_size = static_cast<long long>(old_size);
        }
    }
    if (!ok) return found;
    found.why.clear();
    found.state = LayoutFound::known;
    return found;
}

std::string layout_line(std::uint64_t fingerprint, long long record_size) {
    return std::string(head) + hex(fingerprint) + " " + std::to_string(record_size);
}

std::string pending_layout_line(std::uint64_t new_fp, long long new_size, std::uint64_t old_fp, long long old_size,
                                const struct stat& data) {
    return layout_line(new_fp, new_size) + " from " + hex(old_fp) + " " + std::to_string(old_size) + " unless " +
           std::to_string(static_cast<std::uint64_t>(data.st_dev)) + " " +
           std::to_string(static_cast<std::uint64_t>(data.st_ino));
}

void write_layout_record(const std::string& record_name, const std::string& line) {
    AtomicOut out;
    open_atomic(out, record_name);
    out.write(line + "\n");
    out.commit();
}

}  // namespace t6

namespace t6 {

DataLayout data_layout(const DataDesign& dd) {
    DataLayout l;
    l.record_name = layout_record_name(dd.data_name);  // as the programs name it
    l.design_fp = layout_fingerprint(dd.design, dd.layout);
    struct stat data;
    if (!dd.data_exists || ::stat(dd.data_name.c_str(), &data) != 0) return l;
    l.found = read_layout_record(l.record_name, data);
    return l;
}

std::string layout_report(const DataLayout& l) {
    switch (l.found.state) {
        case LayoutFound::none: return {};
        case LayoutFound::known:
            if (l.found.fingerprint == l.design_fp) return "Layout: this design's, as " + l.record_name + " records";
            return "Layout: another layout of the design, not this one's, as " + l.record_name +
                   " records: ./conv carries the records over to this one";
        case LayoutFound::refused: return "Layout: not known: " + l.record_name + " is not used, " + l.found.why;
        case LayoutFound::unreadable:
            return "Layout: not known: " + l.record_name + " cannot be read (" + l.found.why + ")";
    }
    return {};
}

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
