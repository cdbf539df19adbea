// A raw pseudo-terminal, for the tests that need the bytes a program writes:
// what it writes is collected from the master side by a reader thread; the
// program (PtyProgram) runs on the slave side as the session leader of that
// terminal, with an environment of its own.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace t6::test {

struct Pty {
    int master = -1;
    int slave = -1;
    std::string out;
    std::mutex lock;
    std::atomic<bool> stop{false};
    std::atomic<long> bytes_seen{0};
    std::thread reader;

    Pty(int cols, int rows, bool with_reader = true) {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(master);
        unlockpt(master);
        slave = ::open(ptsname(master), O_RDWR | O_NOCTTY);
        resize(cols, rows);
        if (with_reader) reader = std::thread([this] { read_loop(); });
    }
    ~Pty() {
        stop = true;
        if (reader.joinable()) reader.join();
        if (slave >= 0) ::close(slave);
        if (master >= 0) ::close(master);
    }
    void resize(int cols, int rows) {
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(cols);
        ws.ws_row = static_cast<unsigned short>(rows);
        ioctl(master, TIOCSWINSZ, &ws);
    }
    void send(std::string_view bytes) {
        [[maybe_unused]] ssize_t n = ::write(master, bytes.data(), bytes.size());
    }
    // Everything written since the last call, once the output has gone quiet.
    std::string take() {
        settle();
        std::lock_guard<std::mutex> g(lock);
        std::string s;
        s.swap(out);
        return s;
    }
    // Quiet means no new bytes for 30 ms and none waiting to be read: on a
    // busy machine the reader can be late for longer than that.
    void settle() {
        long before = -1;
        while (bytes_seen.load() != before || pending()) {
            before = bytes_seen.load();
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
    }
    bool pending() const {
        if (!reader.joinable()) return false;
        pollfd p{master, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
    }
    void read_loop() {
        char buf[4096];
        while (!stop) {
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) continue;
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            std::lock_guard<std::mutex> g(lock);
            out.append(buf, static_cast<std::size_t>(n));
            bytes_seen += n;
        }
    }
};

// Time process `pid` has spent on a processor so far, in nanoseconds (the
// scheduler's own count, not the sampled user and system times); -1 when
// it is not there.
inline long long cpu_ns_of(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    long long ns = -1;
    if (!(in >> ns)) return -1;
    return ns;
}

// Whether an SGR sequence of `text` (as a terminal gets them, or as tmux
// writes them) holds parameter p.
inline bool sgr_has(const std::string& text, const std::function<bool(int)>& p) {
    for (std::size_t at = text.find("\x1b["); at != std::string::npos; at = text.find("\x1b[", at + 1)) {
        const auto end = text.find_first_not_of("0123456789;:", at + 2);
        if (end == std::string::npos) break;
        if (text[end] != 'm') continue;  // another sequence
        std::string params = text.substr(at + 2, end - at - 2) + ";";
        for (std::size_t from = 0, semi; (semi = params.find(';', from)) != std::string::npos; from = semi + 1)
            if (semi > from && p(std::atoi(params.substr(from, semi - from).c_str()))) return true;
    }
    return false;
}

// The foreground colours of SGR sequences in `out` that are RGB values
// (38:2::r:g:b, as xterm-direct writes them), each as 0xRRGGBB.
inline std::vector<int> rgb_foregrounds(const std::string& out) {
    std::vector<int> colours;
    for (std::size_t at = out.find("38:2::"); at != std::string::npos; at = out.find("38:2::", at + 1)) {
        int r = -1, g = -1, b = -1;
        if (std::sscanf(out.c_str() + at, "38:2::%d:%d:%d", &r, &g, &b) == 3) colours.push_back(r << 16 | g << 8 | b);
    }
    return colours;
}

struct PtyProgram {
    pid_t pid = -1;
    // Runs `argv` in `dir` (the program found as the shell would);
    // `environment` is set on top of the current one (TERM and LANG first,
    // so that the caller's own settings do not count); an empty value takes
    // the name out.
    PtyProgram(Pty& pty, const std::string& dir, const std::vector<std::string>& argv,
               const std::vector<std::pair<std::string, std::string>>& environment = {}) {
        pid = fork();
        if (pid == 0) {
            setsid();
            ioctl(pty.slave, TIOCSCTTY, 0);
            for (int fd = 0; fd < 3; ++fd) dup2(pty.slave, fd);
            if (chdir(dir.c_str()) != 0) _exit(127);
            setenv("TERM", "xterm-256color", 1);
            setenv("LANG", "C.UTF-8", 1);
            unsetenv("LC_ALL");
            unsetenv("LC_CTYPE");
            unsetenv("NO_COLOR");
            for (const auto& [name, value] : environment) {
                if (value.empty())
                    unsetenv(name.c_str());
                else
                    setenv(name.c_str(), value.c_str(), 1);
            }
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execvp(args[0], args.data());
            _exit(127);
        }
    }
    ~PtyProgram() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    PtyProgram(const PtyProgram&) = delete;
    PtyProgram& operator=(const PtyProgram&) = delete;

    long long cpu_ns() const { return cpu_ns_of(pid); }
};

}  // namespace t6::test
