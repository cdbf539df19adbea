/*
 * Stops an export whose output would land on a file belonging to the design. The candidate names
 * are derived from the program name, and the output is compared with them in two ways: by name
 * when it lies in the current folder, which also catches files not made yet, and by file identity
 * when both exist, which catches other paths and links. The first match ends in a DataError, so
 * the check has to run before the output is opened.
 */
#include "exchange/export_target.h"

#include <sys/stat.h>

#include "design/files.h"
#include "design/model.h"
#include "design/shown.h"
#include "design/workplace.h"

namespace t6 {
namespace {

struct OwnFile {
    std::string name;
    std::string what;
};

std::vector<OwnFile> own_files(const std::string& program) {
    const std::string source = "a source file tolvan6 writes for " + program;
    const std::string built = "a program compile builds for " + program;
    return {
        {program + ".DAT", "the data file of " + program},
        {program + ".var", "the design of " + program},
        {program + ".pas", source},
        {program + "s.pas", source},
        {"conv.pas", source},
        {program + ".rcd", source},
        {"rcd.inc", source},
        {program, built},
        {program + "s", built},
        {"conv", built},
        {program + ".CNF", "the settings of " + program},
        {program + ".BAK", "the backup of " + program + ".DAT"},
        {lock_file_name(program), "a lock file of " + program},
        {".tolvan6.lock", "a lock file of " + program},
    };
}

// An inode number is unique only within its device, so both are compared.
bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

std::string base_of(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Folders are compared by identity, so "./x" and the full path of the same folder both count as
// here. For "/x" the part before the slash is empty, so "/" is put in its place.
bool in_current_folder(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return true;
    struct stat folder, here;
    const std::string name = slash == 0 ? "/" : path.substr(0, slash);
    return stat(name.c_str(), &folder) == 0 && stat(".", &here) == 0 && same_file(folder, here);
}

}  // namespace

void refuse_design_file_as_output(const DataDesign& dd, const std::string& output) {
    struct stat out;
    const bool exists = stat(output.c_str(), &out) == 0;
    const bool here = in_current_folder(output);
    for (const OwnFile& f : own_files(dd.program)) {
        // With program ABC, an output abc.dat in this folder is refused even when neither file
        // exists.
        bool same = here && same_ignoring_case(base_of(output), f.name);
        if (!same && exists) {
            const std::string found = find_file(f.name);
            struct stat own;
            // stat follows symbolic links, so a link to the data file compares equal to the file
            // itself.
            same = !found.empty() && stat(found.c_str(), &own) == 0 && same_file(own, out);
        }
        if (same)
            data_error(shown(output) + " is " + f.what + ": choose another file for the export; nothing was written");
    }
}

}  // namespace t6
