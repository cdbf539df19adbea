// Terminal bytes and the PC keys they mean, shared by the tests of both key
// decoders: the generator's (console/key_decoder) and the one in the support
// library's Crt, so that the two cannot drift apart.
#pragma once
#include <string>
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

}  // namespace t6::test
