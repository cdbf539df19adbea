// Terminal bytes and the PC keys they mean, shared by the tests of both key
// decoders: the generator's (console/key_decoder) and the one in the support
// library's Crt, so that the two cannot drift apart.
#pragma once
#include <string>
#include <vector>

namespace t6::test {

struct KeyCase {
    std::string bytes;
    std::vector<int> keys;
};

// Complete input: every key, with nothing more to come.
inline const std::vector<KeyCase> key_cases = {
    {"a", {'a'}},
    {"Az~", {'A', 'z', '~'}},
    {"\x7f", {8}},
    {"\x08", {8}},
    {"\r", {13}},
    {"\n", {13}},
    {"\x03\x13\x11\x1a", {3, 19, 17, 26}},
    {"\t", {9}},
    {"\x1b", {27}},
    {"\x1b\x1b", {27, 27}},
    {"\x1bx", {27, 'x'}},
    {"\x1b[A", {0, 72}},
    {"\x1b[B", {0, 80}},
    {"\x1b[C", {0, 77}},
    {"\x1b[D", {0, 75}},
    {"\x1bOA", {0, 72}},
    {"\x1bOD", {0, 75}},
    {"\x1b[H", {0, 71}},
    {"\x1b[F", {0, 79}},
    {"\x1bOH", {0, 71}},
    {"\x1bOF", {0, 79}},
    {"\x1b[1~", {0, 71}},
    {"\x1b[7~", {0, 71}},
    {"\x1b[4~", {0, 79}},
    {"\x1b[8~", {0, 79}},
    {"\x1b[2~", {0, 82}},
    {"\x1b[3~", {0, 83}},
    {"\x1b[5~", {0, 73}},
    {"\x1b[6~", {0, 81}},
    {"\x1bOP", {0, 59}},
    {"\x1bOS", {0, 62}},
    {"\x1b[11~", {0, 59}},
    {"\x1b[15~", {0, 63}},
    {"\x1b[17~", {0, 64}},
    {"\x1b[21~", {0, 68}},
    {"\x1b[[A", {0, 59}},
    {"\x1b[[E", {0, 63}},
    {"\x1b[1;5A", {0, 72}},   // modifiers are dropped
    {"\x1b[3;2~", {0, 83}},
    {"\x1b[1;2P", {0, 59}},
    {"\x1bOM", {13}},
    {"\x1bOq", {'1'}},
    {"\x1b[200~", {}},        // unknown sequences mean no key
    {"\x1b[?1;2c", {}},
    {"\x1b[Ix", {'x'}},
    {"\x1b[A\x1b[Bq", {0, 72, 0, 80, 'q'}},
    {"\x1b[", {27, '['}},     // cut short and the delay passed
    {"\x1bO", {27, 'O'}},
    {"\x1b[1;", {27, '[', '1', ';'}},
    {std::string("\0a", 2), {'a'}},
    {"\xc3\xa9", {130}},      // e acute
    {"\xe2\x96\xa0", {254}},  // the field placeholder
    {"\xe2\x94\x80", {196}},
    {"\xe2\x98\xba", {}},     // a control glyph is not a typed key
    {"\xe2\x82\xac", {}},     // not in the PC set
    {"\xc3", {}},             // cut UTF-8
    {"\xff" "a", {'a'}},
    {"\x1b[Z", {0, 15}},        // back tab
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
