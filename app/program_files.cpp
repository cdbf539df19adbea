#include "app/program_files.h"

#include "companions/companions.h"
#include "console/console.h"
#include "design/record_include.h"
#include "dialogs/dialogs.h"
#include "writer/writer.h"

namespace t6 {
namespace {

// The screen while NAME.pas is written; the name becomes upper case here,
// for every file written after it.
void announce_program(Design& d) {
    clear_screen();
    goto_xy(title_col(d), 1);
    put(d.title);
    goto_xy(25, 12);
    assign_limited(d.name, upper_copy(d.name), name_max);
    put("Creating " + d.name + ".PAS");
}

void sort_program(const Design& d) {
    if (!d.new_design && !sort_rewrite_question()) return;
    goto_xy(25, 14);
    clear_eol();
    put("Creating " + d.name + "S.PAS");
    write_sort_program(d);
}

// A new design has no old data.
void conversion_program(const Design& d) {
    if (d.new_design || !conversion_question()) return;
    goto_xy(5, 16);
    clear_eol();
    goto_xy(25, 16);
    put("Creating CONV.PAS");
    write_conversion_program(d);
}

}  // namespace

void write_program_files(Design& d) {
    write_program_record_include(d);
    announce_program(d);
    write_program_file(d, d.key_field);
    sort_program(d);
    conversion_program(d);
}

}  // namespace t6
