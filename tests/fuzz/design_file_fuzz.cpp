// The design file loader on arbitrary bytes: it either refuses the file with
// the runtime error report or stores a design within the model's limits, and
// what it stored saves and loads back the same.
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
        check(f.declaration.size() <= t6::declaration_max);
        check(f.old_declaration == f.declaration);
    }
    for (const auto& f : d.formulas) check(f.text.size() <= t6::formula_max);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    t6::Design d = t6::start_design();
    try {
        t6::parse_design(d, text, "FUZZ.var");
    } catch (const t6::RunEnd& e) {
        check(e.exit_code == 106 && e.message == "Runtime error 106 at reading FUZZ.var.");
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
