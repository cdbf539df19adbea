// The data subcommands' command line: options before or after the
// operands, each subcommand's --help, usage errors with exit code 2.
#include <cstring>
#include <exception>
#include <optional>

#include "design/run_end.h"
#include "design/shown.h"
#include "exchange/data_file.h"
#include "exchange/exchange.h"

namespace t6 {

// Turns the command line into a call of export, import or check, and the outcome into an exit
// code. run_data_command picks the subcommand and hands it the streams and its usage text in a
// Streams. The subcommand runs parse with its own option rules, checks the operands, and only then
// calls the function that does the work. Wrong usage found on the way returns 2 before any data is
// touched; errors thrown by the work are caught in run_data_command and printed there.
const char* const data_commands_summary =
    R"(  tolvan6 export NAME [--csv FILE | --sqlite FILE]    NAME.DAT as CSV or into SQLite
  tolvan6 import NAME FILE.csv [--append | --replace]  CSV rows into NAME.DAT
  tolvan6 check NAME                                  whether NAME.DAT fits its design
)";

namespace {

// Printed on standard output for --help, and on the error stream after a usage error. The options
// listed must agree with the rules export_command passes to parse.
constexpr const char* export_usage =
    R"(Usage: tolvan6 export NAME [--csv FILE | --sqlite FILE] [--separator C] [--lenient]
Writes the records of NAME.DAT, as the design NAME.var lays them out: as CSV
(a header row of the field names, then a row per record, UTF-8) on standard
output or into FILE, or as the table NAME of the SQLite database FILE with
the record number as rowid. Run it in the folder of the design.
Control characters (bytes 1 to 31 and 127, which the program shows as PC
symbols) are written as themselves, inside quotes; a one-field design's
empty value as "". FILE may not be NAME.DAT, NAME.var or another file of the
design (its sources, programs, settings, backup, locks). Export runs beside
the data-entry programs (it reads the whole records of that moment; an add
being written is waited for) and refuses only while the sort or conversion
program or an import rewrites NAME.DAT.
  --csv FILE       write the CSV into FILE
  --sqlite FILE    write the table into FILE (made when new; a table NAME
                   already there is replaced)
  --separator C    separate the values by C instead of a comma; with ';'
                   reals have a decimal comma (2,5), as spreadsheets that
                   use one write them
  --lenient        leave out records that do not fit the design, and say
                   how many, instead of stopping at the first
  --help           show this text
Exit code: 0 written, 1 not (the message says why), 2 wrong usage or no
design NAME.var here.
)";

constexpr const char* import_usage =
    R"(Usage: tolvan6 import NAME FILE.csv [--append | --replace] [--separator C]
Reads the rows of FILE.csv (UTF-8) into NAME.DAT as records of the design
NAME.var. The first row names the columns: field names in any letter case
and any order; a field without a column is left empty or 0. Every value is
checked before NAME.DAT is changed. Run it in the folder of the design.
Control characters in a quoted value (line breaks, tabs: bytes 1 to 31 and
127) are stored as themselves, and so are the PC symbols for them; "" alone
on a line is a row with one empty value, an empty line no row. Into a
NAME.DAT that holds records, --append or --replace is needed. Import reads
CSV only: for the SQLite file of export --sqlite, first
  sqlite3 -header -csv FILE 'SELECT * FROM NAME' > NAME.csv
  --append         add the records after those of NAME.DAT
  --replace        make NAME.DAT of the imported records alone
  --separator C    values are separated by C instead of a comma; numbers
                   may then have a decimal comma
  --help           show this text
Exit code: 0 imported, 1 nothing imported (the message says why), 2 wrong
usage, no design NAME.var here, or NAME.DAT holds records and neither
--append nor --replace is given.
When the records are then out of key order, import says so: the program's
find needs them sorted, so run the sort program.
)";

constexpr const char* check_usage =
    R"(Usage: tolvan6 check NAME
Tells whether NAME.DAT fits the design NAME.var: the record size, the number
of records, bytes left over after the last whole record, String fields whose
length byte is too large, records out of key order (the sort program
puts those in order), and which record layout the layout record NAME.LAY
gives (the programs of a changed design refuse an old one; ./conv carries it
over). Run it in the folder of the design.
  --help           show this text
Exit code: 0 the file fits the design, 1 it does not (or cannot be read),
2 wrong usage or no design NAME.var here.
)";

// One option a subcommand accepts. takes_value decides whether parse looks for a value or refuses
// one.
struct OptionRule {
    const char* name;
    bool takes_value;
};

// The result of parse. When error is not empty, parsing stopped there and the other members hold
// only what came before it, so callers test error before they use operands.
struct Parsed {
    std::vector<std::string> operands;
    std::vector<std::pair<std::string, std::string>> options;  // in order given
    bool help = false;
    std::string error;

