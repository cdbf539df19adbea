// Sort key selection: the key field picked by number from the field list.
#include "console/console.h"
#include "dialogs/dialogs.h"

namespace t6 {

void sort_key_selection(Design& d, int n) {
    make_window(1, 1, 79, 24, 15, 1);
    for (int i = 1; i <= n && i <= max_fields; ++i) {
        put(" ");
        put_number(i, 3);
        put(" ");
        put_line(d.fields[i].declaration.text());
    }
    // Only the first 20 fields can be the key, however many there are.
    do {
        put_line();
        put(" Sort key # ");
        get_number(d.key_field, where_x(), where_y());
    } while (d.key_field < 1 || d.key_field > 20 || d.key_field > n);
    text_background(0);
    remove_window();
}

}  // namespace t6
