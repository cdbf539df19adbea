// Before any design work: the folder takes new files, and no other run of
// the generator works on the same design.
#pragma once
#include <string>
#include <string_view>

namespace t6 {

// Held for the whole run. The lock is on a file of its own, never renamed
// over, so the saves that replace NAME.var under a new inode keep it;
// the kernel drops it when the process ends, however it ends.
struct DesignLock {
    std::string path;
    int fd = -1;
    DesignLock() = default;
    DesignLock(const DesignLock&) = delete;
    DesignLock& operator=(const DesignLock&) = delete;
    ~DesignLock();  // removes the lock file and lets go
};

enum class LockState { taken, held_elsewhere, failed };

// Locks the design `program_name` (any letter case) in the current folder.
// On failed, `error` is the errno value; nothing was created then.
LockState lock_design(DesignLock& lock, std::string_view program_name, int& error);

// The lock file's name for a program name: ".NAME.var.lock", upper case.
std::string lock_file_name(std::string_view program_name);

// Why files cannot be created and replaced in the current folder (the
// system's text for the error), or empty when they can. Leaves nothing.
std::string folder_write_problem();

// Why the file `name` (any letter case), where there is one, cannot be
// replaced by a new file in a folder that takes new files: it is a folder
// itself, or another user's in a folder where only owners may replace (the
// sticky bit, as in /tmp). Empty when it can, or when there is none.
std::string replace_problem(std::string_view name);

}  // namespace t6
