// Steps the tests take on a generated program running in a terminal
// (tests/tmux_session.h).
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "tests/tmux_session.h"

namespace t6::test {

// Two fields through the add screen of a running program; `more` answers
// "Add another record?".
inline void add_record(const TmuxSession& s, const std::string& first, const std::string& second, const char* more) {
    s.type(first);
    s.keys("Enter");
    s.type(second);
    s.keys("Enter");
    ASSERT_TRUE(s.shows("Add another record? (Y/N)")) << s.screen();
    s.type(more);
}

// Esc in the record browser, answered Y: back at the menu.
inline bool quit_browser(const TmuxSession& s) {
    s.keys("Escape");
    if (!s.shows("Quit? (Y/N)")) return false;
    s.type("y");
    return s.gone("Quit? (Y/N)");
}

// Esc at the menu, answered Y.
inline void exit_program(const TmuxSession& s) {
    s.keys("Escape");
    if (s.shows("Are you sure you want to exit? (Y/N)")) s.type("y");
}

}  // namespace t6::test
