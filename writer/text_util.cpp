/*
 * Turns templates of Pascal text into output lines. block cuts a template at its newlines and
 * passes each line to fill_line, which puts the value in place of each $name$. The used flags are
 * shared by all lines of one call, so a value that no line asked for shows up at the end. A
 * mismatch between template and values throws std::logic_error, by which time earlier lines may
 * already be written.
 */
#include "writer/text_util.h"

#include <stdexcept>
#include <vector>

namespace t6 {

// Pascal writes a quote within a literal as two; the caller supplies the outer pair.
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

// Only a lower-case letter opens a hole, so directives such as {$M 16000,0,0} and {$I ERR.INC}
// pass through as text.
bool starts_hole_name(char c) { return c >= 'a' && c <= 'z'; }
bool in_hole_name(char c) { return starts_hole_name(c) || (c >= '0' && c <= '9') || c == '_'; }

[[noreturn]] void template_fault(std::string_view what, std::string_view name) {
    throw std::logic_error("block: " + std::string(what) + " $" + std::string(name) + "$");
}

// The value of the hole `name`, marked used.
const std::string& value_of(std::string_view name, std::initializer_list<Hole> holes, std::vector<bool>& used) {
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

// One line of a block with its holes filled.
void fill_line(TextOut& out, std::string_view line, std::initializer_list<Hole> holes, std::vector<bool>& used) {
    std::string filled;
    std::size_t copied = 0;  // line[0, copied) is in `filled`
    std::size_t from = 0;
    for (std::size_t at; (at = line.find('$', from)) != std::string_view::npos;) {
        from = at + 1;
        if (from == line.size() || !starts_hole_name(line[from])) continue;  // a $ of the text
        std::size_t end = from;
        while (end < line.size() && in_hole_name(line[end])) ++end;
        const std::string_view name = line.substr(from, end - from);
        if (end == line.size() || line[end] != '$') template_fault("no closing $ after the hole", name);
        filled.append(line.substr(copied, at - copied));
        // The value is not scanned again, so a $ within a title stays as it is.
        filled += value_of(name, holes, used);
        copied = from = end + 1;
    }
    if (copied == 0) {
        out.line(line);
        return;
    }
    filled.append(line.substr(copied));
    out.line(filled);
}

}  // namespace

void block(TextOut& out, std::string_view text, std::initializer_list<Hole> holes) {
    std::vector<bool> used(holes.size(), false);
    for (auto a = holes.begin(); a != holes.end(); ++a)
        for (auto b = a + 1; b != holes.end(); ++b)
            if (a->name == b->name) template_fault("two values for the hole", a->name);
    // The raw strings open with a newline that is no part of the text.
    if (!text.empty() && text.front() == '\n') text.remove_prefix(1);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        fill_line(out, text.substr(0, end), holes, used);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    std::size_t i = 0;
    for (const Hole& h : holes)
        if (!used[i++]) template_fault("no hole for the value", h.name);
}

std::string decimal(long n) { return std::to_string(n); }

std::string string_type_line(int n) {
    std::string type_name = "String" + decimal(n);
    // String5 gets three blanks and String80 two, which lines up the equals signs; a name over 10
    // characters would be cut.
    type_name.resize(10, ' ');
    return "   " + type_name + "= String[" + decimal(n) + "];";
}

}  // namespace t6
