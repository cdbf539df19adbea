// Key scripts for console tests: plain characters as typed, named keys in
// angle brackets, e.g. "AB<Left><BS>x<Enter>".
#pragma once
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/scripted_terminal.h"

namespace t6::test {

inline void queue_keys(ScriptedTerminal& t, std::string_view script) {
    static const std::map<std::string, int, std::less<>> plain = {
        {"Enter", 13}, {"Esc", 27}, {"Tab", 9}, {"BS", 8}, {"^A", 1}, {"^C", 3},
        {"^D", 4},     {"^F", 6},   {"^G", 7},  {"^S", 19}, {"^Y", 25}, {"LF", 10},
    };
    static const std::map<std::string, int, std::less<>> extended = {
        {"Up", scan::up},     {"Down", scan::down}, {"Left", scan::left}, {"Right", scan::right},
        {"Home", scan::home}, {"End", scan::end},   {"Del", scan::del},   {"Ins", scan::ins},
        {"F1", scan::f1},     {"F10", scan::f10},   {"PgUp", scan::pgup}, {"PgDn", scan::pgdn},
    };
    for (std::size_t i = 0; i < script.size(); ++i) {
        if (script[i] != '<') {
            t.key(static_cast<uint8_t>(script[i]));
            continue;
        }
        const std::size_t close = script.find('>', i);
        const std::string_view name = script.substr(i + 1, close - i - 1);
        if (auto p = plain.find(name); p != plain.end()) t.key(p->second);
        else if (auto e = extended.find(name); e != extended.end()) t.ext(e->second);
        else throw std::invalid_argument("unknown key " + std::string(name));
        i = close;
    }
}

}  // namespace t6::test
