// The bash completion of tolvan6 and compile, sourced into a plain bash (no
// bash-completion package) and asked as bash asks it: COMP_WORDS and
// COMP_CWORD set, the function registered for the command called.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/command_output.h"
#include "tests/test_support.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;

const std::string completion_script = std::string(T6_SOURCE_DIR) + "/scripts/completion.bash";

// The completions of the last word of `line` (words split at blanks; a line
// ending in a blank asks for a new word), sorted, one a line.
std::string complete(const std::string& line) {
    const std::string script =
        "source " + test::shell_quoted(completion_script) +
        " || exit 9\n"
        "read -ra COMP_WORDS <<<\"$1\"\n"
        "[[ $1 == *' ' || ${#COMP_WORDS[@]} -eq 0 ]] && COMP_WORDS+=('')\n"
        "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
        "registered=$(complete -p \"${COMP_WORDS[0]}\") || exit 8\n"
        "function=${registered#*-F }; function=${function%% *}\n"
        "\"$function\" \"${COMP_WORDS[0]}\" \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD-1]}\"\n"
        "((${#COMPREPLY[@]})) && printf '%s\\n' \"${COMPREPLY[@]}\" | sort\n";
    return test::command_output("bash -c " + test::shell_quoted(script) + " completion " +
                                test::shell_quoted(line) + " 2>&1");
}

struct CompletionCase {
    const char* line;
    const char* completions;  // sorted, one a line
};

TEST(Completion, CompletesSubcommandsOptionsDesignsAndPrograms) {
    test::ScratchDir dir;
    // Two designs written (their programs beside them), one not yet, and
    // the files an export or import names.
    for (const char* file : {"STOCK.var", "STOCK.pas", "STOCKs.pas", "conv.pas", "Items.var", "ITEMS.pas",
                             "ITEMSs.pas", "draft.VAR", "rows.csv", "notes.txt", ".STOCK.var.lock"})
        std::ofstream(file) << "";
    fs::create_directory("old");
    const CompletionCase cases[] = {
        {"tolvan6 ", "--help\n--version\n-V\n-h\ncheck\nexport\nimport\nnew\n"},
        {"tolvan6 ex", "export\n"},
        {"tolvan6 --", "--help\n--version\n"},
        {"tolvan6 export ", "Items\nSTOCK\ndraft\n"},
        {"tolvan6 check s", "STOCK\n"},  // any case
        {"tolvan6 export --lenient i", "Items\n"},
        {"tolvan6 export STOCK ", ""},
        {"tolvan6 export STOCK --", "--csv\n--help\n--lenient\n--separator\n--sqlite\n"},
        {"tolvan6 export STOCK --csv r", "rows.csv\n"},
        {"tolvan6 export --sqlite n ", "Items\nSTOCK\ndraft\n"},  // the option's value is no NAME
        {"tolvan6 export STOCK --separator ", ""},
        {"tolvan6 import STOCK ", "old\nrows.csv\n"},
        {"tolvan6 import --separator ; STOCK ", "old\nrows.csv\n"},
        {"tolvan6 import STOCK rows.csv --", "--append\n--help\n--replace\n--separator\n"},
        {"tolvan6 check STOCK --", "--help\n"},
        {"tolvan6 new ", ""},  // a new program's name is no design's
        {"tolvan6 new STOCK --", "--cut\n--from\n--help\n--key\n--separator\n--title\n"},
        {"tolvan6 new STOCK --from ", "old\nrows.csv\n"},
        {"tolvan6 new --from rows.csv --key ", ""},
        {"tolvan6 new --title T ", ""},
        {"tolvan6 frobnicate ", ""},
        // compile: the programs, not their sort and conversion programs.
        {"compile ", "ITEMS\nSTOCK\n"},
        {"COMPILE it", "ITEMS\n"},
        {"compile -", "--help\n--version\n-V\n-h\n"},
        {"compile STOCK ", ""},
    };
    for (const CompletionCase& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(complete(c.line), c.completions);
    }
}

TEST(Completion, AProgramWhoseNameEndsInSIsNoSortProgram) {
    test::ScratchDir dir;
    // BOSS with its sort program BOSSs; a program CAPS whose design is
    // elsewhere, beside CAP.pas (written by hand) with a design of its own.
    for (const char* file : {"BOSS.var", "BOSS.pas", "BOSSs.pas", "CAP.pas", "CAP.var", "CAPS.pas", "CAPS.var"})
        std::ofstream(file) << "";
    EXPECT_EQ(complete("compile "), "BOSS\nCAP\nCAPS\n");
}

TEST(Completion, AnEmptyFolderOffersNoNames) {
    test::ScratchDir dir;
    EXPECT_EQ(complete("tolvan6 export "), "");
    EXPECT_EQ(complete("compile "), "");
}

}  // namespace
}  // namespace t6
