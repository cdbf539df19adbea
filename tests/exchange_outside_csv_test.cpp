// An outside CSV conformance suite (../shared/csv-spectrum beside the clone,
// read where it lies; skipped where it is missing): every case either comes
// back as its JSON says, both ways round, or is refused naming the reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

#include "exchange/csv.h"
#include "tests/exchange_fixtures.h"

namespace t6 {
namespace {

namespace fs = std::filesystem;
using test::file_bytes;
using test::run_data;
using test::write_text;

using Object = std::vector<std::pair<std::string, std::string>>;

void append_code_point(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The objects of the suite's JSON (flat objects of strings, one or an array
// of them), their members in order.
std::vector<Object> json_objects(const std::string& json) {
    std::vector<Object> objects;
    std::vector<std::string> strings;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '{') strings.clear();
        if (c == '}') {
            Object o;
            for (std::size_t k = 0; k + 1 < strings.size(); k += 2) o.emplace_back(strings[k], strings[k + 1]);
            objects.push_back(o);
        }
        if (c != '"') continue;
        std::string s;
        for (++i; i < json.size() && json[i] != '"'; ++i) {
            if (json[i] != '\\') {
                s += json[i];
                continue;
            }
            const char e = json[++i];
            if (e == 'n') s += '\n';
            else if (e == 'r') s += '\r';
            else if (e == 't') s += '\t';
            else if (e == 'b') s += '\b';
            else if (e == 'f') s += '\f';
            else if (e == 'u') {
                char32_t cp = static_cast<char32_t>(std::stoul(json.substr(i + 1, 4), nullptr, 16));
                i += 4;
                if (cp >= 0xD800 && cp < 0xDC00 && json.compare(i + 1, 2, "\\u") == 0) {
                    const auto low = static_cast<char32_t>(std::stoul(json.substr(i + 3, 4), nullptr, 16));
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    i += 6;
                }
                append_code_point(s, cp);
            } else s += e;
        }
        strings.push_back(s);
    }
    return objects;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

std::vector<std::vector<std::string>> csv_rows(const std::string& name) {
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(name.c_str(), "rb"));
    EXPECT_TRUE(f) << name;
    if (!f) return {};
    CsvReader reader;
    reader.file = f.get();
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    CsvReader::Result r;
    while ((r = reader.next_row(row)) == CsvReader::row) rows.push_back(row);
    EXPECT_EQ(r, CsvReader::done) << reader.error;
    return rows;
}

// A field name of the design for a header of the suite ("Contact Phone
// Number" becomes Contact_Phone_Number).
std::string field_name(const std::string& header) {
    std::string n;
    for (char c : header) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return n;
}

// The cases whose text code page 437 lacks; every other case comes back.
const std::map<std::string, std::string> refused = {
    {"location_coordinates", "holds \"\xEF\xBF\xBD\", which code page 437 (the data file's character set) does not have"},
    {"utf8", "holds \"\xCA\xA4\", which code page 437 (the data file's character set) does not have"},
};

TEST(ExchangeSpectrum, EveryCaseComesBackOrIsRefusedWithItsReason) {
    const fs::path suite = fs::path(T6_SOURCE_DIR) / ".." / "shared" / "csv-spectrum";
    if (!fs::is_directory(suite / "csvs"))
        GTEST_SKIP() << "the outside CSV suite was not found at ../shared/csv-spectrum ("
                     << fs::weakly_canonical(suite).string() << "/csvs): put a copy of csv-spectrum there to run it";
    int cases = 0;
    for (const auto& entry : fs::directory_iterator(suite / "csvs")) {
        const std::string what = entry.path().stem().string();
        SCOPED_TRACE(what);
        ++cases;
        test::ScratchDir scratch;
        const std::vector<Object> expected = json_objects(file_bytes((suite / "json" / (what + ".json")).string()));
        ASSERT_FALSE(expected.empty());

        // The suite's file read where it lies, under a header of the design's names.
        const std::string original = file_bytes(entry.path().string());
        const std::string body = original.substr(original.find('\n') + 1);
        std::vector<std::string> decls;
        std::string header;
        for (const auto& [name, value] : expected.front()) {
            decls.push_back(field_name(name) + " : String80;");
            header += (header.empty() ? "" : ",") + field_name(name);
        }
        test::write_design(test::design_of("abc", decls));
        write_text("in.csv", header + "\n" + body);

        const test::Ran in = run_data({"import", "abc", "in.csv"});
        if (const auto r = refused.find(what); r != refused.end()) {
            EXPECT_EQ(in.code, 1);
            EXPECT_NE(in.err.find(r->second), std::string::npos) << in.err;
            EXPECT_FALSE(fs::exists("ABC.DAT"));
            continue;
        }
        ASSERT_EQ(in.code, 0) << in.err;
        const std::string data = file_bytes("ABC.DAT");

        // CSV -> NAME.DAT -> CSV: the values the JSON gives.
        ASSERT_EQ(run_data({"export", "abc", "--csv", "out.csv"}).code, 0);
        const auto rows = csv_rows("out.csv");
        ASSERT_EQ(rows.size(), expected.size() + 1);
        for (std::size_t r = 0; r < expected.size(); ++r) {
            std::vector<std::string> values;
            for (const auto& [name, value] : expected[r]) values.push_back(value);
            EXPECT_EQ(rows[r + 1], values) << "row " << r + 1;
        }
        // NAME.DAT -> CSV -> NAME.DAT: the same bytes.
        const test::Ran back = run_data({"import", "abc", "out.csv", "--replace"});
        ASSERT_EQ(back.code, 0) << back.err;
        EXPECT_EQ(file_bytes("ABC.DAT"), data);
    }
    EXPECT_GT(cases, 0);
}

}  // namespace
}  // namespace t6
