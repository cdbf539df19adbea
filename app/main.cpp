// tolvan6: the generator's entry point on the real terminal.
#include <cstdio>

#include "app/command_line.h"
#include "app/main_flow.h"
#include "console/console.h"
#include "console/curses_terminal.h"
#include "exchange/exchange.h"

int main(int argc, char** argv) {
    // The data subcommands (export, import, check) first, then the options.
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
