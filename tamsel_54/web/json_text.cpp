/*
 * Writes strings and numbers as JSON text in plain ASCII. Strings are decoded one code point at a
 * time, and whatever is not printable ASCII leaves as an escape.
 */
#include "json_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "utf8.h"

namespace {

// Six characters and the terminator fit the buffer; the mask holds the unit to four hex digits.
void append_unit(std::string& out, unsigned unit) {
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04x", unit & 0xFFFFu);
    out += escape;
}

void append_code_point(std::string& out, char32_t cp) {
    switch (cp) {
        case '"':
            out += "\\\"";
            return;
        case '\\':
            out += "\\\\";
            return;
        case '\b':
            out += "\\b";
            return;
        case '\f':
            out += "\\f";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            break;
    }
    if (cp >= 0x20 && cp <= 0x7E) {
        out += static_cast<char>(cp);
    } else if (cp > 0xFFFF) {
        // JSON escapes hold 16 bits, so a larger code point becomes a surrogate pair: U+1F600
        // leaves v = 0xF600, giving d83d and de00.
        const char32_t v = cp - 0x10000;
        append_unit(out, 0xD800 + static_cast<unsigned>(v >> 10));
        append_unit(out, 0xDC00 + static_cast<unsigned>(v & 0x3FF));
    } else {
        append_unit(out, static_cast<unsigned>(cp));
    }
}

}  // namespace

std::string json_string(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size() * 2 + 2);
    out += '"';
    // The loop has no step of its own; decode_utf8 moves i forward.
    for (size_t i = 0; i < utf8.size();) append_code_point(out, decode_utf8(utf8, i));
    out += '"';
    return out;
}

std::string shortest_decimal(double value) {
    // JSON has no form for these; a block's line height is never one of them.
    if (!std::isfinite(value)) return "0";
    char text[32];
    // The first precision that reads back equal wins: 0.1 stops at one digit, and 17 digits
    // suffice for any finite double.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    return text;
}
