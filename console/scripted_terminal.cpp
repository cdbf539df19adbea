/*
 * Replays queued key bytes in order, an extended key taking two entries, and reports ended input
 * once the queue is empty.
 */
#include "console/scripted_terminal.h"

#include <cstdint>

namespace t6 {

int ScriptedTerminal::read_byte() {
    if (keys.empty()) return -1;
    const int b = keys.front();
    keys.pop_front();
    return b;
}

void ScriptedTerminal::type(std::string_view text) {
    // The cast keeps bytes from 128 up positive, as a negative one would read as ended input.
    for (char c : text) keys.push_back(static_cast<uint8_t>(c));
}

void ScriptedTerminal::key(int code) { keys.push_back(code); }

void ScriptedTerminal::ext(int scan_code) {
    keys.push_back(key::extended_prefix);
    keys.push_back(scan_code);
}

void ScriptedTerminal::press(PcKey k) {
    if (k.extended) ext(k.code);
    else key(k.code);
}

}  // namespace t6
