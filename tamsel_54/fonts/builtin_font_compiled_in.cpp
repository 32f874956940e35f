// The desktop programs' built-in face: the file compiled into the program.
#include <cstddef>

#include "builtin_font.h"

extern const unsigned char builtin_font[];
extern const std::size_t builtin_font_size;

const unsigned char* tamsel_builtin_font_data() noexcept {
    return builtin_font;
}

size_t tamsel_builtin_font_size() noexcept {
    return builtin_font_size;
}
