/*
 * Fills the $name$ holes of fixed text for the writers of the generated programs. block works line
 * by line into a TextOut, filled returns one string; both first refuse duplicate hole names, then
 * fill through append_filled, and at the end refuse a value that was not used. The flags in `used`
 * carry that knowledge from one line to the next.
 */
#include "design/text_util.h"

#include <stdexcept>
#include <vector>

namespace t6 {

std::string quote_doubled(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 4);
    for (char c : text) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out;
}

namespace {

bool starts_hole_name(char c) { return c >= 'a' && c <= 'z'; }
bool in_hole_name(char c) { return starts_hole_name(c) || (c >= '0' && c <= '9') || c == '_'; }

[[noreturn]] void template_fault(std::string_view what, std::string_view name) {
    throw std::logic_error("template: " + std::string(what) + " $" + std::string(name) + "$");
}

// The value of the hole `name`, marked used.
const std::string& value_of(std::string_view name, std::initializer_list<Hole> holes,
                            std::vector<bool>& used) {
    std::size_t i = 0;
    for (const Hole& h : holes) {
        if (h.name == name) {
            used[i] = true;
            return h.value;
        }
        ++i;
    }
    template_fault("no value for the hole", name);
}

// `text` with its holes filled, appended to `out`.
void append_filled(std::string& out, std::string_view text, std::initializer_list<Hole> holes,
                   std::vector<bool>& used) {
    std::size_t copied = 0;  // text[0, copied) is in `out`
    std::size_t from = 0;
    for (std::size_t at; (at = text.find('$', from)) != std::string_view::npos;) {
        from = at + 1;
        // Only `from` moves on, not `copied`, so the $ goes out with the next stretch of text:
        // "{$I-}" passes unchanged.
        if (from == text.size() || !starts_hole_name(text[from])) continue;  // a $ of the text
        std::size_t end = from;
        while (end < text.size() && in_hole_name(text[end])) ++end;
        const std::string_view name = text.substr(from, end - from);
        if (end == text.size() || text[end] != '$') template_fault("no closing $ after the hole", name);
        out.append(text.substr(copied, at - copied));
        out += value_of(name, holes, used);
        // Both go past the closing $. The value is already in `out` and is not searched, so a $
        // inside it opens no hole.
        copied = from = end + 1;
    }
    out.append(text.substr(copied));
}

std::vector<bool> checked_holes(std::initializer_list<Hole> holes) {
    // value_of stops at the first match, so a second value of the same name would go unnoticed
    // until the end.
    for (auto a = holes.begin(); a != holes.end(); ++a)
        for (auto b = a + 1; b != holes.end(); ++b)
            if (a->name == b->name) template_fault("two values for the hole", a->name);
    return std::vector<bool>(holes.size(), false);
}

void expect_all_used(std::initializer_list<Hole> holes, const std::vector<bool>& used) {
    std::size_t i = 0;
    for (const Hole& h : holes)
        if (!used[i++]) template_fault("no hole for the value", h.name);
}

}  // namespace

void block(TextOut& out, std::string_view text, std::initializer_list<Hole> holes) {
    std::vector<bool> used = checked_holes(holes);
    std::string line;
    // One line end only: "\na\n\nb\n" gives the lines a, an empty one, and b.
    if (!text.empty() && text.front() == '\n') text.remove_prefix(1);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        line.clear();
        // Filled one line at a time, so a hole cannot run over a line end.
        append_filled(line, text.substr(0, end), holes, used);
        out.line(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    // Checked after the last line, so when this throws the lines have already gone to `out`.
    expect_all_used(holes, used);
}

std::string filled(std::string_view text, std::initializer_list<Hole> holes) {
    std::vector<bool> used = checked_holes(holes);
    std::string out;
    append_filled(out, text, holes, used);
    expect_all_used(holes, used);
    return out;
}

std::string decimal(long n) { return std::to_string(n); }

std::string string_type_line(int n) {
    std::string type_name = "String" + decimal(n);
    // Pads "String80" with two blanks so that the equals signs line up; a name over 10 characters
    // would be cut.
    type_name.resize(10, ' ');
    return filled("   $type$= String[$length$];", {{"type", type_name}, {"length", n}});
}

}  // namespace t6
