#include "console/key_decoder.h"

#include <algorithm>
#include <charconv>

#include "design/cp437.h"
#include "console/keys.h"
#include "console/terminal.h"

namespace t6 {

namespace {

DecodedKey plain(std::size_t consumed, int ch) { return {consumed, {ch, 0}, 1}; }
DecodedKey extended(std::size_t consumed, int scan_code) { return {consumed, {0, scan_code}, 2}; }
DecodedKey nothing(std::size_t consumed) { return {consumed, {}, 0}; }
DecodedKey wait_for_more() { return {}; }

// The final letter of CSI and SS3 sequences (xterm, VT100, rxvt).
int scan_of_letter(char c) {
    switch (c) {
    case 'A': return scan::up;
    case 'B': return scan::down;
    case 'C': return scan::right;
    case 'D': return scan::left;
    case 'H': return scan::home;
    case 'F': return scan::end;
    case 'P': return scan::f1;
    case 'Q': return scan::f2;
    case 'R': return scan::f3;
    case 'S': return scan::f4;
    case 'Z': return scan::back_tab;
    default: return 0;
    }
}

// ESC [ n ~ (and ESC [ n ; m ~ with modifiers, which are dropped).
int scan_of_number(int n) {
    // The numbering has gaps at 16 and 22, so the function keys need two runs: 15 gives F1 + 4,
    // which is F5, and 17 gives F1 + 5, which is F6. This relies on the scan codes of F1 to F10
    // being consecutive.
    switch (n) {
    case 1: case 7: return scan::home;
    case 2: return scan::ins;
    case 3: return scan::del;
    case 4: case 8: return scan::end;
    case 5: return scan::pgup;
    case 6: return scan::pgdn;
    case 11: case 12: case 13: case 14: case 15: return scan::f1 + (n - 11);
    case 17: case 18: case 19: case 20: case 21: return scan::f1 + 5 + (n - 17);
    case 23: return scan::f11;
    case 24: return scan::f12;
    default: return 0;
    }
}

DecodedKey decode_csi(std::string_view in, bool more) {
    // in starts with ESC [
    std::size_t i = 2;
    if (i < in.size() && in[i] == '[') {  // Linux console F1 to F5: ESC [ [ A..E
        if (i + 1 >= in.size()) return more ? wait_for_more() : plain(1, key::esc);
        const char c = in[i + 1];
        if (c >= 'A' && c <= 'E') return extended(i + 2, scan::f1 + (c - 'A'));
        return nothing(i + 2);
    }
    // -1 means no digits seen yet. Only the first number picks the key: in ESC [ 3 ; 5 ~ the 3
    // gives Del and the 5 is ignored.
    int first_number = -1;
    int number = -1;
    while (i < in.size() && in[i] >= 0x30 && in[i] <= 0x3F) {
        if (in[i] >= '0' && in[i] <= '9') {
            number = (number < 0 ? 0 : number * 10) + (in[i] - '0');
            // The cap keeps a long run of digits from overflowing int; 9999 matches no key.
            if (number > 9999) number = 9999;
        } else if (first_number < 0) {
            first_number = number;
            number = -1;
        }
        ++i;
    }
    if (first_number < 0) first_number = number;
    while (i < in.size() && in[i] >= 0x20 && in[i] <= 0x2F) ++i;
    // Once waiting is over, only the Esc is consumed, so a cut ESC [ 1 comes out as Esc, "[" and
    // "1".
    if (i >= in.size()) return more ? wait_for_more() : plain(1, key::esc);
    const char final = in[i];
    if (final < 0x40 || final > 0x7E) return plain(1, key::esc);  // not a sequence after all
    const std::size_t used = i + 1;
    const int scan_code = final == '~' ? scan_of_number(first_number) : scan_of_letter(final);
    // An unknown sequence is consumed whole, or its tail would appear as typed text.
    return scan_code ? extended(used, scan_code) : nothing(used);
}

DecodedKey decode_ss3(std::string_view in, bool more) {
    if (in.size() < 3) return more ? wait_for_more() : plain(1, key::esc);
    const char c = in[2];
    if (const int scan_code = scan_of_letter(c)) return extended(3, scan_code);
    if (c == 'M') return plain(3, key::enter);        // keypad Enter
    // The letters run in step with the digits: "s" is three after "p" and gives "3".
    if (c >= 'p' && c <= 'y') return plain(3, '0' + (c - 'p'));  // keypad digits
    return nothing(3);
}

DecodedKey decode_escape(std::string_view in, bool more) {
    if (in.size() == 1) return more ? wait_for_more() : plain(1, key::esc);
    if (in[1] == '[') return decode_csi(in, more);
    if (in[1] == 'O') return decode_ss3(in, more);
    return plain(1, key::esc);  // Esc, then whatever follows as keys of their own
}

DecodedKey decode_utf8(std::string_view in, bool more) {
    const auto lead = static_cast<unsigned char>(in[0]);
    std::size_t length = 0;
    char32_t c = 0;
    // The lead byte tells the length and supplies the top bits. A stray continuation byte matches
    // none of the patterns and is dropped alone.
    if ((lead & 0xE0) == 0xC0) length = 2, c = lead & 0x1F;
    else if ((lead & 0xF0) == 0xE0) length = 3, c = lead & 0x0F;
    else if ((lead & 0xF8) == 0xF0) length = 4, c = lead & 0x07;
    else return nothing(1);
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= in.size()) return more ? wait_for_more() : nothing(in.size());
        const auto b = static_cast<unsigned char>(in[i]);
        // Consumes only the bytes before the bad one, which is then decoded afresh: C3 41 drops C3
        // and next gives "A".
        if ((b & 0xC0) != 0x80) return nothing(i);
        c = (c << 6) | (b & 0x3F);
    }
    // For example, C3 A9 makes E9, the letter é, which is 130 in code page 437.
    const int code = cp437_from_unicode(c);
    // Only characters of the PC set count; control glyphs are not typed.
    return code >= 128 ? plain(length, code) : nothing(length);
}

