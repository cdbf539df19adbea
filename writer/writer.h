// The application program writer: layout capture, then NAME.pas section by
// section into one open file.
#pragma once
#include "design/files.h"
#include "design/model.h"
#include "writer/text_util.h"

namespace t6 {

// Facts about the key field, fixed when the writer starts.
struct KeyFacts {
    int key = 1;                  // key field number
    bool key_is_string = false;
    bool key_is_integer = false;
};

KeyFacts key_facts(const Design& d, int key);

// Whole operation: title, layout, formulas, NAME.rcd, NAME.pas.
void write_application(Design& d, int key);

// The interactive part (title, layout of a new design, formulas).
void capture_layout(Design& d);

// The places appended to a formula typed without its own width.
void complete_formula(const Design& d, std::string& text);

// The files after the capture: NAME.rcd, then (name now upper case, the
// screen showing the title and "Creating NAME.PAS") NAME.pas, every section
// in order.
void write_program_files(Design& d, int key);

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
