#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tessa {

// Reads one UTF-8 sequence at `pos` and moves past it. Gives nothing for a byte that does not start
// a well-formed sequence (overlong forms, encoded surrogates and values past U+10FFFF included),
// moving past that one byte only; each caller decides what such a byte stands for.
std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& pos);

// White space as this program reads it, where a flag string is trimmed and where the title shows a
// blank: tab to carriage return (U+0009-U+000D), the four information separators (U+001C-U+001F),
// space, next line (U+0085), no-break space and the other Unicode spaces and line and paragraph
// separators (U+00A0, U+1680, U+2000-U+200A, U+2028, U+2029, U+202F, U+205F, U+3000).
bool isWhiteSpace(char32_t c);

// A real as failure messages show it: whole numbers in full up to 17 digits, larger ones in
// exponent form ("%.17g").
std::string realText(double value);

} // namespace tessa
