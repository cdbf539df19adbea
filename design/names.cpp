/*
 * Supplies the spelling rule and the word tables by which check_identifier in model.cpp refuses
 * names that would break a generated program. A name has to pass is_pascal_identifier and be
 * absent from the compiler's words whatever its use; after that a field is held against the record
 * scope table and a program name against the program table. The tables are plain constant data,
 * searched through in_table, and nothing here keeps state between calls.
 */
#include "design/names.h"

#include <algorithm>
#include <iterator>

#include "design/model.h"

namespace t6 {

namespace {

// Reserved words of the compiler in Turbo Pascal mode, checked by declaring
// each one as a variable.
const std::string_view reserved_table[] = {
    "and", "array", "asm", "begin", "bitpacked", "case", "const", "constructor", "destructor",
    "div", "do", "downto", "else", "end", "exports", "file", "for", "function", "goto", "if",
    "implementation", "in", "inherited", "interface", "label", "library", "mod", "nil", "not",
    "object", "of", "or", "otherwise", "packed", "procedure", "program", "record", "repeat",
    "resourcestring", "set", "shl", "shr", "specialize", "string", "then", "threadvar", "to",
    "type", "unit", "until", "uses", "var", "while", "with", "xor",
};

// Identifiers that the generated programs use where the record's fields are
// in scope: inside every "with rec do" of NAME.pas and "with Customer do" of
// NAMEs.pas. A field of the same name would hide them.
const std::string_view record_scope_table[] = {
    "act", "add", "b", "blue", "choice", "custfileout", "customer", "d", "deleted",
    "display_data", "display_size", "done", "edit", "editline", "eod", "esc", "f", "false",
    "filepos", "formulas", "fwrite", "getintval", "getrealval", "gotoxy", "init",
    "key_personal_data", "legalchars", "length", "lst", "make_window", "match", "menu",
    "modified", "normal", "num", "print_record", "printer", "q", "query", "readchar",
    "remove_window", "report", "ret", "seek", "setcurs", "spaces", "tamount", "tc", "tday",
    "term", "textbackground", "ttype", "up", "upkey", "write", "writeln", "yes",
};

// Identifiers of NAME.pas and of the include files it pulls in: the program's
// name shares the scope of its globals, so it may be none of them.
const std::string_view program_table[] = {
    "a", "abort", "act", "add", "ampm", "answer", "arrow", "assign", "attr", "b", "backup",
    "bakname", "bar_color", "base_name", "beep", "black", "blue",
    "boolean", "break", "byte", "c", "c1", "c2", "can", "ch", "change_record", "char",
    "check", "checknumber", "choice", "choices", "chr", "clear_fields", "clock", "clockon",
    "close", "clr", "clreol", "clrscr", "cls", "code", "col", "collided", "color_monitor",
    "colours", "compress", "configure", "copy", "copy_file", "count", "counter", "cr", "created_mode", "crt", "cur",
    "current", "customexit", "d", "days", "dd", "dec", "default_cancel", "default_compress",
    "delay", "deleted", "directvideo", "display_choices", "display_data", "display_edit_screen",
    "display_size", "distrust", "done", "dos", "dow", "downkey", "dropped", "e", "edit", "editline",
    "editln", "empty", "end_screen", "eod", "eof", "err", "error", "esc", "exec",
    "exist", "exit", "exitcode", "exitproc", "expanded", "f", "f1", "f10", "f2", "f3", "f4",
    "f5", "f6", "f7", "f8", "f9", "false", "fc", "file_mode", "filename", "filepos", "filesize", "fillchar",
    "find", "find_name", "firstname", "fname", "foreign_file", "format", "formulas", "forward", "found",
    "fstring", "fwrite", "get_colors", "get_key", "getdate", "getintval", "getrealval",
    "gettime", "gotoxy", "green", "halt", "hb", "help", "help_line", "helpfile", "hf",
    "hh", "hi", "hivid", "holdalone", "hs", "i", "id", "idlehook", "inc", "init", "init_windows", "input",
    "integer", "ioresult", "issued", "kept", "key", "key_personal_data", "key_search",
    "keyfile", "keyfilename", "keypressed", "keys1", "keys2", "l", "lastname", "lbg",
    "left_sends_backspace", "legalchars", "length", "lf", "lfg", "line", "lname", "lo", "loadprn", "lowvid", "lst",
    "main", "main_menu", "make_window", "match", "menu", "menu_clock_tick", "message", "mid",
    "mm", "mo", "modified", "months", "n", "normal", "num", "number", "ok", "old", "open_file", "open_placed_text",
    "open_print_file", "open_printer", "ord", "own_print_file", "p", "page", "pattern", "pointer", "pos", "pr", "pred", "preset",
    "print_record", "printer", "printer_defaults", "printer_name", "printer_notice", "printer_refusal", "prn_cancel", "prn_compress", "prn_said", "prn_target",
    "prnfile", "put_setting", "q", "query", "quit", "read", "read_code", "read_settings", "readchar",
    "readkey", "readln", "real", "rec", "rec_count", "rec_num", "recid", "recnum", "recs",
    "red", "remove_window", "report", "requireterminal", "reset", "ret", "rewrite",
    "row", "s", "s1", "s2", "savedexitproc", "scratch", "seek", "set_setting",
    "setcurs", "setprn", "setting_count", "setting_labels", "setting_max", "setting_names",
    "setting_value", "setupfile", "sharehold", "show", "show_message", "show_result", "shown", "shrink", "size", "sizeof",
    "sort", "spaces", "ss", "startup", "str", "string1", "string10", "string12",
    "string15", "string2", "string20", "string25", "string3", "string30", "string4", "string40",
    "string5", "string50", "string6", "string60", "string65", "string75", "string80", "strings",
    "succ", "syspath", "t", "tab", "tamount", "target", "tc", "tday", "temp", "temp_commit", "temp_drop", "temp_in_place", "temp_open", "temp_write", "tempfile",
    "temptime", "term", "text", "textbackground", "textcolor", "textfile",
    "the_date", "the_time", "title", "trec", "trecs", "trim_blanks", "true", "ttemp", "ttype", "up",
    "upcase", "upkey", "uppercase", "use_print_file", "use_printer", "v", "val", "value", "wb1", "wb2", "wf1", "wf2", "wherex",
    "wherey", "white", "why", "windmin", "window_depth", "windows", "word", "write", "write_settings",
    "writefailurewords", "writeln", "x", "y", "year", "yellow", "yes", "yy", "yyes", "zero", "zero1", "zero2",
};

// Plain ASCII ranges, independent of the locale: an accented letter, in UTF-8 two or more bytes
// from 0x80 up, matches neither range and makes the name invalid. The underscore counts as a
// letter, so it may also stand first.
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// The spans take their length from the arrays, so a word can be added to a table without a count
// to change. They only point at the arrays, which live as long as the program. The extern
// declarations in names.h give these constants external linkage; without that include they would
// be local to this file and model.cpp would not link.
const std::span<const std::string_view> compiler_reserved_words{reserved_table};
// Applied to fields only. "customer" stands here and not in the program table, so a field of that
// name is refused while a program may have it. A new identifier used inside a generated "with rec
// do" has to be added here, or a field could hide it.
const std::span<const std::string_view> record_scope_identifiers{record_scope_table};
// Applied to program names only. "title" stands here and not in the record scope table, so a field
// may be called Title but a program may not. A new global in the generated program or its include
// files belongs in this table, and in the one above as well if it is used under "with rec do".
const std::span<const std::string_view> program_identifiers{program_table};

bool is_pascal_identifier(std::string_view name) {
    // The test for empty comes first because name[0] needs a character; it also makes begin() + 1
    // below a valid position.
    if (name.empty() || !is_letter(name[0])) return false;
    // For a name of one letter the range is empty and all_of gives true, so "A" passes. "A_1"
    // passes too, while "1A" fails on its first character and "A B" on the blank. Length is not
    // tested here.
    return std::all_of(name.begin() + 1, name.end(), [](char c) { return is_letter(c) || is_digit(c); });
}

// A linear search over whole words, so the order of a table and a repeated word do not affect the
// result. "TDay" is found as "tday", but "str" does not match "string1", since lengths must agree.
bool in_table(std::span<const std::string_view> table, std::string_view name) {
    return std::any_of(table.begin(), table.end(),
                       [&](std::string_view w) { return same_ignoring_case(w, name); });
}

}  // namespace t6