// The PC key a key capability names; none for F13 and up, which the PC
// lacks. A shifted form is its key with the shift dropped.
DecodedKey key_of_capability(std::string_view name) {
    struct Named {
        std::string_view name;
        int scan_code;
    };
    static constexpr Named named[] = {
        {"kcuu1", scan::up},    {"kcud1", scan::down},  {"kcub1", scan::left},  {"kcuf1", scan::right},
        {"khome", scan::home},  {"kend", scan::end},    {"kpp", scan::pgup},    {"knp", scan::pgdn},
        {"kich1", scan::ins},   {"kdch1", scan::del},   {"kcbt", scan::back_tab}, {"kf11", scan::f11},
        {"kf12", scan::f12},    {"kUP", scan::up},      {"kDN", scan::down},    {"kri", scan::up},
        {"kind", scan::down},   {"kLFT", scan::left},   {"kRIT", scan::right},  {"kHOM", scan::home},
        {"kEND", scan::end},    {"kPRV", scan::pgup},   {"kNXT", scan::pgdn},   {"kIC", scan::ins},
        {"kDC", scan::del},
    };
    if (name == "kbs") return plain(0, key::backspace);
    if (name == "kent") return plain(0, key::enter);
    for (const Named& n : named)
        if (n.name == name) return extended(0, n.scan_code);
    int number = 0;
    if (name.starts_with("kf")) std::from_chars(name.data() + 2, name.data() + name.size(), number);
    if (number >= 1 && number <= 10) return extended(0, scan::f1 + number - 1);
    return nothing(0);
}