    // Null means the option was not given; a pointer to an empty string means it was given as a
    // flag or with an empty value, as in --csv=. The pointer leads into options, so it holds only
    // while this Parsed lives unchanged.
    const std::string* value(const char* name) const {
        const std::string* v = nullptr;
        for (const auto& [n, val] : options)
            if (n == name) v = &val;
        return v;
    }
    bool has(const char* name) const { return value(name) != nullptr; }
};

// Sorts the arguments into operands and options and stops at the first error. The count starts at
// 2, after the program name and the subcommand.
Parsed parse(const std::vector<std::string>& args, std::initializer_list<OptionRule> rules) {
    Parsed p;
    bool options_end = false;
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A lone "-" and an empty argument are operands, and after "--" so is everything else,
        // which lets a file name begin with a dash.
        if (options_end || a.size() < 2 || a[0] != '-') {
            p.operands.push_back(a);
            continue;
        }
        if (a == "--") {
            options_end = true;
            continue;
        }
        if (a == "--help" || a == "-h") {
            // Parsing goes on, and the subcommands show the help only when no error was found:
            // --help followed by an unknown option is still a usage error.
            p.help = true;
            continue;
        }
        // Only the first "=" divides: --csv=a=b.csv gives the name --csv and the value a=b.csv.
        // Without one, find returns npos and substr takes the whole argument as the name.
        const auto eq = a.find('=');
        const std::string name = a.substr(0, eq);
        const OptionRule* rule = nullptr;
        for (const OptionRule& s : rules)
            if (name == s.name) rule = &s;
        if (!rule) {
            p.error = "unknown option " + shown(name);
            return p;
        }
        std::string value;
        // The value stands after "=" or is the next argument, whatever that begins with, so
        // "--separator -" gives a dash. The ++i keeps the loop from reading the value again as an
        // operand.
        if (rule->takes_value) {
            if (eq != std::string::npos) value = a.substr(eq + 1);
            else if (i + 1 < args.size()) value = args[++i];
            else {
                p.error = shown(name) + " needs a value";
                return p;
            }
        } else if (eq != std::string::npos) {
            p.error = shown(name) + " takes no value";
            return p;
        }
        // Refusing repeats keeps one entry for each name, so value() has no choice to make between
        // two.
        if (p.has(rule->name)) {
            p.error = shown(name) + " is given twice";
            return p;
        }
        // A flag is stored with an empty value; its presence alone is what has() reports.
        p.options.emplace_back(rule->name, value);
    }
    return p;
}

// The separator, or an error text.
std::optional<char> separator_of(const Parsed& p, std::string& error) {
    // size() counts bytes, so a character outside ASCII fails already by its length in UTF-8. The
    // cast matters where char is signed: a byte of 128 or more would be negative there and pass
    // the comparison. Quote and line breaks are refused because CSV uses them itself.
    const std::string* s = p.value("--separator");
    if (!s) return ',';
    if (s->size() != 1 || static_cast<unsigned char>((*s)[0]) >= 128 || (*s)[0] == '"' || (*s)[0] == '\r' ||
        (*s)[0] == '\n') {
        error = "--separator takes one ASCII character other than a quote or a line break";
        return std::nullopt;
    }
    return (*s)[0];
}

// Returns the problem as text, or an empty string when the name will do. An empty argument reaches
// this point because parse takes it as an operand.
std::string name_problem(const std::string& name) {
    if (name.empty()) return "NAME is empty";
    if (name.find('/') != std::string::npos) return "NAME is a program name, not a path: run the command in the design's folder";
    return {};
}

// What the subcommands need for their messages. command is a reference to the caller's string, so
// a Streams must not outlive the argument list.
struct Streams {
    std::FILE* out;
    std::FILE* err;
    const std::string& command;
    const char* usage;

    // Prints the problem and the whole usage text, and returns the exit code, so that a caller can
    // report and leave in one statement.
    int usage_error(const std::string& problem) const {
        std::fprintf(err, "tolvan6 %s: %s\n%s", command.c_str(), problem.c_str(), usage);
        return 2;
    }
};

// Checks the command line for export and hands the options to the CSV or the SQLite writer.
int export_command(const std::vector<std::string>& args, const Streams& s) {
    const Parsed p = parse(args, {{"--csv", true}, {"--sqlite", true}, {"--separator", true}, {"--lenient", false}});
    // Help comes before the operand checks, so "export --help" works without a NAME. The comma
    // drops the result of fputs and returns 0.
    if (p.help && p.error.empty()) return std::fputs(export_usage, s.out), 0;
    if (!p.error.empty()) return s.usage_error(p.error);
    if (p.operands.size() != 1) return s.usage_error(p.operands.empty() ? "NAME is missing" : "one NAME only");
    if (std::string e = name_problem(p.operands[0]); !e.empty()) return s.usage_error(e);
    if (p.has("--csv") && p.has("--sqlite")) return s.usage_error("--csv or --sqlite, not both");
    ExportOptions o;
    o.name = p.operands[0];
    o.sqlite = p.has("--sqlite");
    if (const std::string* f = p.value(o.sqlite ? "--sqlite" : "--csv")) o.file = *f;
    // With neither option the output goes to standard output. An option given with an empty name
    // is refused here, as it would otherwise leave the same empty file name as no option.
    if (p.has("--csv") || p.has("--sqlite"))
        if (o.file.empty()) return s.usage_error("the file name is empty");
    // Asks whether the option was given, not what separator results: separator_of yields a comma
    // even when there is none.
    if (o.sqlite && p.has("--separator")) return s.usage_error("--separator is for CSV only");
    std::string error;
    const auto sep = separator_of(p, error);
    if (!sep) return s.usage_error(error);
    o.separator = *sep;
    o.lenient = p.has("--lenient");
    return o.sqlite ? export_sqlite(o, s.out, s.err) : export_csv(o, s.out, s.err);
}

