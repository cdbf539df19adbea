// What tolvan6 says about itself on the command line. The subcommands (new,
// and export, import and check on the data file) have their own entries,
// which main tries first; they are listed here so that one usage covers
// the whole command.
#include "app/command_line.h"

#include <cstdio>
#include <string_view>

namespace t6 {
namespace {

// Kept apart from the description because it is printed on two paths: at the head of the help on
// standard output, and alone on standard error after a refused argument.
constexpr const char* synopsis = R"(Usage: tolvan6
       tolvan6 new NAME --from FILE.csv [--key FIELD] [--title TEXT] [--separator C] [--cut]
       tolvan6 export NAME [--csv FILE | --sqlite FILE] [--separator C] [--lenient]
       tolvan6 import NAME FILE.csv [--append | --replace] [--separator C]
       tolvan6 check NAME
       tolvan6 -h | --help | -V | --version
)";

// The line break right after the opening parenthesis belongs to the text: it is the blank line
// between the synopsis and this part when the help prints both.
constexpr const char* description = R"(
Without arguments tolvan6 opens its full screen (80x25 or larger), where you
name a program, define the fields of its record and place them on the screen;
it then writes a menu-driven data-entry program in Pascal. Build it with
compile NAME, then start it with ./NAME.

  new      makes the whole program NAME from a CSV table: the design, its
           screen, the programs, and NAME.DAT holding the table's rows
  export   writes the records of NAME.DAT as CSV (standard output by default)
           or into an SQLite file
  import   reads a CSV file into NAME.DAT
  check    tells whether NAME.DAT fits the design NAME.var

Files, all in the current folder (NAME is the program name):
  NAME.var             the design: keep it to change the program later
  NAME.pas, NAMEs.pas  the data-entry program and its sort program (written)
  conv.pas             carries NAME.DAT over to a changed design (on request)
  NAME.rcd, rcd.inc    the record declaration (written)
  NAME.DAT             the records, kept by the generated program

Environment:
  TERM          the terminal type; it must be able to place the cursor
  ESCDELAY      milliseconds a lone Esc waits for the rest of a key (default 25)
  LANG, LC_ALL  the locale; the screen is drawn in UTF-8 whatever it names

The manual: man tolvan6, man compile.
)";

}  // namespace

int answer_command_line(int argc, char** argv) {
    // Must come before argv[1] is read as text: with no arguments there is no string there to
    // view.
    if (argc < 2) return -1;
    std::string_view first = argv[1];
    // The short flags of the usual tools.
    if (first == "-h") first = "--help";
    // Only the view changes; argv[1] keeps the spelling the user typed, which the messages below
    // quote.
    if (first == "-V") first = "--version";
    // The exact count lets a help flag with something after it fall through to the refusal.
    if (argc == 2 && first == "--help") {
        std::fputs(synopsis, stdout);
        std::fputs(description, stdout);
        return 0;
    }
    if (argc == 2 && first == "--version") {
        std::printf("tolvan6 %s\n", tolvan6_version);
        return 0;
    }
    // These two get here only with more behind them: "tolvan6 -V x" has argc 3, so it prints
    // "tolvan6: -V takes nothing after it" and ends with 2.
    if (first == "--help" || first == "--version")
        std::fprintf(stderr, "tolvan6: %s takes nothing after it\n", argv[1]);
    else
        std::fprintf(stderr, "tolvan6: unknown argument: %s\n", argv[1]);
    // Standard output stays empty on a refusal, so a script reading it never takes the usage for
    // an answer.
    std::fputs(synopsis, stderr);
    std::fputs("Try tolvan6 --help for more.\n", stderr);
    return 2;
}

}  // namespace t6
