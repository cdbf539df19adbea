// All file access of the generator. Names meet without regard to letter
// case; every operation is checked and a failure ends the run with the
// runtime error report.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

#include "design/file_replace.h"

namespace t6 {

// The directory entry whose name equals `name` ignoring case (the exact
// spelling first); empty when there is none.
std::string find_file(std::string_view name);

// True when the file can be opened for reading; never reports an error.
bool exist(std::string_view name);

// The whole file; runtime error when it cannot be opened or read.
std::string read_file(std::string_view name);

// A text file being written, line by line with CR LF. With `atomic`, it
// replaces the old file only once it is written whole (file_replace.h), and
// the other entries of its name in another letter case go. Every file the
// generator writes goes this way. Without it, every entry of the same name
// (in any case) is removed and the file created under the spelling asked
// for.
struct TextOut {
    std::string name;
    FileReplacement replacement;  // with `atomic`
    int fd = -1;
    bool atomic = false;
    std::string pending;  // written out in large pieces
    std::string whole;    // everything written, while a file set is open
    bool in_set = false;

    void text(std::string_view s);        // no line end
    void line(std::string_view s = {});   // s + CR LF
    void close();
    ~TextOut();
};

void open_out(TextOut& out, std::string_view name, bool atomic);

// The files a run writes, replacing the old ones as one set: while a set is
// open, a file written with `atomic` is complete and synced at its close but
// takes its name only at commit_file_set; read_file sees it meanwhile. So a
// run that ends early leaves the old files as they were.
void open_file_set();
// Every file of the set takes its name, in the order they were closed (a
// name closed again counts once, at its last close), `last` after all
// others. The set is closed.
void commit_file_set(std::string_view last);
// After a failure: the design file and the files closed before the failure
// take their names (after a failed naming only the design file does); the
// rest is dropped and the set closed.
void keep_file_set_after_failure(std::string_view design_file);
// Every file of the set is dropped; the set is closed.
void drop_file_set();

// Test seam: the next `op` fails with `error` (errno value), `after` calls
// of it succeeding first; with kill_run the process is killed there
// instead. Cleared by clear_file_faults.
constexpr int kill_run = -1;
enum class FileOp { open_read, read, create, write, flush, close, rename };
void inject_file_fault(FileOp op, int error, int after = 0);
void clear_file_faults();

// errno -> runtime error number for the given operation.
int error_number(FileOp op, int error);

}  // namespace t6
