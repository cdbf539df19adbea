// Comma-separated values as RFC 4180 has them: fields that hold the
// separator, a quote or a control character are quoted, quotes inside
// doubled, rows ended by CR LF.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace t6 {

// Appends one field (no separator).
void append_csv_field(std::string& out, std::string_view value, char separator);

// Reads rows from a file, a block at a time. Lines may end with CR LF, LF or
// CR; a UTF-8 byte order mark in front is skipped; empty lines are no rows
// (but "" alone on a line is a row of one empty value).
struct CsvReader {
    std::FILE* file = nullptr;
    char separator = ',';
    long line = 1;       // of the next character
    long row_line = 0;   // where the row last read begins
    std::string error;   // why next_row failed
    std::size_t error_column = 0;  // 1-based, 0 when the fault is the row's
    int read_errno = 0;  // when reading the file failed

    std::vector<char> buffer = std::vector<char>(1 << 20);
    std::size_t pos = 0, end = 0;
    bool at_start = true, at_eof = false;

    enum Result { row, done, failed };
    // The next row's fields, UTF-8 as in the file.
    Result next_row(std::vector<std::string>& fields);

    int peek();  // next byte or -1
    void advance() { ++pos; }
};

}  // namespace t6
