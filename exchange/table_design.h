// A design made from a CSV table instead of the dialogue: a field per
// column, its name from the heading, its type from the values; and the
// table's rows as the records of that design.
#pragma once
#include <string>
#include <vector>

#include "design/model.h"

namespace t6 {

struct CsvTable {
    std::string file;  // as the messages name it
    std::vector<std::string> heading;
    std::vector<std::vector<std::string>> rows;
    std::vector<long> row_lines;  // the line where each row begins
};

// Every row of the file, the first as the headings; a DataError as import
// says it when the file cannot be read, is empty or a row has another
// number of values.
CsvTable read_csv_table(const std::string& path, char separator);

struct TableDesignOptions {
    std::string name;         // the program name as typed
    std::string title;        // UTF-8; the file's name without its extension when not given
    bool title_given = false;
    std::string key;          // a heading or a field name; "" for the first column
    char separator = ',';     // another than ',' lets reals have a decimal comma
    bool cut = false;         // values past 80 characters cut, not refused
};

// The design of the table: fields, prompts, types, places, key, title and
// the screen laid out. With `cut`, the values past 80 characters in `t`
// are cut to 80. A DataError when the table cannot be a design (too many
// columns, a value too long or not of code page 437, no such key, a screen
// that cannot hold the fields).
Design design_from_table(CsvTable& t, const TableDesignOptions& o);

// The rows as records of the design, in the sort program's order (rows of
// one key keep their order); every value checked as import checks it.
std::string records_from_table(const Design& d, const CsvTable& t, char separator);

// Which type table entry the values of a column call for: Integer, real,
// or the shortest String that holds the longest (its length counted in
// code page 437 characters); a column with no value at all takes the
// dialogue's first offer (String25; String10 where the screen would not
// hold the fields otherwise). With `decimal_comma`, "2,5" is a number.
struct ColumnType {
    int type = 11;
    bool any_value = false;
    int whole_chars = 0;  // of the widest number before its point, the sign counted
    int decimals = 0;     // the most digits after a point
};
ColumnType column_type(const std::vector<std::string>& values, bool decimal_comma);

}  // namespace t6
