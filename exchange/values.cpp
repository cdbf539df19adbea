/*
 * Turns a field's text into its bytes within a record and back again, with the field's layout
 * giving place, kind and capacity. store_value picks a routine by kind, and that routine checks
 * the whole text before it writes, so a refused value leaves the record as it was. append_value
 * goes the other way and only adds to the end of its output string. No state is kept between
 * calls, so fields can be handled in any order.
 */
#include "exchange/values.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "design/shown.h"
#include "exchange/cp437.h"

namespace t6 {
namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Passes a leading "+"; false for "+-5", which the number reading would
// otherwise take as -5.
bool pass_plus(std::string_view& text) {
    // Both callers return early on empty text, since front() needs a character. A lone "+" passes
    // and leaves empty text, which from_chars then refuses.
    if (text.front() != '+') return true;
    text.remove_prefix(1);
    return text.empty() || text.front() != '-';
}

std::string text_problem(TextCheck check, const std::string& bad) {
    if (check == TextCheck::not_utf8) return "is not UTF-8 text";
    return "holds \"" + shown(bad) + "\", which code page 437 (the data file's character set) does not have";
}

std::string store_text(char* rec, const FieldLayout& f, std::string_view text) {
    std::string bytes, bad;
    if (TextCheck c = cp437_of(text, bytes, bad); c != TextCheck::ok) return text_problem(c, bad);
    if (f.kind == FieldKind::Char) {
        // The count is taken after conversion, so a letter of two UTF-8 bytes is still one
        // character here. Empty text becomes code 0, which append_value writes as nothing.
        if (bytes.size() > 1) return "is more than the one character of a char field";
        rec[f.offset] = bytes.empty() ? '\0' : bytes[0];
        return {};
    }
    if (static_cast<int>(bytes.size()) > f.capacity)
        return "is " + std::to_string(bytes.size()) + " characters long; the field holds " +
               std::to_string(f.capacity);
    rec[f.offset] = static_cast<char>(bytes.size());
    std::memcpy(rec + f.offset + 1, bytes.data(), bytes.size());
    return {};
}

std::string store_integer(char* rec, const FieldLayout& f, std::string_view text) {
    text = trimmed(text);
    if (text.empty()) {
        set_integer(rec, f, 0);
        return {};
    }
    if (!pass_plus(text)) return "is not a whole number";
    int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Reading into 64 bits lets 3000000000 parse and then get the range message. The bounds count
    // only when the whole text was read, so 3000000000x is "not a whole number".
    if (ec == std::errc::result_out_of_range ||
        (ec == std::errc() && end == text.data() + text.size() &&
         (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())))
        return "does not fit an Integer field (-2147483648 to 2147483647)";
    if (ec != std::errc() || end != text.data() + text.size()) return "is not a whole number";
    set_integer(rec, f, static_cast<int32_t>(v));
    return {};
}

std::string store_real(char* rec, const FieldLayout& f, std::string_view text, bool decimal_comma) {
    text = trimmed(text);
    if (text.empty()) {
        set_real(rec, f, 0.0);
        return {};
    }
    std::string copy;
    // The points go into a copy because the view is read-only; text then refers to that copy,
    // which must live until the number is read. In "1,2,3" reading stops at the second point, so
    // the value is refused.
    if (decimal_comma && text.find(',') != std::string_view::npos) {
        copy.assign(text);
        for (char& c : copy)
            if (c == ',') c = '.';
        text = copy;
    }
    if (!pass_plus(text)) return "is not a number";
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec == std::errc::result_out_of_range) return "does not fit a real field";
    // nan and inf (any spelling) are no value the programs can enter or sort.
    // Every finite value is one: the program's input takes 1e308 too (in
    // exponent form however few its places), so no narrower range here.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return "is not a number";
    set_real(rec, f, v);
    return {};
}

}  // namespace

void append_real(std::string& out, double v, char decimal_point) {
    // The shortest digits that read back the same, written out without an
    // exponent (fixed notation alone would spell large values out exactly).
    char buf[32];
    // A double needs at most 24 characters in this form, as in -1.7976931348623157e+308, so the
    // buffer cannot run out.
    const char* end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific).ptr;
    const std::string_view sci(buf, static_cast<std::size_t>(end - buf));
    const auto e = sci.find('e');
    if (e == std::string_view::npos) {  // inf, nan
        out += sci;
        return;
    }
    std::string_view mantissa = sci.substr(0, e);
    if (mantissa.front() == '-') {
        out += '-';
        mantissa.remove_prefix(1);
    }
    std::string digits;
    for (char c : mantissa)
        if (c != '.') digits += c;
    int exponent = 0;
    // from_chars takes a minus but not a plus, so the plus of e+03 is stepped over.
    std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+'), sci.data() + sci.size(), exponent);
    const int point = exponent + 1;  // digits before the decimal point
    // 0.00125 is 1.25e-03: digits 125, point -2, so two zeros go between the decimal point and the
    // digits.
    if (point <= 0) {
        out += '0';
        out += decimal_point;
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else if (point >= static_cast<int>(digits.size())) {
        // 1200 is 1.2e+03: digits 12, point 4, so two zeros are added and no decimal point. Zero
        // has one digit and point 1, and comes out as 0.
        out += digits;
        out.append(static_cast<std::size_t>(point) - digits.size(), '0');
    } else {
        // 1234.5 is 1.2345e+03: point 4 splits the digits 12345 into 1234 and 5.
        out.append(digits, 0, static_cast<std::size_t>(point));
        out += decimal_point;
        out.append(digits, static_cast<std::size_t>(point));
    }
}

void append_value(std::string& out, const char* rec, const FieldLayout& f, char decimal_point) {
    switch (f.kind) {
        case FieldKind::String:
            append_utf8(out, std::string_view(rec + f.offset + 1, string_length(rec, f)));
            break;
        case FieldKind::Char:
            if (rec[f.offset] != '\0') append_utf8(out, std::string_view(rec + f.offset, 1));
            break;
        case FieldKind::Integer: {
            char buf[16];
            out.append(buf, std::to_chars(buf, buf + sizeof buf, integer_value(rec, f)).ptr);
            break;
        }
        case FieldKind::Real:
            append_real(out, real_value(rec, f), decimal_point);
            break;
    }
}

std::string store_value(char* rec, const FieldLayout& f, std::string_view text, bool decimal_comma) {
    switch (f.kind) {
        case FieldKind::String:
        case FieldKind::Char: return store_text(rec, f, text);
        // decimal_comma is not passed on: an Integer refuses "2,5" either way, as reading stops at
        // the comma.
        case FieldKind::Integer: return store_integer(rec, f, text);
        case FieldKind::Real: return store_real(rec, f, text, decimal_comma);
    }
    return {};
}

}  // namespace t6
