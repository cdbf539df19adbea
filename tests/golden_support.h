// Golden files of the generator: keys written as a readable script, whole
// files compared byte for byte with a readable first difference, and the
// update mode in which scripts/update-goldens writes them instead.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "design/cp437.h"
#include "console/scripted_terminal.h"
#include "tests/console_keys.h"
#include "tests/test_support.h"

namespace t6::test {

namespace fs = std::filesystem;

// Set by scripts/update-goldens: write the golden files instead of comparing.
inline bool updating_goldens() {
    const char* v = std::getenv("T6_UPDATE_GOLDENS");
    return v && *v && std::string_view(v) != "0";
}

// T6_GOLDEN_DIR lets the script name the tree it means to write.
inline fs::path golden_root() {
    if (const char* v = std::getenv("T6_GOLDEN_DIR"); v && *v) return v;
    return fs::path(T6_SOURCE_DIR) / "tests" / "golden";
}

inline std::string utf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

// A line of a generated file as a reader wants to see it: code page 437
// decoded, CR and the other control codes named.
inline std::string shown_cp437(std::string_view bytes) {
    static const char hex[] = "0123456789ABCDEF";
    std::string s;
    for (char ch : bytes) {
        const auto b = static_cast<uint8_t>(ch);
        if (b == '\r') s += "<CR>";
        else if (b == '\t') s += "<TAB>";
        else if (b < 32 || b == 127) s += std::string("<") + hex[b >> 4] + hex[b & 15] + ">";
        else s += utf8(cp437_unicode[b]);
    }
    return s;
}

// Lines split at LF; a last line without its LF is marked.
inline std::vector<std::string> lines_of(std::string_view text, bool cp437) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const bool ended = end != std::string_view::npos;
        if (!ended) end = text.size();
        std::string_view line = text.substr(start, end - start);
        lines.push_back((cp437 ? shown_cp437(line) : std::string(line)) + (ended ? "" : "<no line end>"));
        start = end + 1;
    }
    return lines;
}

// The first differing line with two lines before it, golden (-) against
// written (+); empty when the texts are equal.
inline std::string first_difference(std::string_view golden, std::string_view got, bool cp437) {
    if (golden == got) return {};
    const auto want = lines_of(golden, cp437), have = lines_of(got, cp437);
    std::size_t i = 0;
    while (i < want.size() && i < have.size() && want[i] == have[i]) ++i;
    auto numbered = [](std::size_t n, const std::vector<std::string>& lines) {
        return std::to_string(n + 1) + ": " + (n < lines.size() ? lines[n] : "<end of file>");
    };
    std::string out = "first difference at line " + std::to_string(i + 1) + " (golden " +
                      std::to_string(want.size()) + " lines, written " + std::to_string(have.size()) + ")\n";
    for (std::size_t k = i >= 2 ? i - 2 : 0; k < i; ++k) out += "    " + numbered(k, want) + "\n";
    out += "  - " + numbered(i, want) + "\n";
    out += "  + " + numbered(i, have) + "\n";
    return out;
}

inline bool read_file(const fs::path& p, std::string& bytes) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

inline void write_file(const fs::path& p, const std::string& bytes) {
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    if (!out) throw std::runtime_error("cannot write " + p.string());
}

// Compares `got` with the golden file, or writes it there when updating
// (only when it differs, so an unchanged tree stays untouched).
inline void expect_golden(const fs::path& golden, const std::string& got, bool cp437) {
    std::string want;
    const bool have = read_file(golden, want);
    if (updating_goldens()) {
        if (!have || want != got) write_file(golden, got);
        return;
    }
    if (!have) {
        ADD_FAILURE() << "no golden file " << golden << "; run scripts/update-goldens";
        return;
    }
    const std::string diff = first_difference(want, got, cp437);
    if (!diff.empty())
        ADD_FAILURE() << golden.filename().string() << ": " << diff << "golden: " << golden.string()
                      << "\n(scripts/update-goldens rewrites it; review the change)";
}

// Files in `dir` that no golden of this run wrote: reported, or removed when
// updating.
inline void expect_no_stale(const fs::path& dir, const std::vector<std::string>& kept) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (!e.is_regular_file()) continue;
        const std::string name = e.path().filename().string();
        if (std::find(kept.begin(), kept.end(), name) != kept.end()) continue;
        if (updating_goldens()) fs::remove(e.path());
        else ADD_FAILURE() << "golden file " << e.path() << " is no longer written; run scripts/update-goldens";
    }
}

// Keys as a script of lines: a line starting with # is a comment, line
// ends are not keys, and each line is a key script of tests/console_keys.h.
inline void type_script(ScriptedTerminal& term, std::string_view script) {
    std::size_t start = 0;
    while (start < script.size()) {
        std::size_t end = script.find('\n', start);
        if (end == std::string_view::npos) end = script.size();
        const std::string_view line = script.substr(start, end - start);
        start = end + 1;
        const auto first = line.find_first_not_of(' ');
        if (first != std::string_view::npos && line[first] == '#') continue;
        queue_keys(term, line);
    }
}

// The whole screen as text, one row per line, for a failure message.
inline std::string screen_dump() {
    std::string s;
    for (int r = 1; r <= screen_rows; ++r) s += shown_cp437(screen_row(r)) + "\n";
    return s;
}

}  // namespace t6::test
