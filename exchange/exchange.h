// tolvan6 export, import and check: NAME.DAT to CSV or SQLite, CSV into
// NAME.DAT, and whether NAME.DAT fits its design. None touches the terminal.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace t6 {

// The exit code of `tolvan6 export|import|check ...`, or -1 when argv[1]
// is none of these (the main program then goes on as before).
int run_data_command(int argc, char** argv);
int run_data_command(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

// One line per subcommand, for the program's own usage text.
extern const char* const data_commands_summary;

struct ExportOptions {
    std::string name;
    bool sqlite = false;
    std::string file;        // "" for standard output (CSV only)
    char separator = ',';
    bool lenient = false;
};

struct ImportOptions {
    std::string name;
    std::string csv;
    // automatic: into a missing or empty NAME.DAT only (records there: exit 2)
    enum Mode { automatic, append, replace } mode = automatic;
    char separator = ',';
};

// Each returns the exit code and reports on the streams; a DataError
// (data_file.h) ends them with its message.
int export_csv(const ExportOptions& o, std::FILE* out, std::FILE* err);
int export_sqlite(const ExportOptions& o, std::FILE* out, std::FILE* err);
int import_csv(const ImportOptions& o, std::FILE* out, std::FILE* err);
int check_data(const std::string& name, std::FILE* out);

}  // namespace t6
