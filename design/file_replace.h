// One way to replace a file: the new contents go to an unnamed file in the
// same folder (a named one, created exclusive with mode 600, where the file
// system has no unnamed files), which is synced, given the old file's mode
// and then its name; the folder is synced after the rename. Until then the
// old file is whole; a replacement not committed leaves nothing behind. A
// link of that name is replaced, not followed.
#pragma once
#include <cstddef>
#include <string>

namespace t6 {

enum class ReplaceStep { create, write, sync, replace, sync_folder };

struct ReplaceFailure {
    ReplaceStep step = ReplaceStep::create;
    int error = 0;  // errno value; 0 when nothing failed
};

struct FileReplacement {
    std::string name;       // the file to replace, as given (may have a folder)
    std::string temp_name;  // the named temporary file; "" for an unnamed one
    int fd = -1;
    ~FileReplacement();     // drops what was not committed
};

// 0, or the errno value of the failed creation. Leftovers that a dead run
// left under a temporary name of `name` are removed first.
int start_replacement(FileReplacement& r, const std::string& name);

// All n bytes to fd; 0 or the errno value.
int write_all(int fd, const char* data, std::size_t n);

// Sync, mode, name, folder sync; the failed step and its error, if any
// (the replacement is then dropped and the old file stays).
ReplaceFailure commit_replacement(FileReplacement& r);

void drop_replacement(FileReplacement& r);

}  // namespace t6
