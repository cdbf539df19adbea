// How a run ends early: a runtime error report or an orderly halt. Thrown,
// caught by the main flow, reported after the terminal is restored.
#pragma once
#include <string>
#include <string_view>

namespace t6 {

struct RunEnd {
    int exit_code = 0;
    std::string message;  // shown on the normal screen after the run; may be empty
};

// The run cannot go on with this design or in this folder: the message
// says why, nothing has been written.
constexpr int exit_refused = 2;

// "Runtime error <code> at <place>." with <code> as exit code.
[[noreturn]] void runtime_error(int code, std::string_view place);

// Runtime error numbers as Pascal programs report them.
namespace err {
constexpr int file_not_found = 2;
constexpr int path_not_found = 3;
constexpr int too_many_open_files = 4;
constexpr int access_denied = 5;
constexpr int disk_read = 100;
constexpr int disk_write = 101;
constexpr int file_not_open = 103;
constexpr int invalid_numeric_format = 106;
constexpr int out_of_memory = 203;
}  // namespace err

}  // namespace t6
