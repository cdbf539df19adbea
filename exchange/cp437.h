// Text of the data file (code page 437) to and from UTF-8.
#pragma once
#include <string>
#include <string_view>

namespace t6 {

// Appends the UTF-8 form of the code page 437 bytes: codes 0 to 31 and 127
// as themselves (not as the symbols the PC shows for them).
void append_utf8(std::string& out, std::string_view cp437);

enum class TextCheck { ok, not_utf8, not_cp437 };

// The code page 437 bytes of UTF-8 text into `out`. Control characters are
// taken as their own codes, and so are the symbols the PC shows for them. On failure `bad` holds the offending character (or bytes).
TextCheck cp437_of(std::string_view utf8, std::string& out, std::string& bad);

}  // namespace t6
