// The design, the programs and the data file made at once from a CSV
// table: everything is read and checked first, and nothing is written
// when anything is refused; a design or data file already there is never
// replaced.
#include "app/new_program.h"

#include <unistd.h>

#include <cstring>
#include <exception>

#include "companions/companions.h"
#include "design/design_file.h"
#include "design/files.h"
#include "design/record_include.h"
#include "design/run_end.h"
#include "design/shown.h"
#include "design/workplace.h"
#include "exchange/data_file.h"
#include "exchange/layout_record.h"
#include "exchange/table_design.h"
#include "writer/writer.h"

namespace t6 {
namespace {

constexpr const char* new_usage =
    R"(Usage: tolvan6 new NAME --from FILE.csv [--key FIELD] [--title TEXT] [--separator C] [--cut]
Makes the program NAME from a CSV table (UTF-8, the first row the column
headings): the design NAME.var with a field per column, its screen laid
out, NAME.pas and NAMEs.pas, and NAME.DAT holding the rows in key order.
Each field's name is its heading made a valid name, its prompt the heading
as written, its type Integer, real or the shortest String that holds the
column's values. Run it in the folder of the program; a NAME.var or
NAME.DAT already there is never replaced. Then compile NAME.
  --from FILE.csv  the table
  --key FIELD      the key field, by heading or field name (default: the
                   first column)
  --title TEXT     the program's title (default: the file's name)
  --separator C    values are separated by C instead of a comma; numbers
                   may then have a decimal comma
  --cut            cut values longer than 80 characters to 80 instead of
                   refusing the table
  --help           show this text
Exit code: 0 made, 1 nothing made (the message says why), 2 wrong usage.
)";

struct Refusal {
    std::string message;
    int exit_code = 1;
};
[[noreturn]] void refuse(std::string message, int exit_code = 1) { throw Refusal{std::move(message), exit_code}; }

struct NewOptions {
    TableDesignOptions table;
    std::string csv;
};

// NAME and the options, in any order; "--opt=value" or "--opt value".
NewOptions parse_options(const std::vector<std::string>& args, bool& help) {
    NewOptions o;
    std::vector<std::string> operands;
    bool have_from = false, have_key = false, have_separator = false;
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            help = true;
            continue;
        }
        if (a.size() < 2 || a[0] != '-') {
            operands.push_back(a);
            continue;
        }
        const auto eq = a.find('=');
        const std::string option = a.substr(0, eq);
        if (option == "--cut") {
            if (eq != std::string::npos) refuse("--cut takes no value", 2);
            o.table.cut = true;
            continue;
        }
        bool* given = option == "--from"        ? &have_from
                      : option == "--key"       ? &have_key
                      : option == "--title"     ? &o.table.title_given
                      : option == "--separator" ? &have_separator
                                                : nullptr;
        if (!given) refuse("unknown option " + shown(option), 2);
        if (*given) refuse(option + " is given twice", 2);
        *given = true;
        std::string value;
        if (eq != std::string::npos) value = a.substr(eq + 1);
        else if (i + 1 < args.size()) value = args[++i];
        else refuse(option + " needs a value", 2);
        if (option == "--from") o.csv = value;
        if (option == "--key") o.table.key = value;
        if (option == "--title") o.table.title = value;
        if (option == "--separator") {
            const unsigned char c = value.size() == 1 ? static_cast<unsigned char>(value[0]) : 0;
            if (value.size() != 1 || c >= 128 || c == '"' || c == '\r' || c == '\n')
                refuse("--separator takes one ASCII character other than a quote or a line break", 2);
            o.table.separator = value[0];
        }
    }
    if (help) return o;
    if (operands.size() != 1) refuse(operands.empty() ? "NAME is missing" : "one NAME only", 2);
    if (!have_from) refuse("--from FILE.csv is needed", 2);
    if (o.csv.empty()) refuse("the file name is empty", 2);
    if (have_key && o.table.key.empty()) refuse("--key names no field", 2);
    o.table.name = operands[0];
    return o;
}

// The program name as the name box takes it: at most 7 characters, up to
// a "."; a name the generated program can have.
void check_program_name(const std::string& typed, std::string& name) {
    name = typed.substr(0, typed.find('.'));
    if (name.empty()) refuse("NAME is empty", 2);
    if (name.find_first_of("/\\") != std::string::npos)
        refuse("NAME is a program name, not a path: run the command in the program's folder", 2);
    if (name.size() > 7) refuse("NAME " + shown(name) + " is longer than 7 characters", 2);
    if (!check_identifier(start_design(), name, NameUse::program))
        refuse("NAME " + shown(name) + " cannot be a program's name (a Pascal word, a name of the "
               "generated program, or not a name of letters, digits and _)", 2);
}

// Another run on this design, a folder that takes no files, a design or
// data file already there, a program file that cannot be replaced.
void check_workplace(DesignLock& lock, const std::string& name) {
    int error = 0;
    const LockState state = lock_design(lock, name, error);
    if (state == LockState::held_elsewhere) refuse("the design " + name + " is in use by another tolvan6 run in this folder");
    if (state == LockState::failed)
        refuse("the design " + name + " cannot be locked (" + lock_file_name(name) + "): " + std::strerror(error));
    if (const std::string problem = folder_write_problem(); !problem.empty())
        refuse("no files can be written in this folder: " + problem);
    const std::string program = upper_copy(name);
    for (const std::string& kept : {name + ".var", program + ".DAT"})
        if (const std::string there = find_file(kept); !there.empty())
            refuse(shown(there) + " is there already, and a program made from a table never replaces it: choose "
                   "another NAME, or change the design with tolvan6 and add the rows with tolvan6 import");
    for (const std::string& written : {name + ".rcd", std::string("rcd.inc"), program + ".pas", program + "s.pas"})
        if (const std::string problem = replace_problem(written); !problem.empty())
            refuse(shown(find_file(written)) + " cannot be replaced: " + problem);
}

