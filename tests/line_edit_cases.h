// Key scripts and what they leave, shared by the tests of both line editors:
// the generator's (console/line_editor.cpp) and the one the generated
// programs use (support/editln.pas), so that the two cannot drift apart.
// Both edit with the legal characters 32 to 122 and end on Enter, Tab, Esc,
// Up or Down.
//
// One thing they do differently on purpose: the generator's editor keeps
// the excess of a text longer than the field when the first key types a
// character, the programs' editor drops the whole old text. Each editor's
// own tests hold that case.
#pragma once
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.h"

namespace t6::test {

struct LineEditCase {
    const char* what;
    std::string start;
    int maxlen;
    std::string keys;  // a key script of tests/console_keys.h
    std::string text;  // the text the edit leaves
    int tc;            // the key that ended it, as console/keys.h codes it
};

inline const std::vector<LineEditCase> line_edit_cases = {
    {"Enter keeps the text", "11", 5, "<Enter>", "11", key::enter},
    {"the first character replaces it", "11", 5, "7<Enter>", "7", key::enter},
    {"a cursor key first keeps it", "11", 5, "<Right>7<Enter>", "171", key::enter},
    {"a full field drops its last character", "ABC", 3, "<Home>X<Enter>", "XAB", key::enter},
    {"nothing goes in past the end of a full field", "ABC", 3, "<End>X<Enter>", "ABC", key::enter},
    {"typing stops at the field's length", "", 5, "abcdefg<Enter>", "abcde", key::enter},
    {"characters outside the legal set are refused", "", 5, "{|}~A<Enter>", "A", key::enter},
    {"Backspace at the start and Del at the end do nothing", "AB", 5, "<Bksp><End><Del><Enter>", "AB",
     key::enter},
    {"Del takes the character under the cursor", "ABC", 5, "<Right><Del><Enter>", "AC", key::enter},
    {"Ctrl-D moves right, Ctrl-G deletes", "ABC", 5, "<CtrlD><CtrlG><Enter>", "AC", key::enter},
    {"Ctrl-S moves left", "ABC", 5, "<CtrlD><CtrlG><CtrlS>X<Enter>", "XAC", key::enter},
    {"Del at the start", "ABC", 5, "<Del><Enter>", "BC", key::enter},
    {"Backspace takes the one before", "ABC", 5, "<End><Bksp>X<Enter>", "ABX", key::enter},
    {"Left moves back", "ABC", 5, "<End><Left><Left>Z<Enter>", "AZBC", key::enter},
    {"Left at the start stays", "ab", 5, "<Left>X<Enter>", "Xab", key::enter},
    {"Ctrl-F, Ctrl-S and Ctrl-A", "ABC", 5, "<CtrlF><CtrlS><CtrlS><CtrlA>Z<Enter>", "ZABC", key::enter},
    {"Right stops at the end", "ABC", 5, "<End><Right><Right>Z<Enter>", "ABCZ", key::enter},
    {"Ctrl-Y clears to the end", "ABCDE", 5, "<Right><Right><CtrlY><Enter>", "AB", key::enter},
    {"Ctrl-Y on a field of six", "abcdef", 6, "<Right><Right><CtrlY><Enter>", "ab", key::enter},
    {"Ctrl-A and Ctrl-F on a short text", "ab", 5, "<CtrlF>c<CtrlA>z<Enter>", "zabc", key::enter},
    {"Ins, F1 and PgDn do nothing", "AB", 5, "<Ins><F1><PgDn>X<Enter>", "XAB", key::enter},
    {"Home keeps the text", "AB", 5, "<Home><Enter>", "AB", key::enter},
    {"an empty field stays empty", "", 7, "<Enter>", "", key::enter},
    {"a blank is a character", "", 7, "ab c<Enter>", "ab c", key::enter},
    {"Esc ends it", "AB", 5, "<Esc>", "AB", key::esc},
    {"Esc after typing keeps what was typed", "ab", 5, "x<Esc>", "x", key::esc},
    {"Tab ends it", "AB", 5, "<Tab>", "AB", key::tab},
    {"Up ends it", "AB", 5, "<Up>", "AB", key::up},
    {"Down ends it", "AB", 5, "<Down>", "AB", key::down},
};

// The bytes a terminal sends for a key script.
inline std::string terminal_bytes(std::string_view script) {
    struct Named {
        std::string_view name, bytes;
    };
    static constexpr Named named[] = {
        {"Enter", "\r"},      {"Esc", "\x1b"},      {"Tab", "\t"},        {"Bksp", "\x7f"},
        {"CtrlA", "\x01"},    {"CtrlD", "\x04"},    {"CtrlF", "\x06"},    {"CtrlG", "\x07"},
        {"CtrlS", "\x13"},    {"CtrlY", "\x19"},    {"lt", "<"},          {"Up", "\x1b[A"},
        {"Down", "\x1b[B"},   {"Right", "\x1b[C"},  {"Left", "\x1b[D"},   {"Home", "\x1b[H"},
        {"End", "\x1b[F"},    {"Del", "\x1b[3~"},   {"Ins", "\x1b[2~"},   {"PgUp", "\x1b[5~"},
        {"PgDn", "\x1b[6~"},  {"F1", "\x1bOP"},
    };
    std::string bytes;
    for (std::size_t i = 0; i < script.size(); ++i) {
        if (script[i] != '<') {
            bytes += script[i];
            continue;
        }
        const std::size_t close = script.find('>', i);
        if (close == std::string_view::npos) throw std::invalid_argument("unclosed < in: " + std::string(script));
        const std::string_view name = script.substr(i + 1, close - i - 1);
        bool found = false;
        for (const Named& n : named)
            if (n.name == name) {
                bytes += n.bytes;
                found = true;
            }
        if (!found) throw std::invalid_argument("no bytes for <" + std::string(name) + ">");
        i = close;
    }
    return bytes;
}

}  // namespace t6::test
