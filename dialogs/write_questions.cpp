// The questions asked while the programs are written, on the rows where
// the messages of the writing stand.
#include "console/console.h"
#include "dialogs/dialogs.h"

namespace t6 {

bool sort_rewrite_question() {
    goto_xy(25, 14);
    clear_eol();
    put("Do you want to rewrite the sort program? (Y/N) ");
    return yes();
}

bool conversion_question() {
    goto_xy(10, 16);
    clear_eol();
    put("Do you want me to write a program to convert your old data? (Y/N) ");
    return yes();
}

}  // namespace t6
