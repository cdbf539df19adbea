// Fixtures of the data command tests: designs written as NAME.var, the
// commands run in the test's own process, and Pascal probes that use the
// generated program's record declaration.
#pragma once
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "design/design_file.h"
#include "design/record_include.h"
#include "exchange/exchange.h"
#include "tests/command_output.h"
#include "tests/support_fixtures.h"
#include "tests/test_support.h"

namespace t6::test {

// A design called `name` with the given declarations, key field `key`.
inline Design design_of(const std::string& name, const std::vector<std::string>& declarations, int key = 1) {
    Design d = new_design(name, "Data");
    for (const std::string& decl : declarations) add_field_at(d, decl, "", 1, 1, 1, length_of(decl));
    d.key_field = static_cast<int16_t>(key);
    return d;
}

inline void write_design(const Design& d) { write_text(d.name + ".var", design_file_text(d)); }

struct Ran {
    int code = -1;
    std::string out, err;
};

inline std::string read_stream(std::FILE* f) {
    std::string s;
    std::rewind(f);
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, f)) s.append(buf, n);
    std::fclose(f);
    return s;
}

// `tolvan6 args...` through the data commands, in this process.
inline Ran run_data(std::vector<std::string> args) {
    args.insert(args.begin(), "tolvan6");
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    Ran r;
    r.code = run_data_command(args, out, err);
    r.out = read_stream(out);
    r.err = read_stream(err);
    return r;
}

// The tolvan6 binary with `args`, no terminal anywhere: standard input from
// /dev/null, output to cmd.out and cmd.err, TERM unset. Ended after 10 s,
// so a command that would wait for ever cannot hold up the suite.
inline Ran run_binary(const std::string& args) {
    const std::string command = "env -u TERM timeout 10 " + std::string(T6_BINARY) + " " + args +
                                " < /dev/null > cmd.out 2> cmd.err";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, file_bytes("cmd.out"), file_bytes("cmd.err")};
}

// The string types of the generated prologue, as a type section.
inline std::string string_types() {
    std::string s = "type\n";
    for (int n : {80, 75, 65, 60, 50, 40, 30, 25, 20, 15, 12, 10, 6, 5, 4, 3, 2, 1})
        s += "   String" + std::to_string(n) + " = String[" + std::to_string(n) + "];\n";
    return s;
}

// The design's record as the record include file declares it, as a type
// section, under another type name when asked.
inline std::string record_declaration(const Design& d, const std::string& type_name = "recs") {
    std::vector<std::string> lines = record_include_lines(d);
    lines.front() = type_name + " = record";
    std::string s = "type\n";
    for (const std::string& l : lines) s += "   " + l + "\n";
    return s;
}

// Compiles probe.pas (the program text) against the support library and
// runs it; its output, or "" with a test failure when it does not build.
inline std::string compile_and_run(const std::string& program) {
    write_text("probe.pas", program);
    const std::string lib = std::string(T6_SOURCE_DIR) + "/support";
    const std::string build = "fpc -Mtp -Fu" + lib + " -Fi" + lib + " -FU. -vn- -vi- -vew probe.pas > probe.log 2>&1";
    if (std::system(build.c_str()) != 0) {
        ADD_FAILURE() << "the probe did not compile:\n" << file_bytes("probe.log") << "\n" << program;
        return {};
    }
    return command_output("./probe < /dev/null");
}

}  // namespace t6::test
