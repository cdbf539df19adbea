/*
 * Writes the Pascal record declaration of the design's fields to an include file. Both public
 * writers go through write_record_include and differ only in the file name, so the two files get
 * the same text.
 */
#include "design/record_include.h"

#include "design/files.h"

namespace t6 {
namespace {

void write_record_include(const Design& d, const std::string& name) {
    TextOut out;
    open_out(out, name, true);
    for (const auto& line : record_include_lines(d)) out.line(line);
    out.close();
}

}  // namespace

std::vector<std::string> record_include_lines(const Design& d) {
    std::vector<std::string> lines{"recs = record"};
    // Clamped to the table; with no fields just the opening line and "end;" remain.
    const int n = fields_in(d);
    for (int i = 1; i <= n; ++i) lines.push_back("   " + d.fields[i].declaration.text());
    lines.push_back("end;");
    return lines;
}

void write_program_record_include(const Design& d) { write_record_include(d, d.name + ".rcd"); }

void write_rcd_inc(const Design& d) { write_record_include(d, "rcd.inc"); }

}  // namespace t6
