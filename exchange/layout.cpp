/*
 * Works out the byte position of each field in a record and moves numbers in and out of those
 * positions. record_layout walks the design's fields in order, takes size and alignment from
 * type_shape and pads as it goes; the accessors at the end rely on the offsets it stored.
 */
#include "exchange/layout.h"

#include <algorithm>
#include <cstring>

namespace t6 {
namespace {

// What Free Pascal 3.2 on x86-64 gives these types in a program compiled
// with -Mtp against our Crt (the layout test asks the compiler itself).
constexpr std::size_t integer_size = 4;  // Crt's Integer = LongInt
constexpr std::size_t real_size = 8;     // real is a double

// Integer division drops the remainder: round_up(21, 4) is 24 / 4 * 4 = 24, and 24 stays 24.
// `align` must not be zero.
std::size_t round_up(std::size_t n, std::size_t align) { return (n + align - 1) / align * align; }

}  // namespace

// When the type is not known, `shape` is left as it was.
bool type_shape(const Declaration& declaration, TypeShape& shape) {
    const DeclaredType& t = declaration.type();
    if (!t.known) return false;
    switch (t.kind) {
    case FieldKind::Integer: shape = {t.kind, 0, integer_size, integer_size}; break;
    case FieldKind::Real: shape = {t.kind, 0, real_size, real_size}; break;
    case FieldKind::Char: shape = {t.kind, 0, 1, 1}; break;
    case FieldKind::String:
        // A length byte precedes the characters, so a string of 20 takes 21 bytes and may start at
        // any offset.
        shape = {t.kind, t.length, static_cast<std::size_t>(t.length) + 1, 1};
        break;
    }
    return true;
}

// A string of 20, an Integer and a Char lie at 0, 24 and 28; they end at 29, and the record is
// rounded up to 32. After a failure `layout` may hold the fields before the bad one, so it is
// usable only when true is returned.
bool record_layout(const Design& d, RecordLayout& layout, std::string& error) {
    layout = {};
    const int n = fields_in(d);
    if (n == 0) {
        error = "the design has no fields";
        return false;
    }
    std::size_t offset = 0, align = 1;
    for (int i = 1; i <= n; ++i) {
        const Declaration& decl = d.fields[i].declaration;
        TypeShape s{};
        if (!type_shape(decl, s)) {
            error = "field " + std::to_string(i) + " (" + decl.text() + ") has a type the generated program does not declare";
            return false;
        }
        offset = round_up(offset, s.align);
        layout.fields.push_back({std::string(decl.name()), s.kind, offset, s.size, s.capacity});
        offset += s.size;
        align = std::max(align, s.align);
    }
    // The padding at the end keeps the fields aligned in records that follow one another.
    layout.size = round_up(offset, align);
    // Fields are counted from 1 in the design but from 0 in `layout.fields`.
    layout.key = key_field_number(d, d.key_field) - 1;
    return true;
}

// Copied with memcpy because a char buffer need not be aligned for an int32_t. The field must be
// an Integer: its kind is not checked here.
int32_t integer_value(const char* rec, const FieldLayout& f) {
    int32_t v;
    std::memcpy(&v, rec + f.offset, sizeof v);
    return v;
}

double real_value(const char* rec, const FieldLayout& f) {
    double v;
    std::memcpy(&v, rec + f.offset, sizeof v);
    return v;
}

// The setters write in the machine's own byte order, the same as the readers above expect.
void set_integer(char* rec, const FieldLayout& f, int32_t v) { std::memcpy(rec + f.offset, &v, sizeof v); }
void set_real(char* rec, const FieldLayout& f, double v) { std::memcpy(rec + f.offset, &v, sizeof v); }

}  // namespace t6
