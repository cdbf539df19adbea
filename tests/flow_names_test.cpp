// The name tables cover what the generated programs and the library really
// use: derived here from their text, so a new identifier in a writer or an
// include file that is missing from the tables fails this test.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "app/program_files.h"
#include "companions/companions.h"
#include "console/console.h"
#include "design/names.h"
#include "tests/test_support.h"
#include "tests/writer_fixtures.h"
#include "writer/writer.h"

namespace t6 {
namespace {

// Generates the programs of one broad design for three kinds of sort key, splits them and the
// support include files into Pascal tokens, and compares the identifiers found with the name
// tables. with_scope narrows the scan to statements under a with, all_identifiers takes the whole
// text. Reserved words and names made from the design's own fields are dropped before the
// comparison. Tokens are in lower case, so everything compared with them must be too.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool starts_identifier(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool inside_identifier(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Pascal tokens without comments and string literals: identifiers in lower
// case, a literal as "'", every other symbol as itself.
std::vector<std::string> tokens(const std::string& text) {
    std::vector<std::string> out;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        char c = text[i];
        if (c == '{') {
            // Directives such as {$I TYPES.INC} go the same way as comments. An unclosed comment
            // swallows the rest of the text.
            std::size_t j = text.find('}', i);
            i = j == std::string::npos ? n : j + 1;
        } else if (text.compare(i, 2, "(*") == 0) {
            std::size_t j = text.find("*)", i + 2);
            i = j == std::string::npos ? n : j + 2;
        } else if (text.compare(i, 2, "//") == 0) {
            std::size_t j = text.find('\n', i);
            i = j == std::string::npos ? n : j;
        } else if (c == '\'') {
            // A doubled quote is stepped over as a pair, so it does not end the literal: in
            // 'it''s' j goes from 3 to 5 and stops at the last quote, 6. The empty literal ''
            // stops at once with j at 1.
            std::size_t j = i + 1;
            while (j < n && !(text[j] == '\'' && (j + 1 >= n || text[j + 1] != '\''))) j += text[j] == '\'' ? 2 : 1;
            i = j + 1;
            out.emplace_back("'");
        } else if (starts_identifier(c)) {
            std::size_t j = i;
            while (j < n && inside_identifier(text[j])) ++j;
            out.push_back(lower(text.substr(i, j - i)));
            i = j;
        } else if (c == '#' || c == '$' || std::isdigit(static_cast<unsigned char>(c))) {
            // Hex digits are taken along so that the FF of $FF is not mistaken for an identifier.
            // #13#10 gives two tokens, #$1B one.
            std::size_t j = i + 1;
            while (j < n && (std::isxdigit(static_cast<unsigned char>(text[j])) || text[j] == '$')) ++j;
            out.emplace_back("0");
            i = j;
        } else {
            // Symbols are single characters, so := comes out as a colon and an equals sign.
            if (!std::isspace(static_cast<unsigned char>(c))) out.emplace_back(1, c);
            ++i;
        }
    }
    return out;
}

bool is_identifier_token(const std::string& t) { return !t.empty() && starts_identifier(t[0]); }

// Identifiers inside every "with <record> do" statement.
std::set<std::string> with_scope(const std::vector<std::string>& t, const std::string& record) {
    // Only the form with one record name directly before do is matched. The result also holds
    // reserved words such as begin and end, which the caller filters out.
    std::set<std::string> found;
    for (std::size_t i = 0; i + 3 < t.size(); ++i) {
        if (t[i] != "with" || t[i + 1] != record || t[i + 2] != "do") continue;
        std::vector<std::string> open;  // closing word of each open construct
        // A compound body is over at the end that closes its begin. Any other body runs on to a
        // semicolon outside all open constructs, so in "if a then begin b end else c;" the c is
        // still collected.
        const bool compound = t[i + 3] == "begin";
        std::size_t j = i + 3;
        for (; j < t.size(); ++j) {
            const std::string& w = t[j];
            if (w == "begin" || w == "case" || w == "record") open.push_back("end");
            else if (w == "repeat") open.push_back("until");
            else if (w == "end" || w == "until") {
                // With nothing open, this end or until belongs to a block around the with
                // statement, whose last statement needs no semicolon.
                if (open.empty()) break;
                open.pop_back();
                if (open.empty() && compound) break;
            } else if (w == ";" && open.empty()) break;
            if (is_identifier_token(w)) found.insert(w);
        }
        // The search resumes behind the statement; a with nested inside it needs no scan of its
        // own, as its identifiers are already collected.
        i = j;
    }
    return found;
}

std::set<std::string> all_identifiers(const std::vector<std::string>& t) {
    std::set<std::string> found;
    for (const auto& w : t)
        if (is_identifier_token(w)) found.insert(w);
    return found;
}

void add_field(Design& d, const std::string& declaration, int length, int row) {
    // Old and new declaration are equal, as in a design whose field types were not edited after
    // loading.
    test::add_field(d, declaration, "P:", length, 12, row, 14, row).old_declaration = declaration;
}

// Fields of every kind and formulas, so that every optional text is written.
Design every_kind() {
    // The program and field names must differ from the identifiers the writers use themselves,
    // since a match would be excused as the design's own and escape the check. The first three
    // fields must stay String, Integer and real, because the tests pass 1, 2 and 3 as the key.
    Design d = test::design_named("qzprog", "All kinds");
    add_field(d, "qa : String20;", 20, 4);
    add_field(d, "qb : Integer;", 150, 5);
    add_field(d, "qc : real;", 200, 6);
    add_field(d, "qd : String1;", 1, 7);
    add_field(d, "qe : char;", 1, 8);
    add_field(d, "qf : String80;", 80, 9);
    d.fields[2].changed = 1;
    test::add_formula(d, "qb*qc:8:2", 40, 10);
    test::add_formula(d, "qb+1", 40, 11);
    return d;
}

// Besides the field name itself, the name with 1 or 2 appended counts: for qa that is qa1 and qa2,
// but not qa3. The id must already be in lower case.
bool derived_from_fields(const Design& d, const std::string& id) {
    for (int i = 1; i < d.next_field; ++i) {
        const std::string name = lower(std::string(d.fields[i].declaration.name()));
        if (id == name || id == name + "1" || id == name + "2") return true;
    }
    return false;
}

struct Texts {
    std::string program, sort, conversion;
};

Texts write_for_key(int key) {
    test::ScratchDir dir;
    ScriptedTerminal term;
    attach_terminal(term);
    // Answers yes to the questions about the sort and conversion programs, should they be asked.
    term.type("YYYY");
    Design d = every_kind();
    d.key_field = static_cast<int16_t>(key);
    write_program_files(d);
    // The texts are read into the result before dir goes out of scope.
    return {test::slurp(find_file("QZPROG.pas")), test::slurp(find_file("QZPROGs.pas")),
            test::slurp(find_file("conv.pas"))};
}

std::vector<std::string> include_files() {
    std::vector<std::string> texts;
    for (const char* name : {"ERR.INC", "IBMLIB1.INC", "IBMLIB2.INC"})
        texts.push_back(test::slurp(std::string(T6_SOURCE_DIR) + "/support/" + name));
    return texts;
}

TEST(NameTables, CoverTheRecordScopeOfTheGeneratedPrograms) {
    const Design d = every_kind();
    std::set<std::string> used;
    // The key's type changes what the writers put out, so the names are gathered over all three
    // kinds.
    for (int key : {1, 2, 3}) {  // String, Integer and real keys
        const Texts t = write_for_key(key);
        ASSERT_NE(t.program, "<missing>");
        for (const auto& id : with_scope(tokens(t.program), "rec")) used.insert(id);
        // The sort program calls its record customer, not rec.
        for (const auto& id : with_scope(tokens(t.sort), "customer")) used.insert(id);
        for (const auto& id : with_scope(tokens(t.conversion), "rec")) used.insert(id);
    }
    for (const auto& text : include_files())
        for (const auto& id : with_scope(tokens(text), "rec")) used.insert(id);
    ASSERT_TRUE(used.count("printer"));  // the scan really found the blocks
    for (const auto& id : used) {
        if (derived_from_fields(d, id) || in_table(compiler_reserved_words, id)) continue;
        EXPECT_TRUE(in_table(record_scope_identifiers, id)) << id << " is used under a with statement";
    }
}

// The set has to be complete before either comparison. The last loop goes the other way, from
// table to text, so an identifier used for just one kind of key or in just one include file would
// look stale if that source were left out.
TEST(NameTables, CoverTheIdentifiersOfTheProgramAndItsIncludeFiles) {
    const Design d = every_kind();
    std::set<std::string> used;
    for (int key : {1, 2, 3})
        for (const auto& id : all_identifiers(tokens(write_for_key(key).program))) used.insert(id);
    for (const auto& text : include_files()) {
        ASSERT_NE(text, "<missing>");
        for (const auto& id : all_identifiers(tokens(text))) used.insert(id);
    }
    ASSERT_TRUE(used.count("editln"));
    for (const auto& id : used) {
        if (id == "qzprog" || derived_from_fields(d, id) || in_table(compiler_reserved_words, id)) continue;
        EXPECT_TRUE(in_table(program_identifiers, id)) << id << " occurs in the program or its include files";
    }
    // And no more than that: a name that occurs nowhere stays free.
    for (std::string_view id : program_identifiers)
        EXPECT_TRUE(used.count(std::string(id))) << id << " occurs nowhere any more";
}

}  // namespace
}  // namespace t6
