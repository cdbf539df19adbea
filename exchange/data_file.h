// The files a data command works on: the design, NAME.DAT read a block of
// records at a time, and files written whole to a temporary name and
// renamed over the old one.
#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "design/file_replace.h"
#include "design/model.h"
#include "exchange/layout.h"

namespace t6 {

// Why a data command stops; the command entry prints it and exits with
// the code (1 unless the fault is how the command was called).
struct DataError {
    std::string message;
    int exit_code = 1;
};
[[noreturn]] void data_error(std::string message);
// "NAME: <strerror>" for the errno value.
[[noreturn]] void file_error(const std::string& what, const std::string& name, int error);

struct DataDesign {
    Design design;
    RecordLayout layout;
    std::string var_name;   // the design file as found
    std::string program;    // upper case, as the generated program names itself
    std::string data_name;  // the data file as found, or NAME.DAT when there is none
    bool data_exists = false;
};

// NAME.var through the design file loader (nothing is written), its record
// layout and where its NAME.DAT is; names ignore letter case.
DataDesign open_design(const std::string& name);

// The name of an existing file that is `path` ignoring letter case (only in
// the current folder when `path` has no folder part), or `path` itself.
std::string existing_name(const std::string& path);

// Whole records of NAME.DAT in blocks.
struct RecordReader {
    std::FILE* file = nullptr;
    std::string name;
    std::size_t record_size = 0;
    long long file_size = 0;
    std::vector<char> block;
    std::size_t in_block = 0;   // records in the block
    long long first = 0;        // number (1-based) of the block's first record
    std::size_t leftover = 0;   // bytes after the last whole record
    int held_fd = -1;           // the data file's hold, kept on each block while read (read_held)

    ~RecordReader();
    long long records() const { return file_size / static_cast<long long>(record_size); }
    // Next block; false at the end.
    bool next();
    const char* record(std::size_t i) const { return block.data() + i * record_size; }
};
void open_records(RecordReader& r, const std::string& name, std::size_t record_size);

// A file that replaces `name` by commit() once it is written whole
// (design/file_replace.h); dropped without a trace when not committed.
struct AtomicOut {
    std::string name;
    FileReplacement file;
    std::string pending;
    bool in_place = false;  // the new file has the name (its folder's sync may still fail)

    void write(const char* data, std::size_t n);
    void write(const std::string& s) { write(s.data(), s.size()); }
    void flush_pending();
    // A fresh file that finds a file made meanwhile at its name calls
    // `made_meanwhile` (which may refuse by throwing) before it replaces
    // that file; without one it replaces it at once.
    void commit(const std::function<void()>& made_meanwhile = {});
};
void open_atomic(AtomicOut& out, const std::string& name);

}  // namespace t6
