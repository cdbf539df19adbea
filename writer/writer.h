// The application program writer: NAME.pas section by section into one
// open file.
#pragma once
#include "design/files.h"
#include "design/model.h"
#include "design/text_util.h"

namespace t6 {

// Facts about the key field, fixed when the writer starts.
struct KeyFacts {
    int key = 1;                  // key field number, 1 to max_fields (key_field_number)
    bool key_is_string = false;
    bool key_is_integer = false;
};

KeyFacts key_facts(const Design& d, int key);

// NAME.pas of the design as it stands, replacing one that is there.
void write_program_file(const Design& d, int key);

// NAME.pas into an open file: the seven sections below, in order.
void write_program_text(TextOut& out, const Design& d, const KeyFacts& k);

// Each generated section, in file order.
void write_prologue(TextOut& out, const Design& d, const KeyFacts& k);
void write_support_procs(TextOut& out, const Design& d, const KeyFacts& k);
void write_screen_procs(TextOut& out, const Design& d, const KeyFacts& k);
void write_entry_printing(TextOut& out, const Design& d, const KeyFacts& k);
void write_browser(TextOut& out, const Design& d, const KeyFacts& k);
void write_add_report(TextOut& out, const Design& d, const KeyFacts& k);
void write_main(TextOut& out, const Design& d, const KeyFacts& k);

}  // namespace t6
