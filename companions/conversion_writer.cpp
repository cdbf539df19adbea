// The conversion program conv.pas: the old record layout as loaded, the new
// one as edited, and one assignment per new field.
#include <string>

#include "companions/companions.h"
#include "design/files.h"
#include "design/text_util.h"

namespace t6 {

namespace {

// "age : Integer;" as "age:Integer;": the blanks around the colon dropped.
std::string without_colon_blanks(std::string_view declaration) {
    const std::size_t colon = declaration.find(':');
    if (colon == std::string_view::npos) return std::string(declaration);
    std::string_view name = declaration.substr(0, colon);
    std::string_view type = declaration.substr(colon + 1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    while (!type.empty() && type.front() == ' ') type.remove_prefix(1);
    return std::string(name) + ":" + std::string(type);
}

}  // namespace

bool in_old_layout(const Design& d, std::string_view declaration) {
    const std::string wanted = without_colon_blanks(declaration);
    for (int i = 1; i <= max_fields; ++i) {
        const std::string& old = d.fields[i].old_declaration;
        if (!old.empty() && same_ignoring_case(without_colon_blanks(old), wanted)) return true;
    }
    return false;
}

std::string conversion_line(const Design& d, const Field& f) {
    if (f.changed != 0 && in_old_layout(d, f.declaration.text())) {
        Field kept = f;
        kept.changed = 0;
        return conversion_line(kept);
    }
    return conversion_line(f);
}

std::string conversion_line(const Field& f) {
    const std::string_view name = f.declaration.name_blank();
    if (f.changed == 0) return filled("      outrec.$name$ := inrec.$name$;", {{"name", name}});
    std::string_view empty = "''";
    switch (f.declaration.kind()) {
        case FieldKind::Integer:
        case FieldKind::Real: empty = "0"; break;
        // A char cannot take the empty string; a blank is its empty value.
        case FieldKind::Char: empty = "' '"; break;
        case FieldKind::String: break;
    }
    return filled("      outrec.$name$ := $empty$;", {{"name", name}, {"empty", empty}});
}

void write_conversion_text(TextOut& out, const Design& d) {
    block(out, R"(
program conv;
Uses
   Crt;
   { Convert Data Base }
   {$I TYPES.INC}

recs = record
)");
    // Every slot that held a field when the design was loaded, as stored.
    for (int i = 1; i <= max_fields; ++i)
        if (!d.fields[i].old_declaration.empty()) out.line("   " + d.fields[i].old_declaration);
    out.line("End;");
    out.line("recout = record");
    const int n = fields_in(d);
    for (int i = 1; i <= n; ++i) out.line("   " + d.fields[i].declaration.text());
    block(out, R"(
End;

var
   i : Integer;
   filein : file of recs;
   fileout : file of recout;
   inrec : recs;
   outrec : recout;

begin { Convert }
   ClrScr;
   GoToXY(20,12);
   Write('Converting $name$.DAT');
   assign(filein,'$name$.DAT');
   reset(filein);
   assign(fileout,'$name$.TMP');
   rewrite(fileout);
   while not eof(filein) do
   begin
      read(filein,inrec);
)",
          {{"name", d.name}});
    for (int i = 1; i <= n; ++i) out.line(conversion_line(d, d.fields[i]));
    block(out, R"(
      write(fileout,outrec);
   end;
   close(filein);
)");
    out.line("   close(fileout); ");  // with its blank after the semicolon
    // The rename replaces the old data file in one step, so it is not erased first.
    block(out, R"(
   assign(fileout,'$name$.TMP');
   rename(fileout,'$name$.DAT');
   Writeln(' Done.');
end.
)",
          {{"name", d.name}});
}

void write_conversion_program(const Design& d) {
    TextOut out;
    open_out(out, "conv.pas", true);
    write_conversion_text(out, d);
    out.close();
}

}  // namespace t6
