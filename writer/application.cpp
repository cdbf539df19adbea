// The writer's one operation: capture, then the record include file and
// the generated program, section after section into one open file.
#include "console/console.h"
#include "design/record_include.h"
#include "writer/writer.h"

namespace t6 {

KeyFacts key_facts(const Design& d, int key) {
    KeyFacts k;
    k.key = key;
    if (key >= 1 && key <= d.field_count()) {
        FieldKind kind = field_kind(d.fields[key].declaration);
        k.key_is_string = kind == FieldKind::String;
        k.key_is_integer = kind == FieldKind::Integer;
    }
    return k;
}

namespace {

// The screen while NAME.pas is written; the name becomes upper case here.
void announce_program(Design& d) {
    clear_screen();
    goto_xy(title_col(d), 1);
    put(d.title);
    goto_xy(25, 12);
    assign_limited(d.name, upper_copy(d.name), name_max);
    put("Creating " + d.name + ".PAS");
}

}  // namespace

void write_program_text(TextOut& out, const Design& d, const KeyFacts& k) {
    write_prologue(out, d, k);
    write_support_procs(out, d, k);
    write_screen_procs(out, d, k);
    write_entry_printing(out, d, k);
    write_browser(out, d, k);
    write_add_report(out, d, k);
    write_main(out, d, k);
}

void write_program_files(Design& d, int key) {
    KeyFacts k = key_facts(d, key);
    write_program_record_include(d);  // still under the name as typed
    announce_program(d);
    TextOut out;
    open_out(out, d.name + ".pas", true);
    write_program_text(out, d, k);
    out.close();
}

void write_application(Design& d, int key) {
    capture_layout(d);
    write_program_files(d, key);
}

}  // namespace t6
