// UTF-8 text, decoded one code point at a time, as the games of the family
// read it everywhere: for wrapping words, for the page's payload, for a
// font's glyph check.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

inline constexpr char32_t UTF8_REPLACEMENT = 0xFFFD;

// Decodes the code point at `i` and moves `i` past it; `i` must be less than
// the text's size. A malformed sequence gives U+FFFD for its longest
// valid-looking start, as browsers do, so that the rest of the text survives.
char32_t decode_utf8(std::string_view s, size_t& i);

// Paths travel through the games as UTF-8 text. On Windows a path made from a
// plain string would be read in the ANSI code page, and a folder named in
// Korean letters would not be found.
std::filesystem::path path_from_utf8(std::string_view text);
std::string utf8_from_path(const std::filesystem::path& path);
