// A program started on the slave side of a pseudo-terminal (tests/console_pty.h)
// as the session leader of that terminal, with an environment of its own.
#pragma once
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/console_pty.h"

namespace t6::test {

// Time process `pid` has spent on a processor so far, in nanoseconds (the
// scheduler's own count, not the sampled user and system times); -1 when
// it is not there.
inline long long cpu_ns_of(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    long long ns = -1;
    if (!(in >> ns)) return -1;
    return ns;
}

struct PtyProgram {
    pid_t pid = -1;
    // Runs `program` in `dir`; `environment` is set on top of the current one
    // (TERM and LANG first, so that the caller's own settings do not count).
    PtyProgram(Pty& pty, const std::string& dir, const std::string& program,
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
            for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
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
