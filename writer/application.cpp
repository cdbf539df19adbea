// The generated program, section after section into one open file.
#include "writer/writer.h"

namespace t6 {

// A Real or Char key leaves both flags false, and find looks at the kind again to tell them apart.
KeyFacts key_facts(const Design& d, int key) {
    KeyFacts k;
    k.key = key_field_number(d, key);
    if (k.key <= fields_in(d)) {
        FieldKind kind = d.fields[k.key].declaration.kind();
        k.key_is_string = kind == FieldKind::String;
        k.key_is_integer = kind == FieldKind::Integer;
    }
    return k;
}

// Pascal wants a procedure declared before its first call, so this order is fixed: edit in the
// browser calls find and change_record from the sections before it.
void write_program_text(TextOut& out, const Design& d, const KeyFacts& k) {
    write_prologue(out, d, k);
    write_support_procs(out, d, k);
    write_screen_procs(out, d, k);
    write_entry_printing(out, d, k);
    write_browser(out, d, k);
    write_add_report(out, d, k);
    write_main(out, d, k);
}

void write_program_file(const Design& d, int key) {
    TextOut out;
    open_out(out, d.name + ".pas", true);
    write_program_text(out, d, key_facts(d, key));
    out.close();
}

}  // namespace t6
