// What the benchmarks of the generated programs share: running a program
// (on a pseudo-terminal of its own, or plain), timing it, its peak memory
// and system calls, medians, and the C++ sort the sort program is measured
// against.
#pragma once
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/console_pty.h"
#include "tests/support_fixtures.h"

namespace t6::bench {

namespace fs = std::filesystem;

struct Child {
    int exit_code = -1;
    double seconds = 0;
};

inline double now_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline Child finish(pid_t pid, double start) {
    Child c;
    int status = 0;
    if (waitpid(pid, &status, 0) == pid) c.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    c.seconds = now_seconds() - start;
    return c;
}

// In a child: argv in `dir`, or exit code 127.
[[noreturn]] inline void exec_in(const fs::path& dir, const std::vector<std::string>& argv) {
    if (chdir(dir.c_str()) == 0) {
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
    }
    _exit(127);
}

// Runs argv in `dir` on a fresh 80x25 pseudo-terminal, draining its output.
inline Child run_in_pty(const fs::path& dir, const std::vector<std::string>& argv,
                        const std::vector<std::pair<std::string, std::string>>& environment = {}) {
    const double start = now_seconds();
    test::Pty pty(80, 25);
    std::vector<std::pair<std::string, std::string>> env = {{"TERM", "xterm"}};
    env.insert(env.end(), environment.begin(), environment.end());
    test::PtyProgram program(pty, dir.string(), argv, env);
    if (program.pid < 0) return {};
    const Child c = finish(program.pid, start);
    program.pid = -1;
    return c;
}

// Runs argv in `dir` without a terminal, its output to `out` (relative to
// dir; /dev/null when empty).
inline Child run_plain(const fs::path& dir, const std::vector<std::string>& argv, const std::string& out = "") {
    const double start = now_seconds();
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        const fs::path to = out.empty() ? fs::path("/dev/null") : dir / out;
        int o = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(o < 0 ? null : o, 1);
        exec_in(dir, argv);
    }
    if (pid < 0) return {};
    return finish(pid, start);
}

inline int sh(const std::string& command) { return std::system(command.c_str()); }

// The calls counted by strace -c: its total line reads
// "100.00 seconds usecs/call calls [errors] total".
inline long syscalls_of(const fs::path& summary) {
    std::ifstream in(summary);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> words;
        std::istringstream all(line);
        for (std::string w; all >> w;) words.push_back(w);
        if (words.size() >= 5 && words.back() == "total") return std::atol(words[3].c_str());
    }
    return 0;
}

// argv run under time(1), its maximum resident size going to `out`: the
// rusage of a child of this process would count the pages it shared with
// it before exec.
inline std::vector<std::string> peak_of(const std::vector<std::string>& argv, const fs::path& out) {
    std::vector<std::string> v = {"/usr/bin/time", "-f", "%M", "-o", out.string()};
    v.insert(v.end(), argv.begin(), argv.end());
    return v;
}

// argv run under strace -f -c, its summary going to `out`.
inline std::vector<std::string> traced(const std::vector<std::string>& argv, const fs::path& out) {
    std::vector<std::string> v = {"strace", "-f", "-c", "-o", out.string()};
    v.insert(v.end(), argv.begin(), argv.end());
    return v;
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// ---- the designs measured ----

// 35 fields: a two-letter key of few values, twelve String20, eleven
// String2 and eleven Integer: 332 bytes.
inline Design wide_design() {
    Design w = start_design();
    w.name = "wide";
    w.new_design = true;
    int at = 1;
    w.fields[at++].declaration = "k : String2;";
    for (int i = 1; i <= 12; ++i) w.fields[at++].declaration = "s" + std::to_string(i) + " : String20;";
    for (int i = 1; i <= 11; ++i) w.fields[at++].declaration = "t" + std::to_string(i) + " : String2;";
    for (int i = 1; i <= 11; ++i) w.fields[at++].declaration = "n" + std::to_string(i) + " : Integer;";
    w.next_field = static_cast<int16_t>(at);
    w.key_field = 1;
    return w;
}

// ---- the C++ sort that the sort program is measured against ----

// A Pascal short string at offset: the bytes up to the shorter length, then the length.
inline std::string_view pascal_string(const char* record, std::size_t offset) {
    return {record + offset + 1, static_cast<unsigned char>(record[offset])};
}

// Sorts the records themselves, as a plain C++ program would: a record of
// N bytes is a value, moved whole by std::stable_sort.
template <std::size_t N>
void sort_records(std::string& data, std::size_t offset) {
    struct Record {
        char bytes[N];
    };
    static_assert(sizeof(Record) == N);
    std::vector<Record> records(data.size() / N);
    std::memcpy(records.data(), data.data(), records.size() * N);
    std::stable_sort(records.begin(), records.end(), [offset](const Record& a, const Record& b) {
        return pascal_string(a.bytes, offset) < pascal_string(b.bytes, offset);
    });
    std::memcpy(data.data(), records.data(), records.size() * N);
}

// Any other size: the order of the records, then the records in that order.
inline void sort_by_order(std::string& data, std::size_t size, std::size_t offset) {
    const std::size_t n = data.size() / size;
    std::vector<uint32_t> order(n);
    for (uint32_t i = 0; i < n; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return pascal_string(&data[a * size], offset) < pascal_string(&data[b * size], offset);
    });
    std::string out(data.size(), '\0');
    for (std::size_t i = 0; i < n; ++i) std::memcpy(&out[i * size], &data[order[i] * size], size);
    data.swap(out);
}

// The C++ program the sort program is measured against: read FILE, sort the
// records of SIZE bytes stably by the short string at OFFSET, and put the
// result in FILE's place as the sort program does: a temporary file in the
// same folder, synced, renamed over FILE, the folder synced.
inline int sort_baseline_main(const char* file, std::size_t size, std::size_t offset) {
    std::FILE* in = std::fopen(file, "rb");
    if (!in) return 1;
    std::string data;
    char chunk[1 << 16];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) data.append(chunk, n);
    std::fclose(in);
    switch (size) {  // the record sizes of the designs measured here
    case 28: sort_records<28>(data, offset); break;
    case 332: sort_records<332>(data, offset); break;
    default: sort_by_order(data, size, offset); break;
    }
    const fs::path target = fs::absolute(file);
    const fs::path temp = target.string() + ".tmp";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return 1;
    bool ok = true;
    for (std::size_t at = 0; ok && at < data.size();) {
        const ssize_t n = write(fd, data.data() + at, data.size() - at);
        ok = n > 0;
        if (ok) at += static_cast<std::size_t>(n);
    }
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    ok = ok && std::rename(temp.c_str(), target.c_str()) == 0;
    int dir = open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ok = ok && dir >= 0 && fsync(dir) == 0;
    if (dir >= 0) close(dir);
    return ok ? 0 : 1;
}

}  // namespace t6::bench
