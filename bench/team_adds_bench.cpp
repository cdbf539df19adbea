// A team at work on one data file: 1 and 25 compiled data-entry programs
// of the typical design (abc: name : String20, age : Integer), each on a
// pseudo-terminal of its own, all in ADD RECORD at once, each adding 40
// records as fast as it is answered. An add's latency is the time from the
// Enter that ends a record's last field (its name and age typed 30 ms
// before) to the "Add another record?" question on that program's
// terminal: the write under the adds' lock, the check that the name still
// leads to the file, the redraw. Counters: the median, p99 and maximum of
// every add, in ms, and the records lost (the data file must hold every
// record once).
#include <benchmark/benchmark.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/program_files.h"
#include "console/console.h"
#include "console/scripted_terminal.h"
#include "tests/console_pty.h"
#include "tests/support_fixtures.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int adds_each = 40;
constexpr auto typing_gap = std::chrono::milliseconds(30);  // the fields typed, then Enter
constexpr auto give_up = std::chrono::seconds(120);

// The typical design's programs, compiled once in a folder of their own.
const fs::path& built() {
    static test::ScratchDir scratch(test::ScratchDir::stay);
    static bool done = false;
    if (!done) {
        const fs::path old = fs::current_path();
        fs::current_path(scratch.dir);
        ScriptedTerminal term;
        attach_terminal(term);
        Design d = test::typical_design();
        write_program_files(d);
        if (test::compile("ABC") != 0) std::fprintf(stderr, "ABC did not compile\n");
        fs::current_path(old);
        done = true;
    }
    return scratch.dir;
}

// One member of the team: a program on its terminal and where it is.
struct Typist {
    enum Step { starting, at_menu, typed, asked, finished };
    test::Pty pty{80, 25, false};
    std::unique_ptr<test::PtyProgram> program;
    std::string seen;  // output since the last step
    Step step = starting;
    int added = 0;
    int number = 0;
    Clock::time_point since;

    Typist(const fs::path& dir, int n) : number(n) {
        program = std::make_unique<test::PtyProgram>(pty, dir.string(), std::vector<std::string>{"./ABC"},
                                                     std::vector<std::pair<std::string, std::string>>{{"TERM", "xterm"}});
    }
    std::string name_of(int record) const {
        char s[16];
        std::snprintf(s, sizeof s, "P%02dR%03d", number, record);
        return s;
    }
    void type_next() {
        pty.send((added > 0 ? "y" : "") + name_of(added) + "\r30");
        step = typed;
        since = Clock::now();
    }
    void drain() {
        char buf[65536];
        for (;;) {
            const ssize_t n = ::read(pty.master, buf, sizeof buf);
            if (n <= 0) break;
            seen.append(buf, static_cast<std::size_t>(n));
            pollfd p{pty.master, POLLIN, 0};
            if (::poll(&p, 1, 0) <= 0) break;
        }
    }
    // One step on, where one is due; an add's latency into `latencies`.
    void advance(std::vector<double>& latencies) {
        const auto now = Clock::now();
        switch (step) {
            case starting:
                if (seen.find("Records:") == std::string::npos) return;
                seen.clear();
                pty.send("\x1b[20~");  // F9: ADD RECORD
                step = at_menu;
                return;
            case at_menu:
                if (seen.find("Name:") == std::string::npos) return;
                type_next();
                return;
            case typed:
                if (now - since < typing_gap) return;
                seen.clear();
                since = Clock::now();
                pty.send("\r");
                step = asked;
                return;
            case asked:
                if (seen.find("Add another") == std::string::npos) return;
                latencies.push_back(std::chrono::duration<double, std::milli>(now - since).count());
                seen.clear();
                if (++added < adds_each) {
                    type_next();
                } else {
                    pty.send("n");
                    step = finished;
                }
                return;
            case finished: return;
        }
    }
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t at = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[at];
}

// Names of the data file's records (String20 first in each record).
std::vector<std::string> names_in(const fs::path& data, std::size_t record_size) {
    const std::string bytes = test::file_bytes(data);
    std::vector<std::string> names;
    for (std::size_t at = 0; at + record_size <= bytes.size(); at += record_size)
        names.push_back(bytes.substr(at + 1, static_cast<unsigned char>(bytes[at])));
    return names;
}

void BM_TeamAdds(benchmark::State& state) {
    const int programs = static_cast<int>(state.range(0));
    const fs::path& dir = built();
    const std::size_t record_size = 28;  // name String20 (21 bytes), age Integer at 24 (typical_record)
    std::vector<double> latencies;
    double lost = 0;
    for (auto _ : state) {
        fs::remove(dir / "ABC.DAT");
        fs::remove(dir / "ABC.LAY");
        std::vector<std::unique_ptr<Typist>> team;
        // the first makes the data file, the others come in beside it
        team.push_back(std::make_unique<Typist>(dir, 0));
        const auto start = Clock::now();
        while (team[0]->step == Typist::starting && Clock::now() - start < give_up) {
            pollfd p{team[0]->pty.master, POLLIN, 0};
            if (::poll(&p, 1, 5) > 0) team[0]->drain();
            team[0]->advance(latencies);
        }
        for (int i = 1; i < programs; ++i) team.push_back(std::make_unique<Typist>(dir, i));
        std::vector<pollfd> fds(team.size());
        const auto begun = Clock::now();
        for (;;) {
            bool all_done = true;
            for (const auto& t : team) all_done = all_done && t->step == Typist::finished;
            if (all_done || Clock::now() - begun > give_up) break;
            for (std::size_t i = 0; i < team.size(); ++i) fds[i] = {team[i]->pty.master, POLLIN, 0};
            if (::poll(fds.data(), fds.size(), 1) > 0)
                for (std::size_t i = 0; i < team.size(); ++i)
                    if (fds[i].revents & POLLIN) team[i]->drain();
            for (const auto& t : team) t->advance(latencies);
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begun).count());
        std::set<std::string> kept;
        for (const std::string& n : names_in(dir / "ABC.DAT", record_size)) kept.insert(n);
        for (const auto& t : team)
            for (int r = 0; r < adds_each; ++r)
                if (!kept.count(t->name_of(r))) ++lost;
        if (names_in(dir / "ABC.DAT", record_size).size() != kept.size()) ++lost;  // one kept twice
        for (const auto& t : team) kill(t->program->pid, SIGTERM);
    }
    state.counters["adds"] = static_cast<double>(latencies.size());
    state.counters["median_ms"] = percentile(latencies, 0.5);
    state.counters["p99_ms"] = percentile(latencies, 0.99);
    state.counters["max_ms"] = latencies.empty() ? 0 : *std::max_element(latencies.begin(), latencies.end());
    state.counters["lost"] = lost;
}

BENCHMARK(BM_TeamAdds)->Arg(1)->Arg(25)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace t6

BENCHMARK_MAIN();
