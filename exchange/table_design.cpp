/*
 * Makes a design and its data records out of a CSV file. read_csv_table loads the heading and
 * rows, design_from_table derives a field from each column and lays out the form, and
 * records_from_table stores the values in the design's record layout and sorts them by key. They
 * work in that order on one table: design_from_table may shorten values in place, and the records
 * must be built from the shortened ones. The separator must be the same throughout, since it also
 * settles whether a comma can be a decimal mark.
 */
#include "exchange/table_design.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <numeric>

#include "design/form_layout.h"
#include "design/header_names.h"
#include "design/shown.h"
#include "exchange/cp437.h"
#include "exchange/csv.h"
#include "exchange/data_file.h"
#include "exchange/layout.h"
#include "exchange/records.h"
#include "exchange/values.h"

namespace t6 {
namespace {

constexpr int longest_value = 80;  // the longest String of the type table
// Indexes into type_table: entries 1 to 18 are tried as String types, and first_offer goes to a
// column without a value.
constexpr int integer_type = 19, real_type = 20, first_offer = 11;
// A column with no value gives way to the others where the screen is full.
constexpr int narrow_offer = 7;
constexpr int title_typed_max = 70, prompt_typed_max = 40;
constexpr int key_most = 20;  // the sort key selection takes the first 20 fields

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// A number as the programs write one: a sign, digits with no leading zero,
// a point (or a decimal comma) and digits. Codes such as 007 are text.
struct PlainNumber {
    // Views into the text that was read, so they must not outlive it. Either may be empty after a
    // successful read, but not both.
    std::string_view whole, fraction;  // digits
    bool negative = false, point = false;
};
bool read_plain_number(std::string_view s, bool decimal_comma, PlainNumber& n) {
    n = {};
    if (!s.empty() && s.front() == '-') {
        n.negative = true;
        s.remove_prefix(1);
    }
    const auto digits = [](std::string_view t) {
        return std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // The number is split at the first mark; a second one stays in fraction and fails the digit
    // test. With a decimal comma allowed, "1,5" and "1.5" both pass.
    const auto mark = s.find_first_of(decimal_comma ? ".," : ".");
    n.point = mark != std::string_view::npos;
    n.whole = s.substr(0, mark);
    if (n.point) n.fraction = s.substr(mark + 1);
    // "5." and ".5" are numbers; "", "-" and "." are not.
    if (!digits(n.whole) || !digits(n.fraction) || (n.whole.empty() && n.fraction.empty())) return false;
    return n.whole.size() < 2 || n.whole[0] != '0';
}

// The digits of a plain number without the zeros that say nothing: "-012.50" -> "-12.5".
std::string canonical(const PlainNumber& n) {
    std::string_view whole = n.whole, fraction = n.fraction;
    while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
    while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
    // Zero loses its sign, so "-0.00" and "0" compare equal.
    if (whole.empty() && fraction.empty()) return "0";
    std::string s = n.negative ? "-" : "";
    s += whole.empty() ? "0" : std::string(whole);
    if (!fraction.empty()) s += "." + std::string(fraction);
    return s;
}

// A real field keeps it: the value export writes back is this number.
bool exact_real(const PlainNumber& n) {
    // The text goes to a double and back to text through append_real, and both canonical forms are
    // compared. A number with more digits than a double holds comes back changed and is refused,
    // which makes its column text.
    std::string text = canonical(n);
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    std::string back;
    append_real(back, v);
    PlainNumber again;
    return read_plain_number(back, false, again) && canonical(again) == text;
}

// "5.0" is no integer, because of its point. Reading into 64 bits leaves room to negate before the
// range test: 2147483648 fails while -2147483648 passes.
bool fits_integer(const PlainNumber& n) {
    if (n.point || n.whole.empty()) return false;
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(n.whole.data(), n.whole.data() + n.whole.size(), v);
    if (ec != std::errc() || end != n.whole.data() + n.whole.size()) return false;
    if (n.negative) v = -v;
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// Code page 437 uses one byte a character, so the bytes count the characters.
int cp437_length(std::string_view utf8) {
    std::string bytes, bad;
    cp437_of(utf8, bytes, bad);
    return static_cast<int>(bytes.size());
}

int string_type_for(int length) {
    // Takes the first entry that is long enough; a length none of them can hold gets the last one,
    // entry 18.
    for (int t = 1; t < integer_type; ++t)
        if (type_table[t].length >= length) return t;
    return integer_type - 1;
}

// Text of the design (code page 437) from a heading or title: what the
// code page lacks as "?", control characters as blanks (a prompt is one
// line of a Pascal string), blanks at either end dropped.
std::string screen_text(std::string_view utf8, std::size_t most) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = 0;
        // Advances at least one byte, else a zero length for a malformed sequence would loop for
        // ever.
        const std::size_t n = std::max<std::size_t>(1, utf8_sequence(utf8, i, c));
        std::string byte, bad;
        if (cp437_of(utf8.substr(i, n), byte, bad) != TextCheck::ok || byte.size() != 1) byte = "?";
        const auto b = static_cast<unsigned char>(byte[0]);
        out += b < 0x20 || b == 0x7F ? ' ' : byte[0];
        i += n;
    }
    const auto first = out.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    out = out.substr(first, out.find_last_not_of(' ') - first + 1);
    if (out.size() > most) out.resize(most);
    return out;
}

// The first `most` characters of UTF-8 text.
std::string cut_characters(const std::string& utf8, int most) {
    std::size_t i = 0;
    // Counts whole sequences, so a cut does not fall inside a character of several bytes.
    for (int count = 0; i < utf8.size() && count < most; ++count) {
        char32_t c = 0;
        i += std::max<std::size_t>(1, utf8_sequence(utf8, i, c));
    }
    return utf8.substr(0, i);
}

std::string where(const CsvTable& t, std::size_t row, std::size_t column) {
    return t.file + " row " + std::to_string(t.row_lines[row]) + ", column " + std::to_string(column + 1) + " (\"" +
           shown(t.heading[column]) + "\")";
}

// Every value is code page 437 text of at most 80 characters, or cut to
// them with `cut`.
void check_values(CsvTable& t, bool cut) {
    for (std::size_t r = 0; r < t.rows.size(); ++r)
        for (std::size_t c = 0; c < t.rows[r].size(); ++c) {
            std::string& value = t.rows[r][c];
            std::string bytes, bad;
            const TextCheck check = cp437_of(value, bytes, bad);
            if (check == TextCheck::not_utf8) data_error(where(t, r, c) + ": the value is not UTF-8 text");
            if (check == TextCheck::not_cp437)
                data_error(where(t, r, c) + ": the value holds \"" + shown(bad) +
                           "\", which code page 437 (the data file's character set) does not have");
            if (static_cast<int>(bytes.size()) <= longest_value) continue;
            if (cut) {
                // Changes the table itself, so the types and the records see the cut value. Eighty
                // characters become eighty bytes in code page 437.
                value = cut_characters(value, longest_value);
                continue;
            }
            data_error(where(t, r, c) + ": the value is " + std::to_string(bytes.size()) +
                       " characters long; a field holds at most " + std::to_string(longest_value) +
                       " (--cut cuts such values to " + std::to_string(longest_value) + ")");
        }
}

int key_column(const CsvTable& t, const Design& d, const std::string& key) {
    if (key.empty()) return 1;
    for (std::size_t c = 0; c < t.heading.size(); ++c) {
        const int field = static_cast<int>(c) + 1;
        const std::string heading = screen_text(t.heading[c], 255);
        // The key may be the heading as the screen shows it or the field name, in any case of
        // letters; the first column that matches wins. Heading and key both go through screen_text
        // so that they meet in code page 437.
        if (!same_ignoring_case(heading, screen_text(key, 255)) &&
            !same_ignoring_case(d.fields[field].declaration.name(), key))
            continue;
        if (field > key_most)
            data_error("the key " + shown(key) + " is column " + std::to_string(field) + "; the key must be one of the first " +
                       std::to_string(key_most) + " columns");
        return field;
    }
    std::string names;
    for (int i = 1; i <= d.field_count(); ++i) names += (i > 1 ? ", " : "") + std::string(d.fields[i].declaration.name());
    data_error("--key " + shown(key) + " is no heading or field of " + t.file + " (its fields: " + names + ")");
}

// The dialogue's places, 5 and 1, widened to what the numbers need: the
// reals' decimals, and room in the input area for every number.
void set_places(Design& d, const std::vector<ColumnType>& types) {
    if (!has_numeric_field(d)) return;
    bool any_real = false;
    int after = 0;
    for (const ColumnType& c : types)
        if (c.type == real_type) {
            any_real = true;
            after = std::max(after, c.decimals);
        }
    if (!any_real) after = 1;
    int before = 5;
    for (const ColumnType& c : types) {
        if (c.type == real_type) before = std::max(before, c.whole_chars);
        // An integer uses the whole input area, point and decimals included: -2147483648 has 11
        // characters, so with 2 decimals it needs 11 - 2 - 1 = 8 places before.
        if (c.type == integer_type) before = std::max(before, c.whole_chars - after - 1);
    }
    d.places_before = static_cast<int16_t>(before);
    d.places_after = static_cast<int16_t>(after);
}

std::string file_stem(const std::string& path) { return std::filesystem::path(path).stem().string(); }

}  // namespace

// One value that is no exact number turns the whole column into text, and an empty value counts as
// one: "3" and "" give a String, "3" and "12.5" a real with 2 whole characters and 1 decimal. The
// loop still goes on after that, as longest needs the rest of the values.
ColumnType column_type(const std::vector<std::string>& values, bool decimal_comma) {
    ColumnType result;
    bool integers = true, numbers = true, any = false;
    int longest = 0;
    for (const std::string& v : values) {
        longest = std::max(longest, cp437_length(v));
        if (!v.empty()) any = true;
        PlainNumber n;
        if (!numbers || !read_plain_number(v, decimal_comma, n) || !exact_real(n)) {
            numbers = integers = false;
            continue;
        }
        integers = integers && fits_integer(n);
        // The sign takes a place, and so does the 0 put before a bare point: "-.5" counts 2.
        result.whole_chars = std::max(result.whole_chars, static_cast<int>(n.whole.size() + n.negative + n.whole.empty()));
        result.decimals = std::max(result.decimals, static_cast<int>(n.fraction.size()));
    }
    result.any_value = any;
    if (!any) result.type = first_offer;
    else if (integers) result.type = integer_type;
    else if (numbers) result.type = real_type;
    else result.type = string_type_for(longest);
    // Counts taken from numbers ahead of the first text value do not apply to a String.
    if (result.type != integer_type && result.type != real_type) result.whole_chars = result.decimals = 0;
    return result;
}

CsvTable read_csv_table(const std::string& path, char separator) {
    CsvTable t;
    const std::string name = existing_name(path);
    t.file = shown(name);
    // Owned by the pointer, so the file is closed however the function is left.
    std::unique_ptr<std::FILE, FileCloser> in(std::fopen(name.c_str(), "rb"));
    if (!in) file_error("cannot open", name, errno);
    CsvReader reader;
    reader.file = in.get();
    reader.separator = separator;
    std::vector<std::string> row;
    bool have_heading = false;
    for (;;) {
        const CsvReader::Result r = reader.next_row(row);
        if (r == CsvReader::done) break;
        if (r == CsvReader::failed) {
            // read_errno tells a failed read from a malformed row.
            if (reader.read_errno) file_error("cannot read", name, reader.read_errno);
            const std::size_t column = reader.error_column;
            data_error(t.file + " row " + std::to_string(reader.row_line) +
                       (column ? ", column " + std::to_string(column) : std::string()) + ": " + reader.error);
        }
        if (!have_heading) {
            have_heading = true;
            t.heading = row;
            continue;
        }
        // Rows as wide as the heading are what lets later code index a row by column without a
        // test.
        if (row.size() != t.heading.size())
            data_error(t.file + " row " + std::to_string(reader.row_line) + ": " + std::to_string(row.size()) + " value" +
                       (row.size() == 1 ? "" : "s") + " where the heading has " + std::to_string(t.heading.size()) +
                       " column" + (t.heading.size() == 1 ? "" : "s"));
        t.rows.push_back(row);
        t.row_lines.push_back(reader.row_line);
    }
    if (!have_heading) data_error(t.file + " is empty: its first row must name the columns");
    return t;
}

Design design_from_table(CsvTable& t, const TableDesignOptions& o) {
    if (t.heading.size() > static_cast<std::size_t>(max_fields))
        data_error(t.file + " has " + std::to_string(t.heading.size()) + " columns; a design holds at most " +
                   std::to_string(max_fields) + " fields");
    // Comes before the types are chosen, since a cut changes the lengths that column_type
    // measures.
    check_values(t, o.cut);
    Design d = start_design();
    d.name = o.name;
    d.new_design = true;
    std::vector<ColumnType> types;
    // Files with another separator, such as a semicolon, may write 1,5 for 1.5.
    const bool decimal_comma = o.separator != ',';
    for (std::size_t c = 0; c < t.heading.size(); ++c) {
        std::vector<std::string> values;
        for (const auto& row : t.rows) values.push_back(row[c]);
        types.push_back(column_type(values, decimal_comma));
        // d already holds the fields of the earlier columns when the name is made; next_field
        // moves on last, once the field is filled.
        const std::string name = field_name_from_heading(d, t.heading[c], static_cast<int>(c) + 1);
        Field& f = d.fields[d.next_field];
        const TypeEntry& e = type_table[types.back().type];
        f.declaration = name + std::string(e.suffix);
        f.length = e.length;
        f.prompt = screen_text(t.heading[c], prompt_typed_max);
        // A heading with nothing left to show would leave the field without a prompt.
        if (f.prompt.empty()) f.prompt = name;
        d.default_type = static_cast<int16_t>(types.back().type);
        ++d.next_field;
    }
    // key_column searches the field names, so it must follow the loop.
    d.key_field = static_cast<int16_t>(key_column(t, d, o.key));
    set_places(d, types);
    const std::string title = o.title_given ? o.title : file_stem(t.file);
    d.title = screen_text(title, title_max);
    // A given title that is too long is an error; one taken from the file name is cut below.
    if (o.title_given && static_cast<int>(d.title.size()) > title_typed_max)
        data_error("--title has " + std::to_string(d.title.size()) + " characters; a title has at most " +
                   std::to_string(title_typed_max));
    if (static_cast<int>(d.title.size()) > title_typed_max) d.title.resize(title_typed_max);
    std::string problem = lay_out_form(d);
    bool narrowed = false;
    // If the form cannot be laid out, the columns without a value go to narrow_offer all at once
    // and the layout is tried one more time. any_value is tested as well because a column of text
    // can have type 11 by its length.
    for (int i = 1; i <= d.field_count(); ++i)
        if (!problem.empty() && types[static_cast<std::size_t>(i - 1)].type == first_offer &&
            !types[static_cast<std::size_t>(i - 1)].any_value) {
            const std::string name(d.fields[i].declaration.name());
            d.fields[i].declaration = name + std::string(type_table[narrow_offer].suffix);
            d.fields[i].length = type_table[narrow_offer].length;
            narrowed = true;
        }
    if (narrowed) problem = lay_out_form(d);
    if (!problem.empty()) data_error(t.file + ": " + problem);
    return d;
}

std::string records_from_table(const Design& d, const CsvTable& t, char separator) {
    RecordLayout layout;
    std::string why;
    if (!record_layout(d, layout, why)) data_error(why);
    const std::size_t size = layout.size;
    std::string records(t.rows.size() * size, '\0');
    for (std::size_t r = 0; r < t.rows.size(); ++r)
        for (std::size_t c = 0; c < t.rows[r].size(); ++c) {
            const std::string problem =
                store_value(records.data() + r * size, layout.fields[c], t.rows[r][c], separator != ',');
            if (!problem.empty())
                data_error(where(t, r, c) + ": \"" + shown(t.rows[r][c]) + "\" " + problem);
        }
    std::vector<std::size_t> order(t.rows.size());
    std::iota(order.begin(), order.end(), 0);
    const FieldLayout& key = layout.fields[layout.key];
    // Row numbers are sorted, not records: keys 30, 10, 20 give the order 1, 2, 0. Being stable,
    // the sort keeps rows with equal keys in table order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return key_less(records.data() + a * size, records.data() + b * size, key);
    });
    std::string sorted;
    sorted.reserve(records.size());
    for (std::size_t i : order) sorted.append(records, i * size, size);
    return sorted;
}

}  // namespace t6