// NAME.DAT first, as a new file that replaces nothing, then the files in
// the order of an interactive run's writers, NAME.var last: until the
// design is there, the table can be tried again, and the data file written
// here goes again when a later file cannot be written.
struct WriteFailure {
    std::string message;
    int exit_code = 1;
};

void write_all_files(Design& d, const std::string& records) {
    const std::string data_name = upper_copy(d.name) + ".DAT";
    AtomicOut data;
    open_atomic(data, data_name);
    data.write(records);
    data.commit([&] { refuse(data_name + " was made meanwhile by another program; it was left as it is"); });
    // NAME.LAY says which layout the records are in, as the programs write
    // it for a data file they make: after a change of the design the new
    // programs then refuse the old records and name ./conv.
    const std::string layout_name = layout_record_name(data_name);
    try {
        RecordLayout layout;
        std::string why;
        if (!record_layout(d, layout, why)) refuse(why);
        write_layout_record(layout_name, layout_line(layout_fingerprint(d, layout)));
        write_program_record_include(d);
        write_rcd_inc(d);
        assign_limited(d.name, upper_copy(d.name), name_max);
        d.program_written = true;
        write_program_file(d, d.key_field);
        write_sort_program(d);
        save_design_file(d, d.name);
    } catch (...) {
        ::unlink(data_name.c_str());
        ::unlink(layout_name.c_str());
        throw;
    }
}

// A failure once the writing has begun: the files of the programs written
// so far stay (every run writes them again), the design and data file are
// not there.
void write_files(Design& d, const std::string& records) {
    const std::string program = upper_copy(d.name);
    const std::string after = "\n" + program + ".var and " + program + ".DAT were not made.";
    try {
        write_all_files(d, records);
    } catch (const DataError& e) {
        throw WriteFailure{e.message + after, e.exit_code};
    } catch (const RunEnd& e) {
        throw WriteFailure{e.message + after, e.exit_code ? e.exit_code : 1};
    }
}

void report(const Design& d, const CsvTable& t, std::size_t records, std::FILE* out) {
    std::fprintf(out, "%s.var made from %s: %d field%s, key %s; %zu record%s in %s.DAT\n", d.name.c_str(),
                 t.file.c_str(), d.field_count(), d.field_count() == 1 ? "" : "s",
                 std::string(d.fields[d.key_field].declaration.name()).c_str(), records, records == 1 ? "" : "s",
                 d.name.c_str());
    for (int i = 1; i <= d.field_count(); ++i)
        std::fprintf(out, "  %3d %-34s %s\n", i, d.fields[i].declaration.text().c_str(),
                     shown(t.heading[static_cast<std::size_t>(i - 1)]).c_str());
    std::fprintf(out, "Type COMPILE %s to compile.\n", d.name.c_str());
}

int make_program(const std::vector<std::string>& args, std::FILE* out) {
    bool help = false;
    NewOptions o = parse_options(args, help);
    if (help) return std::fputs(new_usage, out), 0;
    std::string name;
    check_program_name(o.table.name, name);
    o.table.name = name;
    DesignLock lock;
    check_workplace(lock, name);
    CsvTable table = read_csv_table(o.csv, o.table.separator);
    Design d = design_from_table(table, o.table);
    const std::string records = records_from_table(d, table, o.table.separator);
    write_files(d, records);
    report(d, table, table.rows.size(), out);
    return 0;
}

}  // namespace

int run_new_command(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    if (args.size() < 2 || args[1] != "new") return -1;
    int code = 0;
    try {
        code = make_program(args, out);
    } catch (const Refusal& e) {
        std::fprintf(err, "tolvan6 new: %s\n", e.message.c_str());
        if (e.exit_code == 2) std::fputs(new_usage, err);
        else std::fputs("Nothing was written.\n", err);
        code = e.exit_code;
    } catch (const DataError& e) {
        std::fprintf(err, "tolvan6 new: %s\nNothing was written.\n", e.message.c_str());
        code = e.exit_code;
    } catch (const WriteFailure& e) {
        std::fprintf(err, "tolvan6 new: %s\n", e.message.c_str());
        code = e.exit_code;
    } catch (const RunEnd& e) {
        std::fprintf(err, "tolvan6 new: %s\nNothing was written.\n", e.message.c_str());
        code = e.exit_code ? e.exit_code : 1;
    } catch (const std::exception& e) {
        std::fprintf(err, "tolvan6 new: %s\n", e.what());
        code = 1;
    }
    if (std::fflush(out) != 0 && code == 0) {
        std::fprintf(err, "tolvan6 new: cannot write the output: %s\n", std::strerror(errno));
        code = 1;
    }
    return code;
}

int run_new_command(int argc, char** argv) {
    return run_new_command(std::vector<std::string>(argv, argv + argc), stdout, stderr);
}

}  // namespace t6
