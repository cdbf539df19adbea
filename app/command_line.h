// The generator's own arguments, handled before the terminal is touched.
#pragma once

namespace t6 {

// The version that --help, --version and the manual pages show.
inline constexpr const char* tolvan6_version = "1.0";

// Answers --help and --version (exit code 0) and refuses every other
// argument with the usage on standard error (exit code 2). Returns -1 when
// there are no arguments and the full screen is to start.
int answer_command_line(int argc, char** argv);

}  // namespace t6
