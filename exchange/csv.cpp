/*
 * Writes single CSV fields and reads rows back through a block buffer. next_row is a small parser
 * that looks at one byte with peek() and consumes it with advance(), so quotes, line ends and
 * fields may cross a block boundary. The position, line number and end-of-file state live in the
 * reader and carry over from row to row.
 */
#include "exchange/csv.h"

#include <cerrno>

namespace t6 {

namespace {

// Control characters go inside quotes: CR and LF must, and a reader that
// splits lines on others (or shows them) keeps them whole that way.
bool needs_quotes(std::string_view value, char separator) {
    for (char c : value) {
        const auto b = static_cast<unsigned char>(c);
        if (c == separator || c == '"' || b < 0x20 || b == 0x7F) return true;
    }
    return false;
}

}  // namespace

void append_csv_field(std::string& out, std::string_view value, char separator) {
    if (!needs_quotes(value, separator)) {
        out += value;
        return;
    }
    // The value a"b goes out as "a""b".
    out += '"';
    for (char c : value) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

int CsvReader::peek() {
    if (pos == end) {
        if (at_eof) return -1;
        end = std::fread(buffer.data(), 1, buffer.size(), file);
        pos = 0;
        // A short read means end of file or an error. Both make peek() return -1 once the buffer
        // is used up, so callers tell them apart by read_errno.
        if (end < buffer.size()) {
            at_eof = true;
            if (std::ferror(file)) read_errno = errno ? errno : EIO;
        }
        if (end == 0) return -1;
    }
    // Unsigned, so that a 0xFF byte gives 255 and is not taken for the -1 of the end.
    return static_cast<unsigned char>(buffer[pos]);
}

CsvReader::Result CsvReader::next_row(std::vector<std::string>& fields) {
    if (at_start) {
        at_start = false;
        static constexpr unsigned char bom[] = {0xEF, 0xBB, 0xBF};
        // A BOM is whole within the first block unless the file is shorter.
        if (peek() == bom[0] && end - pos >= 3 && static_cast<unsigned char>(buffer[pos + 1]) == bom[1] &&
            static_cast<unsigned char>(buffer[pos + 2]) == bom[2])
            pos += 3;
    }
    for (;;) {
        fields.clear();
        int c = peek();
        if (c < 0) return read_errno ? failed : done;
        // Kept apart from `line`, which moves on when a quoted value holds line breaks.
        row_line = line;
        std::string field;
        bool quoted_any = false;
        for (;;) {
            c = peek();
            // A quote opens a quoted value only at the start of a field; in a"b it is plain text.
            if (c == '"' && field.empty()) {
                quoted_any = true;
                advance();
                for (;;) {
                    c = peek();
                    if (c < 0) {
                        error = "a quoted value is not closed before the end of the file";
                        return failed;
                    }
                    advance();
                    if (c == '"') {
                        if (peek() != '"') break;
                        advance();
                    } else if (c == '\n' || (c == '\r' && peek() != '\n')) {
                        ++line;
                    }
                    field += static_cast<char>(c);
                }
                c = peek();
                if (c >= 0 && c != separator && c != '\r' && c != '\n') {
                    error = "text after the closing quote";
                    error_column = fields.size() + 1;
                    return failed;
                }
                // What comes next is a separator, a line end or the end of the file, and the
                // branches below finish the field.
                continue;
            }
            if (c == separator) {
                advance();
                fields.push_back(std::move(field));
                field.clear();
                continue;
            }
            if (c < 0 || c == '\r' || c == '\n') {
                if (c >= 0) {
                    advance();
                    if (c == '\r' && peek() == '\n') advance();
                    ++line;
                }
                break;
            }
            field += static_cast<char>(c);
            advance();
        }
        // A read error looks like the end of the row above; without this test a cut-off row would
        // be returned as whole.
        if (read_errno) return failed;
        if (fields.empty() && field.empty() && !quoted_any) continue;  // an empty line
        // The last field has no separator after it, so it is added here: "a," gives two fields,
        // the second empty.
        fields.push_back(std::move(field));
        return row;
    }
}

}  // namespace t6
