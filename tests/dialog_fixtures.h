// Fixture of the dialogue tests: a fresh scripted terminal, attached with
// the window stack started, and typing whole lines into it.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/scripted_terminal.h"
#include "tests/test_support.h"

namespace t6::test {


struct ScriptedDialog : ::testing::Test {
    ScriptedTerminal term;
    void SetUp() override { restart(); }
    // Starts over on the same terminal: no keys left, no tones counted.
    void restart() {
        term.keys.clear();
        term.tones = 0;
        attach_terminal(term);
        Init_Windows();
    }
    void line(const std::string& text) {
        term.type(text);
        term.key(key::enter);
    }
    void lines(const std::vector<std::string>& texts) {
        for (const std::string& t : texts) line(t);
    }
};

}  // namespace t6::test
