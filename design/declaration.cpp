/*
 * Splits a declaration at its first colon and matches the type after it, by name, against a fixed
 * table. The name, type and label parts are views into the object's own text, so they last only
 * until it is assigned to or destroyed.
 */
#include "design/declaration.h"

#include "design/strings.h"

namespace t6 {

// The position is the type number, which design files store as the default type, so reordering
// entries changes what saved designs mean.
const std::array<TypeEntry, 21> type_table = {{
    {"", 0},
    {" : String1;", 1},   {" : String2;", 2},   {" : String3;", 3},   {" : String4;", 4},
    {" : String5;", 5},   {" : String6;", 6},   {" : String10;", 10}, {" : String12;", 12},
    {" : String15;", 15}, {" : String20;", 20}, {" : String25;", 25}, {" : String30;", 30},
    {" : String40;", 40}, {" : String50;", 50}, {" : String60;", 60}, {" : String65;", 65},
    {" : String75;", 75}, {" : String80;", 80}, {" : Integer;", 150}, {" : real;", 200},
}};

bool is_numeric(FieldKind k) { return k == FieldKind::Integer || k == FieldKind::Real; }

DeclaredType declared_type(std::string_view declaration) {
    const auto p = declaration.find(':');
    std::string t;
    if (p != std::string_view::npos)
        for (char c : upper_copy(declaration.substr(p + 1)))
            if (c != ' ' && c != ';') t += c;
    if (t == "CHAR") return {FieldKind::Char, true, 0, 1};
    // Starts at 1 because substr(3) on the empty entry 0 would throw.
    for (int n = 1; n < static_cast<int>(type_table.size()); ++n) {
        const TypeEntry& e = type_table[n];
        // " : String20;" names STRING20
        if (t != upper_copy(e.suffix.substr(3, e.suffix.size() - 4))) continue;
        if (t == "INTEGER") return {FieldKind::Integer, true, n, 0};
        if (t == "REAL") return {FieldKind::Real, true, n, 0};
        return {FieldKind::String, true, n, e.length};
    }
    return {};
}

// The colon and type are read from text_, not the moved-from parameter, so text_ must stay the
// first member declared.
Declaration::Declaration(std::string text)
    : text_(std::move(text)), colon_(text_.find(':')), type_(declared_type(text_)) {}

std::string_view Declaration::name() const {
    // A colon at 0 would make colon_ - 1 wrap round and return the whole text.
    if (colon_ == std::string::npos || colon_ < 1) return {};
    return std::string_view(text_).substr(0, colon_ - 1);
}

std::string_view Declaration::name_blank() const {
    if (colon_ == std::string::npos) return {};
    return std::string_view(text_).substr(0, colon_);
}

std::string_view Declaration::type_part() const {
    if (colon_ == std::string::npos) return {};
    return std::string_view(text_).substr(colon_);
}

std::string_view Declaration::label() const {
    if (colon_ == std::string::npos) return {};
    return std::string_view(text_).substr(0, colon_ + 1);
}

}  // namespace t6
