// Shared test fixtures: whether fpc is there, a scratch folder per test and
// the scripted console. Header only where the benchmarks use it too.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "console/console.h"
#include "console/scripted_terminal.h"

namespace t6::test {

// Whether the Pascal compiler can be run; asked once per process.
inline bool have_fpc() {
    static const bool there = std::system("fpc -iV >/dev/null 2>&1") == 0;
    return there;
}

// As user nobody, whom permissions bind (root is not bound by them): a
// prefix of a shell command; only root can take it.
inline const char* const as_nobody = "setpriv --reuid=nobody --regid=nogroup --clear-groups";
inline bool can_run_as_nobody() {
    static const bool can = ::geteuid() == 0 && std::system("command -v setpriv >/dev/null 2>&1") == 0;
    return can;
}

// A fresh folder of its own under the temporary directory, removed with all
// it holds at the end. A test enters it (and goes back at the end); a
// benchmark keeps one for its whole run (`stay`) and works in it by name.
struct ScratchDir {
    enum Enter { enter, stay };
    std::filesystem::path old_dir;  // empty when not entered
    std::filesystem::path dir;

    explicit ScratchDir(Enter how = enter) {
        std::string name = (std::filesystem::temp_directory_path() / "t6test-XXXXXX").string();
        if (!mkdtemp(name.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp " + name);
        dir = name;
        if (how == enter) {
            old_dir = std::filesystem::current_path();
            std::filesystem::current_path(dir);
        }
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!old_dir.empty()) std::filesystem::current_path(old_dir, ec);
        std::filesystem::remove_all(dir, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
};

// Names in the current folder, sorted.
inline std::vector<std::string> dir_entries() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(".")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline void write_bytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// A parameterised test's name for a case described by `text`: each run of
// characters other than letters and digits becomes one "_".
inline std::string case_name(const std::string& text) {
    std::string name;
    for (const char ch : text) {
        const bool word = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
        if (word) name += ch;
        else if (!name.empty() && name.back() != '_') name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name;
}

// Bytes of a file, or "<missing>".
std::string slurp(const std::filesystem::path& p);

// Row r (1-based) of the screen as text, cut to its last non-blank.
std::string screen_row(int r);
// Text of cells [col, col+len) on row r (1-based).
std::string screen_text(int col, int row, int len);
int screen_attr(int col, int row);

}  // namespace t6::test
