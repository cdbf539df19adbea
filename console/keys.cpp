/*
 * Builds two 256-entry key tables, each filled once on its first call and then shared by
 * reference, for testing key codes by index.
 */
#include "console/keys.h"

namespace t6 {

const CharSet& legal_chars() {
    static const CharSet set = [] {
        CharSet s;
        for (int c = 32; c <= 122; ++c) s.set(c);
        return s;
    }();
    return set;
}

const KeySet& term_keys() {
    static const KeySet set = [] {
        KeySet s;
        for (int k : {key::tab, key::enter, key::esc, key::up, key::down}) s.set(k);
        return s;
    }();
    return set;
}

}  // namespace t6
