// What a key is: the facts the line editor and the prompts take from a key
// code, at the edges of their ranges.
#include <gtest/gtest.h>

#include "console/keys.h"

namespace t6 {
namespace {

TEST(Keys, ExtendedKeysAreTheirScanCodePlus128UnlessAlreadyAbove) {
    struct Case {
        int scan_code;
        int code;
    };
    for (Case c : {Case{scan::up, 200}, Case{scan::down, 208}, Case{0, 128}, Case{127, 255},
                   Case{128, 128}, Case{scan::f11, 133}, Case{255, 255}}) {
        EXPECT_EQ(extended_key(c.scan_code), c.code) << c.scan_code;
        EXPECT_EQ(key_code(PcKey{c.scan_code, true}), c.code) << c.scan_code;
        EXPECT_EQ(key_code(PcKey{c.scan_code, false}), c.scan_code) << c.scan_code;
    }
}

TEST(Keys, WhatTheGeneratorsLineTakesAndEndsOn) {
    struct Case {
        int code;
        bool control;     // never typed into a line
        bool types;       // the line editor types it or refuses it with a tone
        bool legal;       // in the generator's own set
        bool terminates;  // ends the generator's line
    };
    const Case cases[] = {
        {0, true, false, false, false},           {key::tab, true, false, false, true},
        {key::enter, true, false, false, true},   {key::esc, true, false, false, true},
        {31, true, false, false, false},          {' ', false, true, true, false},
        {'z', false, true, true, false},          {'{', false, true, false, false},
        {'~', false, true, false, false},         {key::rubout, true, false, false, false},
        {128, false, false, false, false},        {key::up, false, false, false, true},
        {key::down, false, false, false, true},   {key::left, false, false, false, false},
        {255, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(is_control_char(c.code), c.control);
        EXPECT_EQ(types_char(c.code), c.types);
        EXPECT_EQ(is_legal_char(c.code, legal_chars()), c.legal);
        EXPECT_EQ(is_terminator(c.code, term_keys()), c.terminates);
    }
}

TEST(Keys, TerminatorsAreMatchedUpperCased) {
    KeySet q;
    q.set('Q');
    EXPECT_TRUE(is_terminator('q', q));
    EXPECT_TRUE(is_terminator('Q', q));
    KeySet lower;
    lower.set('a');
    EXPECT_FALSE(is_terminator('a', lower));  // a lower-case member never matches
}

}  // namespace
}  // namespace t6
