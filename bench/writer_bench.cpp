// Writing the three generated programs of the largest design (50 fields of
// every kind, 50 formulas) against writing the same bytes with one write
// per file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "companions/companions.h"
#include "console/console.h"
#include "console/scripted_terminal.h"
#include "design/record_include.h"
#include "tests/test_support.h"
#include "writer/writer.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;

// Fills each field slot and formula slot, so the writers meet their longest input. The values
// follow from the index alone, which makes the output the same on every call.
Design largest_design() {
    static const char* types[] = {" : String20;", " : Integer;", " : real;", " : String80;",
                                  " : String1;",  " : real;",    " : String5;"};
    Design d = start_design();
    d.name = "BIG";
    d.title = "The largest design there can be";
    d.places_before = 5;
    d.places_after = 1;
    d.next_field = max_fields + 1;
    for (int i = 1; i <= max_fields; ++i) {
        Field& f = d.fields[i];
        // The type goes by the remainder, so field1 is an Integer, field2 a real and field7 a
        // String20.
        f.declaration = "field" + std::to_string(i) + types[i % 7];
        // Each fifth field has no old declaration and counts as changed, so the conversion text
        // resets it instead of copying it: field5, a real, is set to 0.
        f.old_declaration = i % 5 == 0 ? "" : f.declaration;  // a changed design for conv.pas
        f.changed = i % 5 == 0;
        f.prompt = "Prompt number " + std::to_string(i) + ":";
        f.length = 20;
        // Prompts fill rows 4 to 21, then move 26 columns right. Field 19 is back on row 4, its
        // 17-character prompt gives an end column of 2 + 26 + 17 = 45, and input starts at 46.
        f.prompt_row = static_cast<int16_t>(4 + (i - 1) % 18);
        f.prompt_end_col = static_cast<int16_t>(2 + (i - 1) / 18 * 26 + f.prompt.size());
        f.input_col = static_cast<int16_t>(f.prompt_end_col + 1);
        f.input_row = f.prompt_row;
    }
    d.formula_count = max_formulas;
    for (int k = 1; k <= max_formulas; ++k)
        d.formulas[k] = {"field2*field3+" + std::to_string(k) + ":5:1", 60, static_cast<int16_t>(4 + k % 18)};
    return d;
}

// The sort text is built from the record include file on disk, so that file must be written before
// this is called. Each output is closed before the next is opened.
void write_all(const Design& d) {
    const KeyFacts k = key_facts(d, 1);
    {
        TextOut out;
        open_out(out, d.name + ".pas", false);
        write_program_text(out, d, k);
        out.close();
    }
    {
        TextOut out;
        open_out(out, d.name + "s.pas", false);
        write_sort_text(out, d);
        out.close();
    }
    {
        TextOut out;
        open_out(out, "conv.pas", false);
        write_conversion_text(out, d);
        out.close();
    }
}

// Reads in binary, a block at a time, until fread returns 0. The file must already exist.
std::string bytes_of(const fs::path& p) {
    std::string s;
    std::FILE* f = std::fopen(p.c_str(), "rb");
    char buf[65536];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, f)) s.append(buf, n);
    std::fclose(f);
    return s;
}

void BM_WriteThreePrograms(benchmark::State& state) {
    test::ScratchDir tmp;
    ScriptedTerminal term;
    attach_terminal(term);
    const Design d = largest_design();
    write_program_record_include(d);  // read by the sort program writer; flushed on purpose, not timed
    std::size_t bytes = 0;
    for (auto _ : state) {
        write_all(d);
        benchmark::ClobberMemory();
    }
    // The sizes are taken after the loop, when the files exist; each pass writes the same bytes,
    // so one set times the iterations is the total.
    for (const char* name : {"BIG.pas", "BIGs.pas", "conv.pas"}) bytes += fs::file_size(name);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["file_bytes"] = static_cast<double>(bytes);
}

// The baseline: the programs are generated once outside the timing and held in memory, so the loop
// measures only opening, writing and closing. The gap to the other benchmark is the cost of
// producing the text.
void BM_OneWritePerFile(benchmark::State& state) {
    test::ScratchDir tmp;
    ScriptedTerminal term;
    attach_terminal(term);
    const Design d = largest_design();
    write_program_record_include(d);
    write_all(d);
    const std::pair<const char*, std::string> files[] = {
        {"BIG.pas", bytes_of("BIG.pas")}, {"BIGs.pas", bytes_of("BIGs.pas")}, {"conv.pas", bytes_of("conv.pas")}};
    std::size_t bytes = 0;
    for (const auto& f : files) bytes += f.second.size();
    for (auto _ : state) {
        for (const auto& [name, text] : files) {
            std::FILE* out = std::fopen(name, "wb");
            std::fwrite(text.data(), 1, text.size(), out);
            // Closing inside the loop keeps the flush of buffered bytes in the measured time.
            std::fclose(out);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

BENCHMARK(BM_WriteThreePrograms)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneWritePerFile)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace t6

BENCHMARK_MAIN();
