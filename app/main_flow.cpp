#include "app/main_flow.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/program_files.h"
#include "console/console.h"
#include "design/design_file.h"
#include "design/files.h"
#include "design/model.h"
#include "design/run_end.h"
#include "design/shown.h"
#include "design/workplace.h"
#include "dialogs/dialogs.h"

namespace t6 {
namespace {

// Code page 437: box corners and lines, the name placeholder.
constexpr char top_left = '\xDA', top_right = '\xBF', bottom_left = '\xC0', bottom_right = '\xD9';
constexpr char horizontal = '\xC4', vertical = '\xB3', placeholder = '\xFE';

constexpr int name_col = 36, name_row = 11, name_width = 7;

const std::string_view notice_lines[] = {
    "Application generator for the text console",
    "Design a record on screen; get a Pascal program",
    "that enters, browses, sorts and reports it.",
};

void write_at(int col, int row, std::string_view text) {
    goto_xy(col, row);
    put(text);
}

std::string placeholders() { return std::string(name_width, placeholder); }

void show_banner() {
    text_color(15);
    text_background(0);
    clear_screen();
    write_at(14, 5, "            TOLVAN6.EXE");
    for (int i = 0; i < 3; ++i) write_at(14, 6 + i, notice_lines[i]);
    text_background(1);
    const std::string line(29, horizontal);
    write_at(19, 10, top_left + line + top_right);
    write_at(19, 11, vertical + std::string("  PROGRAM NAME: ") + placeholders() + ".PAS  " + vertical);
    write_at(19, 12, bottom_left + line + bottom_right);
}

// The name is also a file name in the current directory: a path separator
// would write elsewhere.
bool acceptable_name(const Design& d, const std::string& name) {
    return check_identifier(d, name, NameUse::program) && name.find_first_of("/\\") == std::string::npos;
}

// Empty when the user gave none.
std::string ask_program_name(const Design& d) {
    for (;;) {
        std::string name;
        edit_line(name, name_width, name_col, name_row);
        if (name.empty()) return name;
        name = name.substr(0, name.find('.'));
        if (acceptable_name(d, name)) return name;
        beep();
        write_at(name_col, name_row, placeholders());
        goto_xy(name_col, name_row);
    }
}

// Why no program can be written from this design, or empty.
std::string unwritable_reason(const Design& d) {
    if (d.field_count() < 1) return "No program written: the design has no fields.";
    const bool key_named = d.key_field >= 1 && d.key_field <= d.field_count();
    if (key_named && d.fields[d.key_field].declaration.kind() == FieldKind::Char)
        return "No program written: the key field cannot be of type char.";
    // A design file written by hand or by an earlier version may hold names
    // that the dialogues now refuse.
    std::string bad;
    if (!check_identifier(d, d.name, NameUse::program, 0, 0)) bad = d.name;
    for (int i = 1; bad.empty() && i <= d.field_count(); ++i) {
        const std::string name(d.fields[i].declaration.name());
        if (!check_identifier(d, name, NameUse::field, i)) bad = name;
    }
    if (!bad.empty()) return "No program written: the name " + bad + " cannot be compiled.";
    return {};
}

// Fields may have been deleted after the key was chosen.
void settle_key_field(Design& d) {
    const int n = d.field_count();
    if (n < 1 || (d.key_field >= 1 && d.key_field <= n)) return;
    if (n == 1) d.key_field = 1;
    else sort_key_selection(d, n);
}

// The writers after a yes; the reason when the design cannot be written.
std::string write_programs(Design& d) {
    settle_key_field(d);
    const std::string refusal = unwritable_reason(d);
    if (!refusal.empty()) {
        beep();
        write_at(20, 14, refusal);
        return refusal;
    }
    d.program_written = true;
    capture_layout(d);
    // The design is complete now. Written before any program file, so that
    // a failure there can keep what was typed (write_and_save). The writer
    // names it in upper case, as the save at the end does.
    save_design_file(d, upper_copy(d.name));
    write_program_files(d);
    return {};
}

// The programs (after a yes) and the design, replacing the old files as one
// set, the design file last: a run that ends before has kept the old design,
// from which the conversion program can be written again. Only a new
// design, which has no old data, keeps its design file (and the files
// written before) when a writer fails, so that nothing typed is lost.
std::string write_and_save(Design& d) {
    open_file_set();
    try {
        const std::string refusal = yes() ? write_programs(d) : std::string();
        save_design(d);
        commit_file_set(d.name + ".var");
        return refusal;
    } catch (const RunEnd& end) {
        if (d.new_design && end.exit_code != 0) {
            try {
                keep_file_set_after_failure(d.name + ".var");
            } catch (const RunEnd&) {
            }
        }
        drop_file_set();
        throw;
    }
}

std::string current_folder() {
    std::error_code ec;
    const std::string path = std::filesystem::current_path(ec).string();
    return ec ? "this folder" : path;
}

// Right after the name: another run on the same design, or a folder that
// takes no files, ends the run before anything is typed or written.
void claim_workplace(DesignLock& lock, const std::string& name) {
    int error = 0;
    const LockState state = lock_design(lock, name, error);
    if (state == LockState::held_elsewhere)
        throw RunEnd{exit_refused, "The design " + name + " is in use by another tolvan6 run in this folder."};
    const std::string problem = folder_write_problem();
    if (!problem.empty())
        throw RunEnd{exit_refused, "No files can be written in " + shown(current_folder()) + ": " + problem + "."};
    // The design file is the first file written after the design work: if
    // it cannot be replaced, everything typed would be lost.
    const std::string design_file = name + ".var";
    const std::string kept = replace_problem(design_file);
    if (!kept.empty())
        throw RunEnd{exit_refused, find_file(design_file) + " cannot be replaced: " + kept + "."};
    if (state == LockState::failed)
        throw RunEnd{exit_refused, "The design " + name + " cannot be locked (" + lock_file_name(name) +
                                       "): " + std::strerror(error) + "."};
}

RunEnd run(Design& d) {
    Init_Windows();
    text_color(15);
    clear_screen();
    d.next_field = 1;
    d.formula_count = 0;

    show_banner();
    d.name = ask_program_name(d);
    if (d.name.empty()) {
        setcurs(1);
        text_background(0);
        clear_screen();
        return {};
    }
    DesignLock lock;
    claim_workplace(lock, d.name);

    text_background(0);
    goto_xy(14, 15);
    if (exist(d.name + ".var")) {
        put("Will " + d.name + " be a new program? (Y/N) ");
        d.new_design = yes();
    } else {
        d.new_design = true;
    }
    if (!d.new_design) load_design(d);

    if (d.new_design) variable_definition(d);
    else field_editor_menu(d);

    clear_screen();
    write_at(20, 12, "Write program? (Y/N) ");
    const std::string refusal = write_and_save(d);
    remove_window();
    text_background(0);
    setcurs(1);
    clear_screen();
    if (!d.program_written) {
        // The screen is cleared at once; the reason stays on the normal screen.
        if (!refusal.empty()) return {0, "\n" + refusal + "\n\n"};
        return {};
    }
    return {0, "\n       Type COMPILE " + d.name + " to compile.\n\n"};
}

}  // namespace

RunEnd run_generator() {
    Design d = start_design();
    try {
        return run(d);
    } catch (const RunEnd& end) {
        return end;
    }
}

}  // namespace t6
