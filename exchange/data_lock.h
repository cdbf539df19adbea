// The lock a generated program holds on its data file while it has the file
// open. An import takes the same lock, so it never writes under a running
// program, and a program started during an import is told the file is in use.
#pragma once
#include <string>

namespace t6 {

struct DataLock {
    int fd = -1;
    DataLock() = default;
    DataLock(const DataLock&) = delete;
    DataLock& operator=(const DataLock&) = delete;
    ~DataLock();
};

// Takes the lock of `assigned_name` (the data file as the program assigns
// it, e.g. ABC.DAT) in the current folder; a DataError when another program
// holds it. `existing` is the file as found (locked itself where the folder
// has no lock file, as the programs do then).
void take_data_lock(DataLock& lock, const std::string& assigned_name, const std::string& existing);

}  // namespace t6
