// Where each field of a design's record lies in NAME.DAT, as Free Pascal
// lays out the generated program's `recs`: every field at a multiple of its
// alignment, the record rounded up to its largest alignment.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "design/model.h"

namespace t6 {

struct FieldLayout {
    std::string name;     // as declared
    FieldKind kind = FieldKind::String;
    std::size_t offset = 0;
    std::size_t size = 0;
    int capacity = 0;     // characters of a String field (its length byte's limit)
};

struct RecordLayout {
    std::vector<FieldLayout> fields;
    std::size_t size = 0;
    int key = 0;          // index into fields of the key field
};

// Size and alignment of the types a field can have: String1 to String80 as
// the generated prologue declares them, Integer (32 bits under our Crt), real
// (a double) and char.
struct TypeShape {
    FieldKind kind;
    int capacity;         // String only
    std::size_t size;
    std::size_t align;
};

// The shape of the type named in a declaration ("AGE : Integer;"); false
// when the generated program declares no such type.
bool type_shape(const Declaration& declaration, TypeShape& shape);

// The layout of the design's record; on failure `error` names the field.
bool record_layout(const Design& d, RecordLayout& layout, std::string& error);

// Values of one field in one record's bytes (the record is layout.size long).
inline uint8_t string_length(const char* rec, const FieldLayout& f) {
    return static_cast<uint8_t>(rec[f.offset]);
}
int32_t integer_value(const char* rec, const FieldLayout& f);
double real_value(const char* rec, const FieldLayout& f);
void set_integer(char* rec, const FieldLayout& f, int32_t v);
void set_real(char* rec, const FieldLayout& f, double v);

// True when a String field's length byte is within its capacity and a real
// is a number (NaN and the infinities are none that the programs enter or
// export and import carry): the ways the bytes of a record can fail to be
// one of this design.
inline bool field_fits(const char* rec, const FieldLayout& f) {
    if (f.kind == FieldKind::Real) return std::isfinite(real_value(rec, f));
    return f.kind != FieldKind::String || string_length(rec, f) <= f.capacity;
}

}  // namespace t6
