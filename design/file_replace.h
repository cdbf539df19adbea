// One way to replace a file: the new contents go to an unnamed file in the
// same folder (a named one, created exclusive with mode 600, where the file
// system has no unnamed files or /proc cannot name them), which is given
// the old file's owner and mode, synced, and then takes the name: a file
// that was not there takes it by a link, which replaces nothing; an old
// file is replaced by a rename. The folder is synced after. Until then the
// old file is whole; a replacement not committed leaves nothing behind. A
// link of that name is replaced, not followed.
//
// Temporary names, the same in the support library of the generated
// programs: ".NAME.<pid>-<16 random letters>~" beside NAME. Whoever writes
// NAME removes those (and the older forms "[.]NAME.<pid>-<letters>~") of
// runs that are gone.
#pragma once
#include <cstddef>
#include <string>

namespace t6 {

enum class ReplaceStep { create, write, mode, sync, link, close, replace, sync_folder };

struct ReplaceFailure {
    ReplaceStep step = ReplaceStep::create;
    int error = 0;  // errno value; 0 when nothing failed
};

struct FileReplacement {
    std::string name;       // the file to replace, as given (may have a folder)
    std::string like;       // the file whose owner and mode the new one takes
    std::string temp_name;  // the named temporary file; "" for an unnamed one
    bool fresh = false;     // nothing was at `name`: it takes the name by a link
    int fd = -1;
    ~FileReplacement();     // drops what was not committed
};

// 0, or the errno value of the failed creation. The new file takes the
// owner and mode of `like` ("" for `name` itself; another letter case of
// the name, say). Leftovers that dead runs left under temporary names of
// `name` are removed first.
int start_replacement(FileReplacement& r, const std::string& name, const std::string& like = "");

// All n bytes to fd; 0 or the errno value.
int write_all(int fd, const char* data, std::size_t n);

// Owner and mode, sync, name, folder sync; the failed step and its error,
// if any (the replacement is then dropped and the old file stays). A fresh
// file finding a file made meanwhile at its name replaces it when
// `over_new_file`; otherwise the failure is {link, EEXIST} and the
// replacement is kept whole, to be committed again (with `fresh` false)
// once the caller has a hold on what is there.
ReplaceFailure commit_replacement(FileReplacement& r, bool over_new_file = true);

void drop_replacement(FileReplacement& r);

// A temporary name of `base` that no one can guess, in the form above.
std::string temp_base(const std::string& base);
// The run whose temporary file `entry` is (any of the forms above), or 0
// when it is none of `base`'s.
long temp_owner(const std::string& entry, const std::string& base);

}  // namespace t6
