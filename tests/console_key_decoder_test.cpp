// Terminal bytes to PC key bytes, and the PC character set as Unicode.
#include <gtest/gtest.h>

#include <set>

#include "design/cp437.h"
#include "console/curses_terminal.h"
#include "console/key_decoder.h"
#include "tests/key_cases.h"
#include "tests/test_support.h"

namespace t6 {
namespace {

using test::key_cases;

TEST(KeyDecoder, CompleteInput) {
    for (const test::KeyCase& c : key_cases) EXPECT_EQ(decode_all(c.bytes), c.keys) << testing::PrintToString(c.bytes);
}

// The second argument tells the decoder whether more bytes may still come. If so, a cut sequence
// consumes nothing and the caller waits. If not, at least one byte must be consumed, or a loop
// over the input would never advance.
TEST(KeyDecoder, CutSequencesWaitWhileMoreMayFollow) {
    for (const std::string& bytes : test::cut_sequences) {
        const DecodedKey k = decode_key(bytes, true);
        EXPECT_EQ(k.consumed, 0u) << testing::PrintToString(bytes);
        EXPECT_GE(decode_key(bytes, false).consumed, 1u);
    }
    const DecodedKey up = decode_key("\x1b[Ax", true);
    // Only the three bytes of the sequence are taken, and the x is left for the next call. The
    // count is 2 because Up yields the prefix and the scan code.
    EXPECT_EQ(up.consumed, 3u);
    EXPECT_EQ(up.count, 2);
    const DecodedKey alt = decode_key("\x1bx", true);  // Esc then x: no wait
    EXPECT_EQ(alt.consumed, 1u);
    EXPECT_EQ(alt.bytes[0], key::esc);
}

// The fixture's terminfo entries in a folder of the test, TERMINFO.
struct TerminfoKeys : ::testing::Test {
    test::ScratchDir dir{test::ScratchDir::stay};
    void SetUp() override {
        ASSERT_TRUE(test::compile_terminfo_types(dir.dir.string()));
        setenv("TERMINFO", dir.dir.c_str(), 1);
    }
    void TearDown() override { unsetenv("TERMINFO"); }
};

TEST_F(TerminfoKeys, EveryKeyStringOfAnEntryDecodesToItsKey) {
    for (const std::string& type : test::terminfo_types) {
        const auto strings = terminfo_key_strings(type.c_str());
        // An entry that is not found gives an empty list, and the loop below would then pass
        // without checking anything.
        ASSERT_GE(strings.size(), 4u) << type;
        const TerminalKeys keys = terminal_keys(strings);
        for (const auto& [name, bytes] : strings)
            EXPECT_TRUE(test::keys_right_for(name, decode_all(bytes, keys)))
                << type << " " << name << " " << testing::PrintToString(bytes) << " gives "
                << testing::PrintToString(decode_all(bytes, keys));
    }
}

TEST_F(TerminfoKeys, KeysOfTheTypesAndTheFixedFormsThatStay) {
    for (const test::TerminfoKeyCase& c : test::terminfo_key_cases) {
        const TerminalKeys keys = terminal_keys(terminfo_key_strings(c.type));
        EXPECT_EQ(decode_all(c.bytes, keys), c.keys) << c.type << " " << testing::PrintToString(c.bytes);
    }
    for (const auto& [type, bytes] : test::terminfo_cut_sequences) {
        // Whether a sequence is cut depends on the type, so the keys are built from the entry that
        // belongs to each case.
        const TerminalKeys keys = terminal_keys(terminfo_key_strings(type));
        EXPECT_EQ(decode_key(bytes, true, keys).consumed, 0u) << type << " " << testing::PrintToString(bytes);
    }
    // An unknown type is no error: it gives an empty list of key strings.
    EXPECT_TRUE(terminfo_key_strings("no-such-terminal").empty());
}

// Where Left sends ^H the byte stays Backspace's, and the keys say so for
// the screens that edit no text.
TEST_F(TerminfoKeys, LeftThatSendsBackspaceIsKnown) {
    const TerminalKeys wyse = terminal_keys(terminfo_key_strings("t6-left-bs"));
    EXPECT_TRUE(wyse.left_sends_backspace());
    // The single byte cannot tell the two keys apart, so it decodes to Backspace alone and the
    // flag carries the rest. The loop below checks that no ordinary type raises the flag.
    EXPECT_EQ(decode_all("\b", wyse), std::vector<int>{key::backspace});
    for (const std::string& type : test::terminfo_types)
        EXPECT_FALSE(terminal_keys(terminfo_key_strings(type.c_str())).left_sends_backspace()) << type;
}

TEST(EscapeDelay, FromTheEnvironmentOrTwentyFive) {
    // A null pointer is what getenv returns for an unset variable, and it gives the default of 25
    // ms.
    EXPECT_EQ(escape_delay_ms(nullptr), 25);
    for (const test::EscDelayCase& c : test::escape_delay_cases) EXPECT_EQ(escape_delay_ms(c.value), c.ms) << c.value;
}

TEST(Cp437, GlyphsTheGeneratorDraws) {
    // Besides the frame characters, the table covers the edges: code 0 is drawn as a blank, the
    // control codes have pictures, and 255 is the no-break space, not the ordinary one.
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
    // Code 0 is left out because it shares the blank with code 32, and the way back can give only
    // one of them, which is 32. Code 255 stays distinct through its own character U+00A0.
    for (int i = 1; i < 256; ++i) {
        // The insert reports false when the glyph is already in the set, so a glyph used by two
        // codes fails at the second one.
        EXPECT_TRUE(seen.insert(cp437_unicode[i]).second) << i;
        EXPECT_EQ(cp437_from_unicode(cp437_unicode[i]), i);
    }
    EXPECT_EQ(cp437_from_unicode(U' '), 32);
    // A character outside the set gives -1, which cannot be mistaken for a code from 0 to 255.
    EXPECT_EQ(cp437_from_unicode(U'€'), -1);
}

}  // namespace
}  // namespace t6
