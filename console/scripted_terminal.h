// The backend of the tests and benchmarks: keys queued in advance, tones and
// screen updates counted (the screen itself is read from the console's cells).
#pragma once
#include <deque>
#include <string_view>

#include "console/terminal.h"

namespace t6 {

class ScriptedTerminal final : public Terminal {
public:
    std::deque<int> keys;   // PC key bytes
    int tones = 0;
    int presents = 0;
    bool left_is_backspace = false;  // as a terminal whose Left sends ^H
    int read_byte() override;
    bool byte_waiting() override { return !keys.empty(); }
    void present(const ScreenView&) override { ++presents; }
    void tone() override { ++tones; }
    bool left_sends_backspace() const override { return left_is_backspace; }

    // Queue typed text, and extended keys by scan code.
    void type(std::string_view text);
    void key(int code);        // plain character code
    void ext(int scan);        // 0 then scan
    void press(PcKey k);       // either, as the key says
};

}  // namespace t6
