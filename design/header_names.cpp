#include "design/header_names.h"

namespace t6 {
namespace {

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// One _ for each character that is not a letter, digit or _: a UTF-8
// sequence counts once, blanks at either end count not at all.
std::string identifier_of(std::string_view heading) {
    while (!heading.empty() && heading.front() == ' ') heading.remove_prefix(1);
    while (!heading.empty() && heading.back() == ' ') heading.remove_suffix(1);
    std::string name;
    for (char c : heading) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 && b < 0xC0) continue;  // the rest of a sequence
        name += is_ascii_letter(c) || is_ascii_digit(c) || c == '_' ? c : '_';
    }
    if (!name.empty() && is_ascii_digit(name[0])) name = "F" + name;
    return name;
}

std::string with_ending(const std::string& base, const std::string& ending) {
    return base.substr(0, name_max - ending.size()) + ending;
}

}  // namespace

std::string field_name_from_heading(const Design& d, std::string_view heading, int column) {
    std::string base = identifier_of(heading);
    if (base.empty()) base = "column" + std::to_string(column);
    base.resize(std::min<std::size_t>(base.size(), name_max));
    if (check_identifier(d, base)) return base;
    // A word the programs keep for themselves reads best with a plain _;
    // a name already taken gets the next free number.
    const bool reserved = !check_identifier(d, base, NameUse::field, 0, 0);
    if (reserved) {
        const std::string name = with_ending(base, "_");
        if (check_identifier(d, name)) return name;
    }
    for (int n = 2;; ++n) {
        const std::string name = with_ending(base, "_" + std::to_string(n));
        if (check_identifier(d, name)) return name;
    }
}

}  // namespace t6
