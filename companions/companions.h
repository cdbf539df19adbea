// The sort program writer and the conversion program writer.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "design/files.h"
#include "design/model.h"

namespace t6 {

// The files NAMEs.pas (its record read from NAME.RCD) and conv.pas.
void write_sort_program(const Design& d);
void write_conversion_program(const Design& d);

// The texts alone, into an open file. The sort program takes the lines of
// the record include file, whose first line it drops; without them it reads
// NAME.RCD.
void write_sort_text(TextOut& out, const Design& d, const std::vector<std::string>& record_include);
void write_sort_text(TextOut& out, const Design& d);
// NAME.RCD as lines of at most 200 characters.
std::vector<std::string> read_record_include(const Design& d);
void write_conversion_text(TextOut& out, const Design& d);

// Lines of a text file (LF or CR LF), each cut to `max` characters.
std::vector<std::string> text_lines(std::string_view data, std::size_t max);
// "  LowerCustomer := FirstCust.code < SecondCust.code ;  { define sort order }"
std::string key_comparison_line(const Design& d);
// "      outrec.city  := inrec.city ;" or the reset of a new or changed field.
std::string conversion_line(const Field& f);
// The same, except that a changed field declared as one of the old fields
// (letter case and the blanks around the colon aside) is copied by name:
// only its prompt or place changed.
std::string conversion_line(const Design& d, const Field& f);
// Whether one of the old field declarations equals `declaration` so.
bool in_old_layout(const Design& d, std::string_view declaration);

}  // namespace t6
