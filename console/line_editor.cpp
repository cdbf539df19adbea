// The one-line field editor: always inserting, legal characters only, ends
// on a terminating key which it reports upper-cased.
#include <string>

#include "console/console.h"

namespace t6 {

namespace {

std::string blanks(int n) { return std::string(n > 0 ? n : 0, ' '); }

// Text from 0-based index `from`, at most maxlen characters.
std::string_view tail(const std::string& s, std::size_t from, int maxlen) {
    // Deleting the last character leaves from equal to the size, so there is nothing to redraw.
    if (from >= s.size()) return {};
    return std::string_view(s).substr(from, static_cast<std::size_t>(maxlen));
}

}  // namespace

// Edits s in place while p, the 0-based insertion point, runs from 0 to the text's end.
// Terminators are tested before anything else, so a key in term never edits, even one handled
// below.
void EditLine(std::string& s, int maxlen, int x, int y, const CharSet& legal, const KeySet& term,
              int& tc) {
    const auto field = static_cast<std::size_t>(maxlen);
    bool first = true;
    goto_xy(x, y);
    put(s);
    int p = 0;
    int k = 0;
    for (;;) {
        // Redrawing moves the cursor, so each pass puts it back on p before waiting for a key.
        goto_xy(x + p, y);
        k = get_key();
        if (is_terminator(k, term)) break;
        if (types_char(k)) {
            if (p < maxlen && is_legal_char(k, legal)) {
                // A character typed as the very first key replaces the old text; any other first
                // key, such as an arrow, keeps it for editing.
                if (first) {
                    put(blanks(maxlen));
                    if (static_cast<std::size_t>(p) < s.size()) s.erase(p, field);
                    goto_xy(x + p, y);
                }
                // A full field loses its last character to make room: with maxlen 5, typing X at p
                // 1 in ABCDE gives AXBCD.
                if (s.size() == field) s.pop_back();
                s.insert(s.begin() + p, static_cast<char>(k));
                ++p;
                put(tail(s, p - 1, maxlen));
            } else {
                beep();
            }
        } else {
            switch (k) {
            case key::ctrl_s:
            case key::left:
                if (p > 0) --p;
                break;
            case key::ctrl_d:
            case key::right:
                if (p < static_cast<int>(s.size())) ++p;
                break;
            case key::ctrl_a:
            case key::home: p = 0; break;
            case key::ctrl_f:
            case key::end: p = static_cast<int>(s.size()); break;
            case key::ctrl_g:
            case key::del:
                if (p < static_cast<int>(s.size())) {
                    s.erase(p, 1);
                    put(tail(s, p, maxlen));
                    // The text is now one shorter, so a blank covers the old last character.
                    put(" ");
                }
                break;
            case key::backspace:
                if (p > 0) {
                    s.erase(p - 1, 1);
                    // The cursor stands at x + p, so one step left is where the shifted tail must
                    // be redrawn.
                    goto_xy(where_x() - 1, where_y());
                    put(tail(s, p - 1, maxlen));
                    put(" ");
                    --p;
                }
                break;
            case key::ctrl_y:
                put(blanks(maxlen));
                if (static_cast<std::size_t>(p) < s.size()) s.erase(p, field);
                break;
            default: break;
            }
        }
        first = false;
    }
    p = static_cast<int>(s.size());
    goto_xy(x + p, y);
    // Clears what is left of the field after the text.
    put(blanks(maxlen - p));
    tc = upper_key(k);
}

// Holds Enter until the first edit_line call, which passes this reference as tc and so leaves its
// ending key here.
int& last_terminator() {
    static int tc = key::enter;
    return tc;
}

void edit_line(std::string& s, int maxlen, int x, int y) {
    EditLine(s, maxlen, x, y, legal_chars(), term_keys(), last_terminator());
}

}  // namespace t6
