// Terminal bytes to PC key bytes, and the PC character set as Unicode.
#include <gtest/gtest.h>

#include <set>

#include "console/cp437.h"
#include "console/curses_terminal.h"
#include "console/key_decoder.h"

namespace t6 {
namespace {

struct Case {
    std::string bytes;
    std::vector<int> keys;
};

TEST(KeyDecoder, CompleteInput) {
    const std::vector<Case> cases = {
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
        {"\xc3" "a", {'a'}},
    };
    for (const Case& c : cases) EXPECT_EQ(decode_all(c.bytes), c.keys) << testing::PrintToString(c.bytes);
}

TEST(KeyDecoder, CutSequencesWaitWhileMoreMayFollow) {
    for (std::string bytes : {"\x1b", "\x1b[", "\x1b[1", "\x1b[1;5", "\x1bO", "\x1b[[", "\xe2", "\xe2\x96"}) {
        const DecodedKey k = decode_key(bytes, true);
        EXPECT_EQ(k.consumed, 0u) << testing::PrintToString(bytes);
        EXPECT_GE(decode_key(bytes, false).consumed, 1u);
    }
    const DecodedKey up = decode_key("\x1b[Ax", true);
    EXPECT_EQ(up.consumed, 3u);
    EXPECT_EQ(up.count, 2);
    const DecodedKey alt = decode_key("\x1bx", true);  // Esc then x: no wait
    EXPECT_EQ(alt.consumed, 1u);
    EXPECT_EQ(alt.bytes[0], 27);
}

TEST(EscapeDelay, FromTheEnvironmentOrTwentyFive) {
    EXPECT_EQ(escape_delay_ms(nullptr), 25);
    EXPECT_EQ(escape_delay_ms(""), 25);
    EXPECT_EQ(escape_delay_ms("100"), 100);
    EXPECT_EQ(escape_delay_ms("0"), 0);
    EXPECT_EQ(escape_delay_ms("abc"), 25);
    EXPECT_EQ(escape_delay_ms("-5"), 25);
}

TEST(Cp437, GlyphsTheGeneratorDraws) {
    const std::vector<std::pair<int, char32_t>> cases = {
        {213, U'╒'}, {205, U'═'}, {184, U'╕'}, {179, U'│'}, {212, U'╘'}, {190, U'╛'},
        {218, U'┌'}, {191, U'┐'}, {192, U'└'}, {217, U'┘'}, {196, U'─'}, {254, U'■'},
        {'A', U'A'}, {' ', U' '}, {0, U' '},   {1, U'☺'},   {127, U'⌂'}, {128, U'Ç'},
        {176, U'░'}, {219, U'█'}, {224, U'α'}, {225, U'ß'}, {255, 0xA0},
    };
    for (auto [code, glyph] : cases) EXPECT_EQ(cp437_unicode[code], glyph) << code;
}

TEST(Cp437, EveryCodeButZeroHasItsOwnGlyphAndComesBack) {
    std::set<char32_t> seen;
    for (int i = 1; i < 256; ++i) {
        EXPECT_TRUE(seen.insert(cp437_unicode[i]).second) << i;
        EXPECT_EQ(cp437_from_unicode(cp437_unicode[i]), i);
    }
    EXPECT_EQ(cp437_from_unicode(U' '), 32);
    EXPECT_EQ(cp437_from_unicode(U'€'), -1);
}

}  // namespace
}  // namespace t6
