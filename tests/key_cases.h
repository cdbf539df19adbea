// Terminal bytes and the PC keys they mean, shared by the tests of both key
// decoders: the generator's (console/key_decoder) and the one in the support
// library's Crt, so that the two cannot drift apart.
#pragma once
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/keys.h"

namespace t6::test {

struct KeyCase {
    std::string bytes;
    std::vector<int> keys;
};

// Complete input: every key, with nothing more to come.
inline const std::vector<KeyCase> key_cases = {
    {"a", {'a'}},
    {"Az~", {'A', 'z', '~'}},
    {"\x7f", {key::backspace}},
    {"\x08", {key::backspace}},
    {"\r", {key::enter}},
    {"\n", {key::enter}},
    {"\x03\x13\x11\x1a", {key::ctrl_c, key::ctrl_s, 17, 26}},  // control keys pass as they are
    {"\t", {key::tab}},
    {"\x1b", {key::esc}},
    {"\x1b\x1b", {key::esc, key::esc}},
    {"\x1bx", {key::esc, 'x'}},
    {"\x1b[A", {key::extended_prefix, scan::up}},
    {"\x1b[B", {key::extended_prefix, scan::down}},
    {"\x1b[C", {key::extended_prefix, scan::right}},
    {"\x1b[D", {key::extended_prefix, scan::left}},
    {"\x1bOA", {key::extended_prefix, scan::up}},
    {"\x1bOD", {key::extended_prefix, scan::left}},
    {"\x1b[H", {key::extended_prefix, scan::home}},
    {"\x1b[F", {key::extended_prefix, scan::end}},
    {"\x1bOH", {key::extended_prefix, scan::home}},
    {"\x1bOF", {key::extended_prefix, scan::end}},
    {"\x1b[1~", {key::extended_prefix, scan::home}},
    {"\x1b[7~", {key::extended_prefix, scan::home}},
    {"\x1b[4~", {key::extended_prefix, scan::end}},
    {"\x1b[8~", {key::extended_prefix, scan::end}},
    {"\x1b[2~", {key::extended_prefix, scan::ins}},
    {"\x1b[3~", {key::extended_prefix, scan::del}},
    {"\x1b[5~", {key::extended_prefix, scan::pgup}},
    {"\x1b[6~", {key::extended_prefix, scan::pgdn}},
    {"\x1bOP", {key::extended_prefix, scan::f1}},
    {"\x1bOS", {key::extended_prefix, scan::f4}},
    {"\x1b[11~", {key::extended_prefix, scan::f1}},
    {"\x1b[15~", {key::extended_prefix, scan::f5}},
    {"\x1b[17~", {key::extended_prefix, scan::f6}},
    {"\x1b[21~", {key::extended_prefix, scan::f10}},
    {"\x1b[[A", {key::extended_prefix, scan::f1}},
    {"\x1b[[E", {key::extended_prefix, scan::f5}},
    {"\x1b[1;5A", {key::extended_prefix, scan::up}},   // modifiers are dropped
    {"\x1b[3;2~", {key::extended_prefix, scan::del}},
    {"\x1b[1;2P", {key::extended_prefix, scan::f1}},
    {"\x1bOM", {key::enter}},
    {"\x1bOq", {'1'}},
    {"\x1b[200~", {}},        // unknown sequences mean no key
    {"\x1b[?1;2c", {}},
    {"\x1b[Ix", {'x'}},
    {"\x1b[A\x1b[Bq", {key::extended_prefix, scan::up, key::extended_prefix, scan::down, 'q'}},
    {"\x1b[", {key::esc, '['}},     // cut short and the delay passed
    {"\x1bO", {key::esc, 'O'}},
    {"\x1b[1;", {key::esc, '[', '1', ';'}},
    {std::string("\0a", 2), {'a'}},
    {"\xc3\xa9", {130}},      // e acute
    {"\xe2\x96\xa0", {254}},  // the field placeholder
    {"\xe2\x94\x80", {196}},
    {"\xe2\x98\xba", {}},     // a control glyph is not a typed key
    {"\xe2\x82\xac", {}},     // not in the PC set
    {"\xc3", {}},             // cut UTF-8
    {"\xff" "a", {'a'}},
    {"\x1b[Z", {key::extended_prefix, scan::back_tab}},
    {"Zo\xc3\xab", {'Z', 'o', 137}},
    {"\xc2\xa3\xc3\x9f\xc3\xb1", {156, 225, 164}},
    {"\xc3" "a", {'a'}},
};

// Input cut short: with more bytes to come the decoder waits for them.
inline const std::vector<std::string> cut_sequences = {
    "\x1b", "\x1b[", "\x1b[1", "\x1b[1;5", "\x1bO", "\x1b[[", "\xe2", "\xe2\x96",
};

// ESCDELAY values and the Esc delay in milliseconds they give.
struct EscDelayCase {
    const char* value;
    int ms;
};
inline const std::vector<EscDelayCase> escape_delay_cases = {
    {"", 25}, {"100", 100}, {"0", 0}, {"abc", 25}, {"-5", 25}, {"10000", 10000}, {"10001", 25}, {"5x", 25},
};

// ---- Keys read from terminfo entries ----
// The types of tests/terminfo/types.ti: one of each family of key strings.
inline const std::vector<std::string> terminfo_types = {
    "xterm-256color", "linux", "vt100", "vt220", "scoansi", "sun", "xterm-direct", "cygwin",
};

// Compiles the fixture's entries into `folder`, for TERMINFO; false when
// tic fails.
inline bool compile_terminfo_types(const std::string& folder) {
    return std::system(("tic -x -o '" + folder + "' '" + T6_SOURCE_DIR + "/tests/terminfo/types.ti' 2>/dev/null").c_str()) ==
           0;
}

// The keys a key capability names; {-1} for F13 and up, which the PC lacks
// (such a string gives no key, or the F key its fixed form gives, and is
// used whole).
inline std::vector<int> keys_of_capability(std::string_view name) {
    using P = std::pair<std::string_view, int>;
    static const P extended[] = {
        {"kcuu1", scan::up},   {"kcud1", scan::down}, {"kcub1", scan::left}, {"kcuf1", scan::right},
        {"khome", scan::home}, {"kend", scan::end},   {"kpp", scan::pgup},   {"knp", scan::pgdn},
        {"kich1", scan::ins},  {"kdch1", scan::del},  {"kcbt", scan::back_tab}, {"kf11", scan::f11},
        {"kf12", scan::f12},   {"kUP", scan::up},     {"kDN", scan::down},   {"kri", scan::up},
        {"kind", scan::down},  {"kLFT", scan::left},  {"kRIT", scan::right}, {"kHOM", scan::home},
        {"kEND", scan::end},   {"kPRV", scan::pgup},  {"kNXT", scan::pgdn},  {"kIC", scan::ins},
        {"kDC", scan::del},
    };
    if (name == "kbs") return {key::backspace};
    if (name == "kent") return {key::enter};
    for (const P& e : extended)
        if (e.first == name) return {key::extended_prefix, e.second};
    const int n = std::atoi(std::string(name.substr(2)).c_str());
    if (n >= 1 && n <= 10) return {key::extended_prefix, scan::f1 + n - 1};
    return {-1};
}

// What the keys of `got` must be for capability `name`.
inline bool keys_right_for(std::string_view name, const std::vector<int>& got) {
    const std::vector<int> want = keys_of_capability(name);
    if (want == std::vector<int>{-1}) return got.empty() || (got.size() == 2 && got[0] == key::extended_prefix);
    return got == want;
}

// Bytes on a terminal of a type and the keys they mean there: the keys the
// fixed forms missed or took for others, and fixed forms that stay.
struct TerminfoKeyCase {
    const char* type;
    std::string bytes;
    std::vector<int> keys;
};
inline const std::vector<TerminfoKeyCase> terminfo_key_cases = {
    {"scoansi", "\x1b[M", {key::extended_prefix, scan::f1}},
    {"scoansi", "\x1b[U", {key::extended_prefix, scan::f9}},
    {"scoansi", "\x1b[L", {key::extended_prefix, scan::ins}},
    {"scoansi", "\x7f", {key::extended_prefix, scan::del}},   // its Backspace is ^H
    {"scoansi", "\x08", {key::backspace}},
    {"scoansi", "\x1b[Y", {}},                                   // F13
    {"scoansi", "\x1b[[", {}},                                   // Ctrl-Shift-F6, used whole
    {"scoansi", "\x1bOA", {key::extended_prefix, scan::up}},    // the other form of the arrows
    {"vt100", "\x1bOt", {key::extended_prefix, scan::f5}},
    {"vt100", "\x1bOx", {key::extended_prefix, scan::f10}},
    {"vt100", "\x1bOq", {'1'}},                                  // not an F key there
    {"linux", "\x1b\t", {key::extended_prefix, scan::back_tab}},
    {"linux", "\x1b", {key::esc}},
    {"linux", "\x1b\x1b[A", {key::esc, key::extended_prefix, scan::up}},
    {"linux", "\x7f", {key::backspace}},
    {"sun", "\x1b[224z", {key::extended_prefix, scan::f1}},
    {"sun", "\x1b[214z", {key::extended_prefix, scan::home}},
    {"vt220", "\x1b[25~", {}},                                   // F13
    {"xterm-256color", "\x1b[1;2P", {key::extended_prefix, scan::f1}},  // Shift-F1
    {"xterm-256color", "\x1b[1;2Ax", {key::extended_prefix, scan::up, 'x'}},
};

// Cut short on a terminal of a type: the decoder waits for the rest.
inline const std::vector<std::pair<const char*, std::string>> terminfo_cut_sequences = {
    {"linux", "\x1b"}, {"scoansi", "\x1b["}, {"sun", "\x1b[22"},
};

}  // namespace t6::test
