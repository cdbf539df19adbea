/*
 * Walks the records of a data file, testing the fields of each one against the design before
 * handing it to the caller. walk_records checks the layout, opens the file, then goes through it
 * block by block; its counts go to report_left_out for the closing lines. key_less and KeyOrder
 * stand apart from the walk and compare records by the key field.
 */
#include "exchange/records.h"

#include "exchange/layout_record.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace t6 {
bool key_less(const char* a, const char* b, const FieldLayout& f) {
    switch (f.kind) {
        case FieldKind::Integer: return integer_value(a, f) < integer_value(b, f);
        case FieldKind::Real: return real_value(a, f) < real_value(b, f);
        case FieldKind::Char:
            return static_cast<unsigned char>(a[f.offset]) < static_cast<unsigned char>(b[f.offset]);
        case FieldKind::String: break;
    }
    // A length byte past the capacity is capped, so the comparison stays inside the field. The
    // text starts one byte after the length; "AB" comes before "ABC", as the shared bytes tie and
    // 2 < 3.
    const std::size_t la = std::min<int>(string_length(a, f), f.capacity);
    const std::size_t lb = std::min<int>(string_length(b, f), f.capacity);
    const int c = std::memcmp(a + f.offset + 1, b + f.offset + 1, std::min(la, lb));
    return c < 0 || (c == 0 && la < lb);
}

void KeyOrder::see(long long number, const char* rec) {
    // previous is replaced even by a record out of order: keys 5, 3, 4 count one, since 4 is
    // compared with 3.
    if (any && key_less(rec, previous.data(), key) && unordered++ == 0) first_unordered = number;
    std::memcpy(previous.data(), rec, record_size);
    any = true;
}

std::string bad_record_text(long long number, const char* rec, const FieldLayout& f) {
    const std::string where = "record " + std::to_string(number) + ", field " + f.name + ": ";
    if (f.kind == FieldKind::Real) {
        const double v = real_value(rec, f);
        return where + "it holds " + (std::isnan(v) ? "NaN" : v > 0 ? "+Inf" : "-Inf") + ", which is not a number";
    }
    return where + "its length byte says " + std::to_string(string_length(rec, f)) +
           " characters; the field holds " + std::to_string(f.capacity);
}

std::string leftover_text(const DataDesign& dd, std::size_t leftover) {
    return dd.data_name + " ends with " + std::to_string(leftover) + (leftover == 1 ? " byte that is" : " bytes that are") +
           " not a whole record (a record of this design is " + std::to_string(dd.layout.size) +
           " bytes)";
}

WalkResult walk_records(const DataDesign& dd, bool lenient,
                        const std::function<void(long long number, const char* rec)>& each,
                        const DataLock* lock) {
    WalkResult w;
    if (!dd.data_exists) return w;
    // Applies to a lenient walk as well, and comes before a record is read.
    require_design_layout(dd, "nothing exported");
    RecordReader r;
    open_records(r, dd.data_name, dd.layout.size);
    if (lock) read_held(r, *lock);
    w.leftover = r.leftover;
    // Known as soon as the file is open, so a strict walk stops here before each has been called.
    if (w.leftover && !lenient)
        data_error(leftover_text(dd, w.leftover) + "; nothing exported (--lenient exports the whole records)");
    while (r.next()) {
        for (std::size_t i = 0; i < r.in_block; ++i) {
            const char* rec = r.record(i);
            const long long number = r.first + static_cast<long long>(i);
            const FieldLayout* bad = nullptr;
            for (const FieldLayout& f : dd.layout.fields)
                if (!field_fits(rec, f)) {
                    bad = &f;
                    break;
                }
            if (!bad) {
                each(number, rec);
                ++w.exported;
                continue;
            }
            // A strict walk has already handed on the fitting records before this one.
            if (!lenient) data_error(bad_record_text(number, rec, *bad) + " (--lenient leaves such records out)");
            if (w.left_out++ == 0) w.first_left_out = number;
        }
    }
    return w;
}

void report_left_out(const WalkResult& w, const DataDesign& dd, std::FILE* err) {
    if (w.left_out)
        std::fprintf(err, "%lld record%s did not fit the design and %s left out (the first: record %lld)\n",
                     w.left_out, w.left_out == 1 ? "" : "s", w.left_out == 1 ? "was" : "were", w.first_left_out);
    if (w.leftover) std::fprintf(err, "%s; they were left out\n", leftover_text(dd, w.leftover).c_str());
}

}  // namespace t6
