// Terminal input bytes to PC key bytes: a character, or 0 and a scan code.
// Pure, so the terminal backend's key handling can be tested by tables.
#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace t6 {

struct DecodedKey {
    std::size_t consumed = 0;  // bytes used; 0 means wait for more to decide
    std::array<int, 2> bytes{};
    int count = 0;  // 0: the input meant no key (an unknown sequence)
};

// The key strings a terminal's terminfo entry lists, each with its PC key.
// They are decoded before the fixed forms, which stay for what the entry
// does not list (the other form of the arrows, a lone Esc).
class TerminalKeys {
public:
    // The key capabilities read, the first taken where two send the same
    // bytes: Backspace, the keys the programs use, their shifted forms
    // (the shift dropped, as in the fixed forms), then F13 and up.
    static const std::vector<std::string_view>& capabilities();

    // Takes capability `name` with the bytes the terminal sends. Ignored:
    // an empty string, one that starts with a typed character, and the
    // bytes that are a key of their own everywhere (Ctrl-C, Tab, Enter, Esc).
    void learn(std::string_view name, std::string_view bytes);

    struct Entry {
        std::string bytes;
        DecodedKey key;  // consumed is the length of bytes
    };
    const std::vector<Entry>& entries() const { return entries_; }
    // kcub1 is ^H: Backspace (learnt first) takes the byte.
    bool left_sends_backspace() const { return left_sends_backspace_; }

private:
    std::vector<Entry> entries_;
    bool left_sends_backspace_ = false;
};

// Decodes the first key of `input`. With `more_may_follow` a lone Esc or a
// cut sequence asks for more; without it (the Esc delay has passed) the
// bytes stand as they are, so an Esc alone is the Esc key.
DecodedKey decode_key(std::string_view input, bool more_may_follow);
DecodedKey decode_key(std::string_view input, bool more_may_follow, const TerminalKeys& keys);

// Every key of `input`, taken as complete.
std::vector<int> decode_all(std::string_view input);
std::vector<int> decode_all(std::string_view input, const TerminalKeys& keys);

}  // namespace t6
