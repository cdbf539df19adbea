// The test seam under the file layer: built only with T6_FILE_FAULTS (the
// fault tests), never in tolvan6 itself. The system calls of
// file_replace.cpp go through it; a call set to fail fails for real, with
// the error given, before the system sees it.
#pragma once

namespace t6 {

enum class FileCall { open, write, fsync, link, rename, close };
inline constexpr FileCall file_calls[] = {FileCall::open, FileCall::write, FileCall::fsync,
                                          FileCall::link, FileCall::rename, FileCall::close};

// The nth call (from 1) of `call` from now on fails with `error`.
void fail_file_call(FileCall call, int nth, int error);
// No call fails, and the counts start again.
void clear_file_call_faults();
// The calls of `call` made since the last clear.
int file_calls_made(FileCall call);
const char* file_call_name(FileCall call);

}  // namespace t6
