#include "writer/text_util.h"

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

void block(TextOut& out, std::string_view text) {
    if (!text.empty() && text.front() == '\n') text.remove_prefix(1);
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            out.line(text);
            return;
        }
        out.line(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
}

std::string decimal(long n) { return std::to_string(n); }

std::string string_type_line(int n) {
    std::string type_name = "String" + decimal(n);
    type_name.resize(10, ' ');
    return "   " + type_name + "= String[" + decimal(n) + "];";
}

}  // namespace t6
