// Walking the records of NAME.DAT for an export: every record checked
// against the design first.
#pragma once
#include <functional>
#include <vector>

#include "exchange/data_file.h"
#include "exchange/data_lock.h"

namespace t6 {

struct WalkResult {
    long long exported = 0;
    long long left_out = 0;        // records that do not fit (lenient only)
    long long first_left_out = 0;
    std::size_t leftover = 0;      // bytes after the last whole record
};

// Calls `each` with the number and bytes of every record that fits. A
// record that does not fit, or bytes after the last whole record, stop the
// walk with a DataError naming them, unless `lenient`: then they are
// counted and left out. With the data file held (`lock`), the records as
// they are now, none half written by another program.
WalkResult walk_records(const DataDesign& dd, bool lenient,
                        const std::function<void(long long number, const char* rec)>& each,
                        const DataLock* lock = nullptr);

// a < b in the sort program's order: "<" on the key field.
bool key_less(const char* a, const char* b, const FieldLayout& f);

// Whether records come in the sort program's order ("<" on the key field),
// each record seen after the one before it.
struct KeyOrder {
    const FieldLayout& key;
    std::size_t record_size;
    long long unordered = 0;        // records less than the one before them
    long long first_unordered = 0;  // the first such record's number

    KeyOrder(const FieldLayout& k, std::size_t size) : key(k), record_size(size), previous(size) {}
    void see(long long number, const char* rec);

private:
    std::vector<char> previous;
    bool any = false;
};

// What walk_records counted, as lines for the end of an export.
void report_left_out(const WalkResult& w, const DataDesign& dd, std::FILE* err);

// "NAME.DAT ends with 3 bytes that are not a whole record (...)".
std::string leftover_text(const DataDesign& dd, std::size_t leftover);

// "record 17, field name: ..." for a String length byte past its field.
std::string bad_record_text(long long number, const char* rec, const FieldLayout& f);

}  // namespace t6
