// Key scripts for the tests on the scripted terminal: plain characters as
// typed, named keys in angle brackets, <Name*n> for a key n times and <lt>
// for a '<', e.g. "AB<Left*2><Bksp>x<Enter>".
#pragma once
#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/keys.h"
#include "console/scripted_terminal.h"

namespace t6::test {

struct NamedKey {
    std::string_view name;
    PcKey key;
};

// The names of the scripts; the codes are those of console/keys.h.
inline constexpr NamedKey named_keys[] = {
    {"Enter", {key::enter}},     {"Esc", {key::esc}},         {"Tab", {key::tab}},
    {"Bksp", {key::backspace}},  {"LF", {key::line_feed}},    {"CtrlA", {key::ctrl_a}},
    {"CtrlC", {key::ctrl_c}},    {"CtrlD", {key::ctrl_d}},    {"CtrlF", {key::ctrl_f}},
    {"CtrlG", {key::ctrl_g}},    {"CtrlS", {key::ctrl_s}},    {"CtrlY", {key::ctrl_y}},
    {"lt", {'<'}},
    {"Up", {scan::up, true}},    {"Down", {scan::down, true}}, {"Left", {scan::left, true}},
    {"Right", {scan::right, true}}, {"Home", {scan::home, true}}, {"End", {scan::end, true}},
    {"Del", {scan::del, true}},  {"Ins", {scan::ins, true}},  {"PgUp", {scan::pgup, true}},
    {"PgDn", {scan::pgdn, true}}, {"F1", {scan::f1, true}},   {"F10", {scan::f10, true}},
};

inline void queue_keys(ScriptedTerminal& t, std::string_view script) {
    for (std::size_t i = 0; i < script.size(); ++i) {
        if (script[i] != '<') {
            t.key(static_cast<uint8_t>(script[i]));
            continue;
        }
        const std::size_t close = script.find('>', i);
        if (close == std::string_view::npos)
            throw std::invalid_argument("unclosed < in: " + std::string(script));
        std::string_view name = script.substr(i + 1, close - i - 1);
        int times = 1;
        if (const auto star = name.find('*'); star != std::string_view::npos) {
            times = std::stoi(std::string(name.substr(star + 1)));
            name = name.substr(0, star);
        }
        const auto k = std::find_if(std::begin(named_keys), std::end(named_keys),
                                    [&](const NamedKey& n) { return n.name == name; });
        if (k == std::end(named_keys)) throw std::invalid_argument("unknown key <" + std::string(name) + ">");
        for (int n = 0; n < times; ++n) t.press(k->key);
        i = close;
    }
}

}  // namespace t6::test
