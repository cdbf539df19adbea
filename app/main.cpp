// tolvan6: the generator's entry point on the real terminal.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <new>

#include "app/command_line.h"
#include "app/main_flow.h"
#include "app/new_program.h"
#include "console/console.h"
#include "console/curses_terminal.h"
#include "design/run_end.h"
#include "exchange/exchange.h"

namespace {

// Memory ran out: said without an exception (whose own memory may not be
// there either), on the terminal given back.
void memory_ran_out() {
    static bool restoring = false;
    if (!restoring) {
        restoring = true;
        t6::restore_terminal();
    }
    static const char message[] = "tolvan6: memory ran out\n";
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, message, sizeof message - 1);
    _exit(t6::err::out_of_memory);
}

}  // namespace

int main(int argc, char** argv) {
    std::set_new_handler(memory_ran_out);
    // A file grown to the size limit (ulimit -f) is a failed write, said as
    // any other, not the end of the run with the terminal left raw.
    std::signal(SIGXFSZ, SIG_IGN);
    // The subcommands (new, export, import, check) first, then the options.
    if (const int code = t6::run_new_command(argc, argv); code >= 0) return code;
    if (const int code = t6::run_data_command(argc, argv); code >= 0) return code;
    if (const int code = t6::answer_command_line(argc, argv); code >= 0) return code;
    auto terminal = t6::open_curses_terminal();
    t6::attach_terminal(*terminal);
    t6::RunEnd end = t6::run_generator();
    t6::restore_terminal();
    if (!end.message.empty()) {
        std::fputs(end.message.c_str(), stdout);
        if (end.message.back() != '\n') std::fputc('\n', stdout);
    }
    std::fflush(stdout);
    return end.exit_code;
}
