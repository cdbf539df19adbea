// A shell with job control in a tmux pane, and the pane's terminal opened
// beside it to read its modes: for the tests of Ctrl-Z, stops and fg.
#pragma once
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "tests/tmux_session.h"

namespace t6::test {

// bash, interactive (so with job control), its prompt "shell>".
inline TmuxRun job_control_shell() {
    return {.command = "env -u LANG -u LC_ALL -u LC_CTYPE PS1='shell> ' LANG=C.UTF-8 bash --norc --noprofile -i"};
}

// The pane's terminal, opened beside the shell to read its modes.
struct PaneTty {
    int fd = -1;
    explicit PaneTty(const TmuxSession& pane) {
        std::string name = pane.display("#{pane_tty}");
        while (!name.empty() && (name.back() == '\n' || name.back() == ' ')) name.pop_back();
        fd = ::open(name.c_str(), O_RDWR | O_NOCTTY);
    }
    ~PaneTty() {
        if (fd >= 0) ::close(fd);
    }
    PaneTty(const PaneTty&) = delete;
    PaneTty& operator=(const PaneTty&) = delete;
    termios modes() const {
        termios t{};
        tcgetattr(fd, &t);
        return t;
    }
    bool echoes() const { return (modes().c_lflag & (ECHO | ICANON)) != 0; }
};

inline bool same_modes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
           std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

}  // namespace t6::test
