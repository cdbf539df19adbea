// The design file loader on arbitrary bytes: it either refuses the file with
// one line naming the line, storing nothing, or stores a design within the
// model's limits that a program can be made of, and what it stored saves
// and loads back the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "design/design_file.h"
#include "design/run_end.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void check_limits(const t6::Design& d) {
    check(d.next_field >= 1 && d.next_field <= t6::max_fields + 1);
    check(d.formula_count >= 0 && d.formula_count <= t6::max_formulas);
    check(d.title.size() <= t6::title_max);
    for (const auto& f : d.fields) {
        check(f.prompt.size() <= t6::prompt_max);
        check(f.declaration.text().size() <= t6::declaration_max);
        check(f.old_declaration == f.declaration.text());
    }
    for (const auto& f : d.formulas) check(f.text.size() <= t6::formula_max);
    // What was taken can make a program: a type of the table, on the screen.
    check(d.default_type >= 1 && d.default_type <= 20);
    for (int i = 1; i < d.next_field; ++i) {
        const t6::Field& f = d.fields[i];
        check(f.declaration.text().find(" :") != std::string::npos);
        check(f.prompt_row >= 0 && f.prompt_row <= 24 && f.input_row >= 0 && f.input_row <= 24);
        check(f.length >= 1 && f.length <= 200);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    t6::Design d = t6::start_design();
    try {
        t6::parse_design(d, text, "FUZZ.var");
    } catch (const t6::RunEnd& e) {
        // An unreadable number, or a file the dialogues could not have
        // written: either way one line naming the file and the line.
        const bool unreadable =
            e.exit_code == 106 && e.message.starts_with("Runtime error 106 at reading FUZZ.var line ");
        const bool refused = e.exit_code == t6::exit_refused && e.message.starts_with("FUZZ.var line ");
        check(unreadable || refused);
        // Refused before anything was stored.
        check(d.next_field == 1 && d.formula_count == 0 && d.title.empty());
        return 0;
    }
    check_limits(d);
    const std::string saved = t6::design_file_text(d);
    t6::Design again = t6::start_design();
    t6::parse_design(again, saved, "FUZZ.var");
    check(t6::design_file_text(again) == saved);
    return 0;
}
