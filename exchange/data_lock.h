// The hold a generated program has on its data file while it has the file
// open, as the data commands take it: a lock of the open file description
// on a byte of the data file itself far beyond any record, read-locked by
// the programs that may share the file (the data-entry programs, export,
// check), write-locked by one that rewrites it (the sort and conversion
// programs, import). Each holder locks one more byte of its own beside it,
// so that one refused can say how many are in; an add locks a byte of its
// own while it writes.
#pragma once
#include <sys/types.h>

#include <string>

namespace t6 {

enum class Hold { shared, alone };

struct DataLock {
    int fd = -1;           // the data file, holding the locks
    std::string name;      // as found
    DataLock() = default;
    DataLock(const DataLock&) = delete;
    DataLock& operator=(const DataLock&) = delete;
    ~DataLock();
};

// Holds the data file `existing` (its name as found; `assigned_name` is
// the one the messages use, e.g. ABC.DAT). A DataError when another
// program's hold is in the way ("ABC.DAT is in use by another program: end
// that program first"), when the name leads to something other than a
// regular file, or when no lock can be taken. A name replaced by the time
// it is held is opened again. A data file that does not exist is not
// held (fd stays -1) and nothing is made.
void take_data_lock(DataLock& lock, const std::string& assigned_name, const std::string& existing,
                    Hold hold = Hold::alone);

// open(2) of the data file `name`, but a link that another user made
// there is not followed (its target could be any file of this user's): a
// DataError says so. -1 and errno as open(2) otherwise.
int open_data_file(const std::string& name, int flags);

// The bytes of the held file, with no add of another program half done.
off_t held_size(const DataLock& lock);

// Bytes `at` to `at + len` of the file held on `fd` (named `name`) kept
// from others' changes (`keep`) while they are read, and let go again. A
// lock of another program is waited for a few seconds at most (then a
// DataError), as in held_size.
void keep_bytes(int fd, off_t at, off_t len, bool keep, const std::string& name);

struct RecordReader;
// `r`, open on the held file, reads whole records only: up to the held
// size, each block under a read lock of its bytes, so that no add or change
// of another program is read half written.
void read_held(RecordReader& r, const DataLock& lock);

// Why a data file cannot hold records, "" when it can ("a FIFO").
std::string odd_file_kind(mode_t mode);

}  // namespace t6
