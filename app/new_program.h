// tolvan6 new NAME --from FILE.csv: a whole program made from a table,
// without the full screen.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace t6 {

// The exit code of `tolvan6 new ...`, or -1 when argv[1] is not "new".
int run_new_command(int argc, char** argv);
int run_new_command(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

}  // namespace t6
