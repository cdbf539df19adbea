// The compile command on programs the writer made: one line per program
// built, and for a formula that fpc refuses, which formula of the design it
// is, where the design keeps it, and fpc's whole output in the log.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/program_files.h"
#include "companions/companions.h"
#include "console/console.h"
#include "design/design_file.h"
#include "tests/support_fixtures.h"
#include "tests/test_support.h"
#include "writer/writer.h"

namespace t6 {
namespace {

struct Outcome {
    int code = -1;
    std::string out, err;
};

Outcome compile(const std::string& name) {
    const std::string command =
        std::string(T6_SOURCE_DIR) + "/scripts/compile " + name + " </dev/null >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::slurp("out.txt"), test::slurp("err.txt")};
}

// stock: item : String20 (the key) and qty : Integer, with the formulas
// given; NAME.pas, NAMEs.pas and the design file as a run would leave them.
void write_stock(const std::vector<std::string>& formulas) {
    Design d = test::new_design("stock", "Stock list");
    d.key_field = 1;
    test::add_field_at(d, "item : String20;", "Item:", 10, 7, 16, 20);
    test::add_field_at(d, "qty : Integer;", "Qty:", 10, 9, 15, 150);
    for (const std::string& f : formulas) {
        Formula& k = d.formulas[++d.formula_count];
        k.text = f;
        k.col = 15;
        k.row = static_cast<int16_t>(10 + d.formula_count);
    }
    ScriptedTerminal term;
    attach_terminal(term);
    write_program_files(d);
    save_design(d);
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(Compile, FormulasThatCompileGiveOneLinePerProgram) {
    if (!test::have_fpc()) GTEST_SKIP() << "fpc is not installed";
    test::ScratchDir dir;
    write_stock({"qty*2:5", "qty+1:7"});
    const Outcome o = compile("stock");
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out, "Built ./STOCK from STOCK.pas\nBuilt ./STOCKs from STOCKs.pas\n");
    EXPECT_EQ(o.err, "");
    EXPECT_TRUE(has(test::slurp("STOCK.log"), "== fpc STOCK.pas"));
}

struct RefusedFormula {
    std::vector<std::string> formulas;
    int number;        // the one fpc refuses
    int design_line;   // its line in STOCK.var
    std::string fpc_says;
    bool places_hint;  // the appended places are what is wrong
};

TEST(Compile, ARefusedFormulaIsNamedWithItsTextAndPlace) {
    if (!test::have_fpc()) GTEST_SKIP() << "fpc is not installed";
    // 7 lines of settings and 9 per field, then one line per formula.
    const RefusedFormula cases[] = {
        {{"qty*2:5:1"}, 1, 26, "Error: Illegal use of ':'", true},
        {{"qty+1:7", "price*2:5:1"}, 2, 27, "Error: Identifier not found \"price\"", false},
    };
    for (const RefusedFormula& c : cases) {
        const std::string text = c.formulas[c.number - 1];
        SCOPED_TRACE(text);
        test::ScratchDir dir;
        write_stock(c.formulas);
        const Outcome o = compile("stock");
        EXPECT_EQ(o.code, 1);
        EXPECT_EQ(o.out, "Built ./STOCKs from STOCKs.pas\n");
        EXPECT_TRUE(has(o.err, "STOCK.pas:")) << o.err;
        EXPECT_TRUE(has(o.err, ": " + c.fpc_says + "\n  This line shows formula " + std::to_string(c.number) +
                                   " of the design: " + text + "\n"))
            << o.err;
        EXPECT_TRUE(has(o.err, "compile: STOCK.pas did not compile; fpc's full output is in STOCK.log\n")) << o.err;
        EXPECT_TRUE(has(o.err, "compile: to mend formula " + std::to_string(c.number) + ", edit line " +
                                   std::to_string(c.design_line) + " of STOCK.var, then run tolvan6 on STOCK"))
            << o.err;
        EXPECT_EQ(has(o.err, "a whole number takes a width only: qty*2:5)"), c.places_hint) << o.err;
        // fpc's noise stays in the log with the rest of what it said.
        for (const char* noise : {"returned an error exitcode", "Compilation aborted", "errors compiling module",
                                  "Warning:"})
            EXPECT_FALSE(has(o.err, noise)) << noise;
        const std::string log = test::slurp("STOCK.log");
        EXPECT_TRUE(has(log, c.fpc_says)) << log;
        EXPECT_TRUE(has(log, "returned an error exitcode")) << log;
    }
}

TEST(Compile, ARefusalOutsideTheFormulasNamesNoFormula) {
    if (!test::have_fpc()) GTEST_SKIP() << "fpc is not installed";
    test::ScratchDir dir;
    write_stock({"qty*2:5"});
    // A line of the program that no formula wrote.
    std::string program = test::slurp("STOCK.pas");
    const std::string line = "   with rec do";
    program.replace(program.find(line), line.size(), "   with nothing do");
    test::write_text("STOCK.pas", program);
    const Outcome o = compile("stock");
    EXPECT_EQ(o.code, 1);
    EXPECT_TRUE(has(o.err, "Error: Identifier not found \"nothing\"")) << o.err;
    EXPECT_FALSE(has(o.err, "formula")) << o.err;
}

}  // namespace
}  // namespace t6