// Follows the same order as export_command, with two operands: the design's name and the CSV file.
int import_command(const std::vector<std::string>& args, const Streams& s) {
    const Parsed p = parse(args, {{"--append", false}, {"--replace", false}, {"--separator", true}});
    if (p.help && p.error.empty()) return std::fputs(import_usage, s.out), 0;
    if (!p.error.empty()) return s.usage_error(p.error);
    if (p.operands.size() != 2)
        return s.usage_error(p.operands.size() < 2 ? "NAME and FILE.csv are needed" : "too many operands");
    if (std::string e = name_problem(p.operands[0]); !e.empty()) return s.usage_error(e);
    if (p.operands[1].empty()) return s.usage_error("the file name is empty");
    if (p.has("--append") && p.has("--replace")) return s.usage_error("--append or --replace, not both");
    ImportOptions o;
    o.name = p.operands[0];
    o.csv = p.operands[1];
    // With neither option the mode keeps the default of ImportOptions. Both together were refused
    // above, so the order of these two lines does not matter.
    if (p.has("--append")) o.mode = ImportOptions::append;
    if (p.has("--replace")) o.mode = ImportOptions::replace;
    std::string error;
    const auto sep = separator_of(p, error);
    if (!sep) return s.usage_error(error);
    o.separator = *sep;
    return import_csv(o, s.out, s.err);
}

int check_command(const std::vector<std::string>& args, const Streams& s) {
    // With no rules, any option other than --help or -h is reported as unknown.
    const Parsed p = parse(args, {});
    if (p.help && p.error.empty()) return std::fputs(check_usage, s.out), 0;
    if (!p.error.empty()) return s.usage_error(p.error);
    if (p.operands.size() != 1) return s.usage_error(p.operands.empty() ? "NAME is missing" : "one NAME only");
    if (std::string e = name_problem(p.operands[0]); !e.empty()) return s.usage_error(e);
    // Returns 0 when the file fits the design and 1 when it does not; a missing data file is
    // reported through data_error instead.
    return check_data(p.operands[0], s.out);
}

}  // namespace

// Returns -1, with nothing printed, when there is no subcommand or it is none of the three, so the
// caller can tell this from an exit code.
int run_data_command(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    if (args.size() < 2) return -1;
    const std::string& command = args[1];
    // The function and its usage text are chosen together, so a usage error shows the text of the
    // subcommand that was run.
    int (*run)(const std::vector<std::string>&, const Streams&) = nullptr;
    const char* usage = nullptr;
    if (command == "export") run = export_command, usage = export_usage;
    else if (command == "import") run = import_command, usage = import_usage;
    else if (command == "check") run = check_command, usage = check_usage;
    else return -1;
    const Streams s{out, err, command, usage};
    int code;
    try {
        code = run(args, s);
    } catch (const DataError& e) {
        std::fprintf(err, "tolvan6 %s: %s\n", command.c_str(), e.message.c_str());
        // A DataError brings its own exit code; the other two kinds of exception end in 1. The
        // handler for std::exception stands last so that it cannot take what the specific ones are
        // meant for.
        code = e.exit_code;
    } catch (const RunEnd& e) {
        std::fprintf(err, "tolvan6 %s: %s\n", command.c_str(), e.message.c_str());
        code = 1;
    } catch (const std::exception& e) {
        std::fprintf(err, "tolvan6 %s: %s\n", command.c_str(), e.what());
        code = 1;
    }
    // Output is buffered, so a full disk may show only at this flush. Success then becomes 1,
    // while a code that already tells of a failure is kept and no second message is printed.
    if (std::fflush(out) != 0 && code == 0) {
        std::fprintf(err, "tolvan6 %s: cannot write the output: %s\n", command.c_str(), std::strerror(errno));
        code = 1;
    }
    return code;
}

// Copies the arguments into strings and uses the process's own streams; the overload above takes
// any streams.
int run_data_command(int argc, char** argv) {
    return run_data_command(std::vector<std::string>(argv, argv + argc), stdout, stderr);
}

}  // namespace t6
