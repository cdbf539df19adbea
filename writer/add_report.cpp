// The procedures `add` (append records) and `report` (list the records that
// meet the criteria typed on a full-screen form) of the generated program.
#include <string>

#include "design/text_util.h"
#include "writer/writer.h"

namespace t6 {
namespace {

// A char field is handled as a one-character String field.
bool compared_as_text(const Field& f) {
    FieldKind kind = f.declaration.kind();
    return kind == FieldKind::String || kind == FieldKind::Char;
}

// Writes a fixed text that needs no Design. The generated code seeks to the end of the file once;
// each write then appends and moves on. Inside the loop `ch` must be set again, since the Y/N
// answer overwrites it, and FillChar clears the whole record so that nothing of the previous one
// is carried over.
void write_add(TextOut& out) {
    out.line(separator_line);
    block(out, R"(
procedure add;
var
   key : String80;
   ch, c : char;
   recnum : Integer;
   modified, add, up : boolean;

begin
   add := false;
   seek(d,filesize(d));
   recnum := filepos(d) + 1;
   display_edit_screen;
   textbackground(wb2);
   repeat
      ch := 'C';
      clear_fields(#254);
      init;
      FillChar(Rec,SizeOf(Rec),0);
      change_record(key,ch,modified);
      write(d,rec);
      Make_Window(20,13,60,16,wf2,wb2);
      write('Add another record? (Y/N) ');
      repeat Ch := ReadKey; until upcase(ch) in ['Y','N'];
      remove_window;
   until upcase(ch) <> 'Y';
   remove_window;
   { sort; }
end;

)");
}

// Labels 1 to 20 on the first line, 21 on every further line.
void label_list(TextOut& out, const Design& d) {
    std::string text;
    int counter = 0;
    for (int i = 1; i <= fields_in(d); ++i) {
        // Label 21 starts the second line but resets the counter to 0, not 1, so it goes
        // uncounted: the next break comes at label 42, and that line holds 21 to 41.
        if (++counter > 20) {
            counter = 0;
            out.line(text);
            text.clear();
        }
        text += right_aligned(i, 2) + ",";
    }
    // EOD closes the list, so the comma after the last number is always followed by a label.
    out.line(text + "EOD;");
    out.line();
}

// A number's text goes into a full-length String: str of a real writes past
// the declared length of a shorter one.
void criteria_declaration(TextOut& out, const Field& f) {
    std::string type = ": String;";
    switch (f.declaration.kind()) {
    case FieldKind::String: type = f.declaration.type_part(); break;
    case FieldKind::Char: type = ": String1;"; break;
    case FieldKind::Integer:
    case FieldKind::Real: break;
    }
    block(out, "   $name$1,$name$2$type$", {{"name", f.declaration.name()}, {"type", type}});
}

int entry_limit(const Field& f) {
    switch (f.declaration.kind()) {
    case FieldKind::String: return f.length;
    case FieldKind::Char: return 1;
    case FieldKind::Integer:
    case FieldKind::Real: break;
    }
    return 10;  // what a typed number criterion needs
}

// The prompt lands inside a Pascal literal, so its quotes are doubled: Owner's would otherwise end
// the string early.
void prompt_line(TextOut& out, const Field& f) {
    block(out, "   fwrite($col$,$row$,b*16+f,'$prompt$');",
          {{"col", prompt_start(f)}, {"row", f.prompt_row}, {"prompt", quote_doubled(f.prompt)}});
}

void entry_steps(TextOut& out, const Design& d) {
    const int n = fields_in(d);
    for (int i = 1; i <= n; ++i) {
        const Field& f = d.fields[i];
        block(out, R"(
$label$:
$name$1 := '';
   EditLine($name$1,$limit$,$col$,$row$,LegalChars,Term,Tc);)",
              {{"label", right_aligned(i, 2)},
               {"name", f.declaration.name()},
               {"limit", entry_limit(f)},
               {"col", f.input_col},
               {"row", f.input_row}});
        if (i > 1)
            block(out,
                  i < n ? "   If Tc = UpKey then goto $back$; If Tc = Esc then goto EOD;"
                        : "   If Tc = UpKey then goto $back$;",
                  {{"back", right_aligned(i - 1, 2)}});
    }
    if (n == 1) out.line();
}

// Numbers reach `match` as text in the width of the numeric output.
void conversion_lines(TextOut& out, const Design& d) {
    for (int i = 1; i <= fields_in(d); ++i) {
        const Declaration& decl = d.fields[i].declaration;
        const std::string name(decl.name());
        switch (decl.kind()) {
        case FieldKind::Integer:
            block(out, "      str(rec.$name$:$before$,$name$2);",
                  {{"name", name}, {"before", d.places_before}});
            break;
        case FieldKind::Real:
            block(out, "      str(rec.$name$:$before$:$after$,$name$2);",
                  {{"name", name}, {"before", d.places_before}, {"after", d.places_after}});
            break;
        case FieldKind::String:
        case FieldKind::Char: break;
        }
    }
}

void match_test(TextOut& out, const Design& d) {
    const int n = fields_in(d);
    for (int i = 1; i <= n; ++i) {
        const Field& f = d.fields[i];
        const std::string value =
            compared_as_text(f) ? std::string(f.declaration.name_blank()) : std::string(f.declaration.name()) + "2";
        block(out, "         $if$(match($name$1,$value$))$and$",
              {{"if", i == 1 ? "if " : ""},
               {"name", f.declaration.name()},
               {"value", value},
               {"and", i < n ? " and" : ""}});
    }
}

// Esc on a criterion jumps past the lines that empty the later ones; from
// three fields on they could be left holding whatever the stack held, so
// every criterion starts empty (an empty one takes any record).
void criteria_start(TextOut& out, const Design& d) {
    if (fields_in(d) < 3) return;
    for (int i = 1; i <= fields_in(d); ++i)
        block(out, "   $name$1 := '';", {{"name", d.fields[i].declaration.name()}});
}

// The pieces must be written in this order, as Pascal wants labels, then variables, then the body.
// All helpers walk the fields from 1 to fields_in(d), which keeps labels, variables and conditions
// in step.
void write_report(TextOut& out, const Design& d) {
    out.line(separator_line);
    block(out, R"(
procedure report;
label)");
    label_list(out, d);
    block(out, R"(
var
   up, q, printer : boolean;
   ch : char;)");
    for (int i = 1; i <= fields_in(d); ++i) criteria_declaration(out, d.fields[i]);
    block(out, R"(

begin
   printer := false;)");
    criteria_start(out, d);
    block(out, R"(
   textbackground(black);
   make_window(1,1,79,25,black,black);
   fwrite(7,1,b*16+f,'Key in search info, or Press ENTER for fields not wanted.');
   fwrite(7,3,b*16+f,'>     <     >=     <=       are valid operators.');
   fwrite(2,2,white,'$rule$');
)",
          {{"rule", std::string(76, '\xC4')}});  // a single line of code page 437
    // All prompts are drawn before the first entry, so the whole form is visible while typing.
    for (int i = 1; i <= fields_in(d); ++i) prompt_line(out, d.fields[i]);
    entry_steps(out, d);
    block(out, R"(
   EOD:
   make_window(20,10,60,13,f,b);
   write(' Output to printer? (Y/N) ');
   if yes then printer := true;
   remove_window;
   cls;
   seek(d,0);
   while not eof(d) do
   begin
      read(d,rec);
)");
    // Must come before match_test, which reads the converted texts. These lines stand outside the
    // `with` block, hence their `rec.` prefix.
    conversion_lines(out, d);
    block(out, R"(
      if keypressed then if abort then
      begin
         remove_window;
         exit
      end;
      with rec do
      begin
)");
    match_test(out, d);
    // Completes the `if` begun by match_test. Screen output then waits for a key, or the window
    // would vanish at once.
    block(out, R"(
      then print_record(printer);
      end;
   end;
   if not printer then Ch := ReadKey;
   remove_window;
end;

)");
}

}  // namespace

void write_add_report(TextOut& out, const Design& d, const KeyFacts&) {
    write_add(out);
    write_report(out, d);
}

}  // namespace t6
