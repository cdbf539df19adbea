// A field's declaration, "NAME : Type;": the text the design file stores and
// the generated record prints, with what it says read once, whenever the
// text is set, for the writers, the checks, the dialogues and the data
// commands.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace t6 {

enum class FieldKind { String, Integer, Real, Char };

bool is_numeric(FieldKind k);

struct TypeEntry {
    std::string_view suffix;  // " : String20;"
    int16_t length;
};
extern const std::array<TypeEntry, 21> type_table;  // 1-based; [0] unused

// What the type after the colon says (its letters in any case, blanks and
// the semicolon aside): the kind, and whether it is a type the generated
// programs declare (char, or one of the type table) with its table number
// (0 for char) and, for a String, its length. Any other type is taken as a
// String of no known length.
struct DeclaredType {
    FieldKind kind = FieldKind::String;
    bool known = false;
    int type = 0;
    int length = 0;
};
DeclaredType declared_type(std::string_view declaration);

class Declaration {
public:
    Declaration() = default;
    Declaration(std::string text);
    Declaration(const char* text) : Declaration(std::string(text)) {}

    const std::string& text() const { return text_; }
    // The text where a string is asked for, as in old_declaration = declaration.
    operator const std::string&() const { return text_; }
    bool empty() const { return text_.empty(); }

    // "AGE : Integer;" -> "AGE": the characters before the one before the
    // first colon; empty without a colon or with one at the start.
    std::string_view name() const;
    // "AGE : Integer;" -> "AGE ": everything before the colon, as the
    // generated statements print the name.
    std::string_view name_blank() const;
    // "AGE : Integer;" -> ": Integer;" (empty without a colon).
    std::string_view type_part() const;
    // "AGE : Integer;" -> "AGE :" (empty without a colon).
    std::string_view label() const;

    const DeclaredType& type() const { return type_; }
    FieldKind kind() const { return type_.kind; }
    bool numeric() const { return is_numeric(type_.kind); }

    // Texts compared as they stand; what they say follows from them.
    friend bool operator==(const Declaration& a, const Declaration& b) { return a.text_ == b.text_; }

private:
    std::string text_;
    std::size_t colon_ = std::string::npos;
    DeclaredType type_;
};

}  // namespace t6
