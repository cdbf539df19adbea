// The keys of the console, one vocabulary. A PC key reaches the console as
// a byte: a character, or 0 followed by the scan code of an extended key.
// The line editor and the prompts take an extended key as one code, its
// scan code plus 128 (Up is 200, Down 208).
#pragma once
#include <bitset>
#include <cstddef>

namespace t6 {

// Scan codes: the byte after the 0 of an extended key.
namespace scan {
constexpr int back_tab = 15;
constexpr int f1 = 59, f2 = 60, f3 = 61, f4 = 62, f5 = 63, f6 = 64, f7 = 65, f8 = 66, f9 = 67,
              f10 = 68;
constexpr int home = 71, up = 72, pgup = 73, left = 75, right = 77, end = 79, down = 80, pgdn = 81,
              ins = 82, del = 83;
constexpr int f11 = 133, f12 = 134;
}  // namespace scan

// One PC key as the terminal gives it: a character code, or the scan code
// of an extended key.
struct PcKey {
    int code = 0;
    bool extended = false;
};

// An extended key's code for the line editor; a scan code of 128 or more
// stays as it is.
constexpr int extended_key(int scan_code) { return scan_code < 128 ? scan_code + 128 : scan_code; }
constexpr int key_code(PcKey k) { return k.extended ? extended_key(k.code) : k.code; }

// Key codes as the line editor and the prompts see them.
namespace key {
constexpr int extended_prefix = 0;  // the byte before a scan code
constexpr int ctrl_a = 1, ctrl_c = 3, ctrl_d = 4, ctrl_f = 6, ctrl_g = 7, backspace = 8, tab = 9,
              line_feed = 10, enter = 13, ctrl_s = 19, ctrl_y = 25, esc = 27, rubout = 127;
constexpr int home = extended_key(scan::home), up = extended_key(scan::up),
              left = extended_key(scan::left), right = extended_key(scan::right),
              end = extended_key(scan::end), down = extended_key(scan::down),
              del = extended_key(scan::del);
}  // namespace key

using CharSet = std::bitset<256>;
using KeySet = std::bitset<256>;
// The generator's own sets: the characters of a typed line (32 to 122) and
// the keys that end it (Tab, Enter, Esc, Up, Down).
const CharSet& legal_chars();
const KeySet& term_keys();

// ---- What a key is ----
// a-z as A-Z, every other key as it is.
constexpr int upper_key(int code) { return code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code; }
// A control character: never typed into a line.
constexpr bool is_control_char(int code) { return code < 32 || code == key::rubout; }
// Keys 32 to 126 type a character in the line editor (or are refused with
// a tone); every other key edits, moves or is ignored.
constexpr bool types_char(int code) { return code >= 32 && code <= 126; }
inline bool is_legal_char(int code, const CharSet& legal) {
    return types_char(code) && legal.test(static_cast<std::size_t>(code));
}
// A key ends the line in either case; the terminator is reported upper-cased.
inline bool is_terminator(int code, const KeySet& term) {
    return term.test(static_cast<std::size_t>(upper_key(code)));
}

}  // namespace t6
