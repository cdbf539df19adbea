// import NAME FILE.csv: every row checked and turned into a record before
// NAME.DAT is touched; the result replaces NAME.DAT in one rename.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string_view>

#include "design/shown.h"
#include "exchange/cp437.h"
#include "exchange/csv.h"
#include "exchange/data_file.h"
#include "exchange/data_lock.h"
#include "exchange/exchange.h"
#include "exchange/layout_record.h"
#include "exchange/records.h"
#include "exchange/values.h"

namespace t6 {
namespace {

// Takes off spaces only, not tabs. With two spaces before NAME and one after, a is 2 and the last
// letter is at 5, so 4 characters are kept.
std::string trimmed(const std::string& s) {
    const auto a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// The field of each column, from the header row.
std::vector<const FieldLayout*> match_columns(const DataDesign& dd, const std::vector<std::string>& header,
                                              const std::string& where) {
    std::vector<const FieldLayout*> columns;
    for (std::size_t c = 0; c < header.size(); ++c) {
        const std::string name = trimmed(header[c]);
        const FieldLayout* field = nullptr;
        for (const FieldLayout& f : dd.layout.fields) {
            std::string utf8;
            append_utf8(utf8, f.name);
            if (same_ignoring_case(utf8, name)) field = &f;
        }
        const std::string at = where + " row 1, column " + std::to_string(c + 1) + ": \"" + shown(header[c]) + "\"";
        if (!field) {
            std::string names;
            for (const FieldLayout& f : dd.layout.fields) names += (names.empty() ? "" : ", ") + f.name;
            data_error(at + " is not a field of " + dd.program + " (its fields: " + names + ")");
        }
        for (const FieldLayout* earlier : columns)
            if (earlier == field) data_error(at + " names the field " + field->name + " a second time");
        columns.push_back(field);
    }
    return columns;
}

// The number of old records, copied to `out` (and seen by `order`) when
// `copy`; they must be whole records of this design.
long long old_records_of(const DataDesign& dd, AtomicOut& out, bool copy, KeyOrder& order) {
    RecordReader r;
    open_records(r, dd.data_name, dd.layout.size);
    if (r.leftover)
        data_error(leftover_text(dd, r.leftover) + ", so records cannot be added to it (tolvan6 check " +
                   dd.design.name + " tells more; --replace writes a new file)");
    if (copy)
        while (r.next()) {
            out.write(r.block.data(), r.in_block * r.record_size);
            for (std::size_t i = 0; i < r.in_block; ++i) order.see(r.first + static_cast<long long>(i), r.record(i));
        }
    return r.records();
}

std::string counted(long long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Without --append or --replace, rows never join records by surprise (an
// exported file imported back would double them).
[[noreturn]] void choose_a_mode(const DataDesign& dd, long long old_records, long long rows) {
    throw DataError{dd.data_name + " already holds " + counted(old_records, "record", "records") + ": add --append to add " +
                        (rows == 1 ? "this 1 row to " : "these " + counted(rows, "row", "rows") + " to ") +
                        (old_records == 1 ? "it" : "them") + ", or --replace to replace " +
                        (old_records == 1 ? "it" : "them"),
                    2};
}

// A word as a shell takes it back: quoted where it holds anything else
// than letters, digits and . _ - / +.
std::string shell_word(const std::string& s) {
    bool plain = !s.empty();
    for (const char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && std::string_view("._-/+").find(c) == std::string_view::npos)
            plain = false;
    if (plain) return s;
    std::string q = "'";
    for (const char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// What export --sqlite wrote is no CSV: said as such, with the way to
// get CSV out of it, rather than as a header of odd field names.
void refuse_sqlite_database(std::FILE* in, const std::string& csv_name, const DataDesign& dd) {
    static constexpr std::string_view magic("SQLite format 3\0", 16);
    char head[16];
    const std::size_t got = std::fread(head, 1, sizeof head, in);
    std::rewind(in);
    if (got != magic.size() || std::string_view(head, got) != magic) return;
    std::string table;
    append_utf8(table, dd.program);
    data_error(shown(csv_name) + " is an SQLite database, and import reads CSV; " +
               shown("sqlite3 -header -csv " + shell_word(csv_name) + " 'SELECT * FROM \"" + table + "\"' > " +
                     dd.design.name + ".csv") +
               " writes the table that export --sqlite made as CSV");
}

struct FileCloser {
    // unique_ptr calls this only for a non-null pointer, so a failed fopen does not reach fclose.
    void operator()(std::FILE* f) const { std::fclose(f); }
};

long long import_rows(const ImportOptions& o, const DataDesign& dd, AtomicOut& out, long long& old_records,
                      KeyOrder& order) {
    const std::string csv_name = existing_name(o.csv);
    std::unique_ptr<std::FILE, FileCloser> in(std::fopen(csv_name.c_str(), "rb"));
    if (!in) file_error("cannot open", csv_name, errno);
    refuse_sqlite_database(in.get(), csv_name, dd);
    const std::string csv_shown = shown(csv_name);

    CsvReader reader;
    reader.file = in.get();
    reader.separator = o.separator;
    std::vector<std::string> row;
    const auto read_row = [&] {
        const CsvReader::Result r = reader.next_row(row);
        if (r != CsvReader::failed) return r == CsvReader::row;
        if (reader.read_errno) file_error("cannot read", csv_name, reader.read_errno);
        const std::size_t column = reader.error_column;
        data_error(csv_shown + " row " + std::to_string(reader.row_line) +
                   (column ? ", column " + std::to_string(column) : std::string()) + ": " + reader.error);
    };
    if (!read_row()) data_error(csv_shown + " is empty: its first row must name the fields");
    const std::vector<const FieldLayout*> columns = match_columns(dd, row, csv_shown);

    old_records = 0;
    if (dd.data_exists && o.mode != ImportOptions::replace)
        old_records = old_records_of(dd, out, o.mode == ImportOptions::append, order);
    const bool decimal_comma = o.separator != ',';
    std::vector<char> rec(dd.layout.size);
    long long imported = 0;
    while (read_row()) {
        if (row.size() != columns.size())
            data_error(csv_shown + " row " + std::to_string(reader.row_line) + ": " + std::to_string(row.size()) +
                       " value" + (row.size() == 1 ? "" : "s") + " where the header has " +
                       std::to_string(columns.size()) + " column" + (columns.size() == 1 ? "" : "s"));
        std::fill(rec.begin(), rec.end(), '\0');
        for (std::size_t c = 0; c < row.size(); ++c) {
            const std::string problem = store_value(rec.data(), *columns[c], row[c], decimal_comma);
            if (!problem.empty())
                data_error(csv_shown + " row " + std::to_string(reader.row_line) + ", column " + std::to_string(c + 1) +
                           " (" + columns[c]->name + "): \"" + shown(row[c]) + "\" " + problem);
        }
        out.write(rec.data(), rec.size());
        order.see(old_records + ++imported, rec.data());
    }
    if (o.mode == ImportOptions::automatic && old_records > 0) choose_a_mode(dd, old_records, imported);
    return imported;
}

}  // namespace

int import_csv(const ImportOptions& o, std::FILE* out, std::FILE* err) {
    (void)err;
    const DataDesign dd = open_design(o.name);
    DataLock lock;
    AtomicOut data;
    long long imported = 0, old_records = 0;
    KeyOrder order(dd.layout.fields[dd.layout.key], dd.layout.size);
    // A file made or replaced here is in the design's layout from then on;
    // where its record says another, it says first that it is replaced.
    const bool made = o.mode == ImportOptions::replace || !dd.data_exists;
    DataLayout layout;
    try {
        take_data_lock(lock, dd.program + ".DAT", dd.data_name);
        layout = data_layout(dd);
        if (!made || layout.found.state == LayoutFound::refused || layout.found.state == LayoutFound::unreadable)
            require_design_layout(dd, "");
        open_atomic(data, dd.data_name);
        imported = import_rows(o, dd, data, old_records, order);
        struct stat old_file;
        if (made && layout.found.state == LayoutFound::known && !layout.exact() &&
            ::stat(dd.data_name.c_str(), &old_file) == 0)
            write_layout_record(layout.record_name, pending_layout_line(layout.design, layout.found.layout, old_file));
        data.commit([&] {
            // Another program made the data file meanwhile: it is replaced
            // only while nothing is in it and no one holds it.
            take_data_lock(lock, dd.program + ".DAT", dd.data_name);
            if (held_size(lock) > 0) data_error(dd.data_name + " was made meanwhile by another program, which added records to it");
        });
    } catch (DataError& e) {
        // After the name is taken only the folder's sync can fail: the
        // records are in, but a crash may yet undo it.
        e.message += data.in_place ? "; the records were imported, but may not outlast a crash" : "; nothing was imported";
        throw;
    }
    if (made && (!layout.exact() || layout.found.pending))
        write_layout_record(layout.record_name, layout_line(layout.design));
    std::fprintf(out, "%lld record%s imported into %s, which now holds %lld\n", imported, imported == 1 ? "" : "s",
                 dd.data_name.c_str(), old_records + imported);
    if (order.unordered)
        std::fprintf(out, "Find needs the records in key order: run the sort program %ss to sort them.\n",
                     dd.program.c_str());
    return 0;
}

}  // namespace t6
