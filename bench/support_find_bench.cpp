// Records read by the generated find on a sorted data file: the find
// procedure of the typical design, compiled with the support library into a
// small harness that counts every read and probes keys across the file.
// Goal: at most log2(n) + 2 reads per find.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/program_files.h"
#include "console/console.h"
#include "console/scripted_terminal.h"
#include "tests/support_fixtures.h"
#include "writer/writer.h"

namespace {

namespace fs = std::filesystem;
using namespace t6;

// The find procedure of the generated program, with a count after each read.
std::string counted_find(const std::string& program) {
    // The slice depends on the generated program placing find ahead of display_data, with nothing
    // between them that the harness can't compile. A missing marker gives an empty string, which
    // build_harness treats as a failed build.
    std::size_t from = program.find("procedure find(");
    std::size_t to = program.find("procedure display_data;");
    if (from == std::string::npos || to == std::string::npos) return {};
    std::string text = program.substr(from, to - from);
    // Matched letter for letter: a read spelled or spaced differently would go uncounted, and the
    // reported reads would be too low.
    const std::string read = "read(d,rec);";
    for (std::size_t p = text.find(read); p != std::string::npos; p = text.find(read, p)) {
        text.insert(p + read.size(), " reads := reads + 1;");
        // Step past the read just handled; otherwise the next search would find it again and the
        // loop would never end.
        p += read.size();
    }
    return text;
}

// The find text is pasted after these globals and uses them by name, and the inserted counts need
// reads. recs must declare the same fields as the design in build_harness.
const char* harness_head = R"(program findb;
uses Crt, Windows;
type
   String80  = String[80];
   String20  = String[20];
   String12  = String[12];
   recs = record
      name : String20;
      age : Integer;
   end;
var
   d : file of recs;
   rec : recs;
   reads, f, b : Integer;
)";

// Keys K0000001.. sort the same with and without upper-casing.
const char* harness_body = R"(
var
   i, n, step, most, total, probes, code : Integer;
   found : boolean;
   s : String12;
procedure probe(i : Integer);
begin
   str(i:7, s);
   while pos(' ', s) > 0 do s[pos(' ', s)] := '0';
   reads := 0;
   find('k' + s, found);
   if not found or (rec.age <> i) then writeln('miss ', i);
   if reads > most then most := reads;
   total := total + reads;
   probes := probes + 1;
end;
begin
   val(ParamStr(1), n, code);
   assign(d, 'ABC.DAT');
   rewrite(d);
   for i := 1 to n do
   begin
      str(i:7, s);
      while pos(' ', s) > 0 do s[pos(' ', s)] := '0';
      rec.name := 'K' + s;
      rec.age := i;
      write(d, rec);
   end;
   most := 0; total := 0; probes := 0;
   step := n div 2000;
   if step < 1 then step := 1;
   i := 1;
   while i <= n do begin probe(i); i := i + step; end;
   probe(n);
   writeln(most, ' ', total / probes:0:3, ' ', probes);
   close(d);
end.
)";

// Builds the harness once, in a directory of its own; "" on failure.
std::string build_harness() {
    // Set only after a successful build, so later calls return at once, while a failed build is
    // tried again in the same folder.
    static std::string dir;
    if (!dir.empty()) return dir;
    static test::ScratchDir scratch(test::ScratchDir::stay);
    const std::string made = scratch.dir.string();
    fs::path old = fs::current_path();
    // The files below are written and compiled by bare name, so the working directory must be the
    // scratch folder until the compile is over.
    fs::current_path(made);
    ScriptedTerminal term;
    attach_terminal(term);
    Design d = test::new_design("abc", "Find");
    d.key_field = 1;
    d.fields[1].declaration = "name : String20;";
    d.fields[1].length = 20;
    d.fields[2].declaration = "age : Integer;";
    d.fields[2].length = 150;
    d.next_field = 3;
    write_program_files(d);
    std::string find = counted_find(test::file_bytes("ABC.pas"));
    test::write_text("findb.pas", harness_head + find + harness_body);
    // An empty find skips the compile, as probe would have nothing to call.
    bool ok = !find.empty() && test::compile("findb") == 0;
    fs::current_path(old);
    if (ok) dir = made;
    return dir;
}

void BM_FindByKey(benchmark::State& state) {
    const long n = state.range(0);
    std::string dir = build_harness();
    if (dir.empty()) {
        state.SkipWithError("the harness did not build (is fpc installed?)");
        return;
    }
    long most = 0, probes = 0;
    double mean = 0;
    for (auto _ : state) {
        std::string command = "cd " + dir + " && ./findb " + std::to_string(n) + " < /dev/null";
        FILE* p = popen(command.c_str(), "r");
        char line[256] = {0};
        // Only the first line is read. A failed probe prints its "miss" line before the totals, so
        // the scan yields fewer than three numbers and that line becomes the error text.
        if (!p || !fgets(line, sizeof line, p) || std::sscanf(line, "%ld %lf %ld", &most, &mean, &probes) != 3) {
            if (p) pclose(p);
            state.SkipWithError(("harness output: " + std::string(line)).c_str());
            return;
        }
        pclose(p);
    }
    state.counters["records"] = static_cast<double>(n);
    state.counters["reads_max"] = static_cast<double>(most);
    state.counters["reads_mean"] = mean;
    state.counters["goal"] = std::log2(static_cast<double>(n)) + 2;
    // With n = 30000 the step is 15, giving 2000 probes from record 1 to 29986, plus one of the
    // last record: 2001.
    state.counters["probes"] = static_cast<double>(probes);
    // For 30000 records the limit is about 16.87, so 16 reads pass and 17 fail; for 1000000 it is
    // about 21.93, so 21 pass.
    if (most > std::log2(static_cast<double>(n)) + 2) state.SkipWithError("more reads than log2(n) + 2");
}

// The keys and probes are fixed by n, so one iteration gives the read counts. The time shown also
// covers writing the data file.
BENCHMARK(BM_FindByKey)->Arg(30000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