// Bytes that are a key of their own on every terminal.
bool keeps_its_own_meaning(std::string_view bytes) {
    if (bytes.empty()) return true;
    const auto first = static_cast<unsigned char>(bytes[0]);
    if (first >= 0x20 && first < 0x7F) return true;  // typing a character
    return bytes.size() == 1 && (first == key::ctrl_c || first == key::tab || first == key::enter || first == key::esc);
}

}  // namespace

const std::vector<std::string_view>& TerminalKeys::capabilities() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> n = {"kbs", "kcuu1", "kcud1", "kcub1", "kcuf1"};
        static const std::vector<std::string> f_keys = [] {
            std::vector<std::string> f;
            for (int i = 1; i <= 63; ++i) f.push_back("kf" + std::to_string(i));
            return f;
        }();
        for (int i = 0; i < 10; ++i) n.push_back(f_keys[i]);
        for (std::string_view s : {"khome", "kend", "kpp", "knp", "kich1", "kdch1", "kcbt", "kent", "kf11", "kf12",
                                   "kUP", "kDN", "kri", "kind", "kLFT", "kRIT", "kHOM", "kEND", "kPRV", "kNXT",
                                   "kIC", "kDC"})
            n.push_back(s);
        for (int i = 12; i < 63; ++i) n.push_back(f_keys[i]);
        return n;
    }();
    return names;
}

void TerminalKeys::learn(std::string_view name, std::string_view bytes) {
    if (name == "kcub1" && bytes == "\b") left_sends_backspace_ = true;
    if (keeps_its_own_meaning(bytes)) return;
    if (std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.bytes == bytes; })) return;
    DecodedKey k = key_of_capability(name);
    if (k.count == 0) {
        // F13 and up: the key the fixed forms make of it (xterm's shifted
        // F1 is F1), else none; either way the whole string is used.
        const DecodedKey fixed = decode_key(bytes, false);
        if (fixed.consumed == bytes.size() && fixed.count == 2) k = fixed;
    }
    k.consumed = bytes.size();
    entries_.push_back({std::string(bytes), k});
}

DecodedKey decode_key(std::string_view input, bool more_may_follow, const TerminalKeys& keys) {
    const TerminalKeys::Entry* best = nullptr;
    bool longer_may_come = false;
    for (const TerminalKeys::Entry& e : keys.entries()) {
        if (input.starts_with(e.bytes)) {
            if (!best || e.bytes.size() > best->bytes.size()) best = &e;
        } else if (e.bytes.size() > input.size() && std::string_view(e.bytes).starts_with(input)) {
            longer_may_come = true;
        }
    }
    if (longer_may_come && more_may_follow) return wait_for_more();
    const DecodedKey fixed = decode_key(input, more_may_follow);
    if (!best) return fixed;
    // A longer key of the fixed forms is not cut in two.
    if (fixed.count > 0 && fixed.consumed > best->bytes.size()) return fixed;
    return best->key;
}

std::vector<int> decode_all(std::string_view input, const TerminalKeys& keys) {
    std::vector<int> out;
    while (!input.empty()) {
        const DecodedKey k = decode_key(input, false, keys);
        for (int i = 0; i < k.count; ++i) out.push_back(k.bytes[i]);
        input.remove_prefix(k.consumed);
    }
    return out;
}

// Esc, rubout and the other special bytes are below 128 too, so they must be tested before the
// plain character case.
DecodedKey decode_key(std::string_view input, bool more_may_follow) {
    if (input.empty()) return wait_for_more();
    const auto b = static_cast<unsigned char>(input[0]);
    if (b == key::esc) return decode_escape(input, more_may_follow);
    if (b == key::rubout || b == key::backspace) return plain(1, key::backspace);
    if (b == key::line_feed || b == key::enter) return plain(1, key::enter);
    if (b == 0) return nothing(1);  // a PC never sends a bare 0
    if (b < 128) return plain(1, b);
    return decode_utf8(input, more_may_follow);
}

std::vector<int> decode_all(std::string_view input) { return decode_all(input, TerminalKeys{}); }

}  // namespace t6
