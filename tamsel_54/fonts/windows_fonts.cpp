/*
 * Turns one registry value, its name and its data, into a font file path and a face number when
 * the name lists the wanted family. The name is split into normalised families, the wanted one is
 * looked up by exact comparison, and the data then supplies the path. The wanted family must
 * therefore already have gone through the same normaliser. Nothing here reads the registry or
 * checks that the file exists.
 */
#include "windows_fonts.h"

#include <cstddef>

namespace {

// Only spaces and tabs count as blanks. The result is a view into the caller's text, and a text of
// blanks alone gives an empty view.
std::string_view trim(std::string_view text) {
    const std::string_view blanks = " \t";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool ends_with_ignoring_case(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    const std::string_view tail = text.substr(text.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        if (ascii_lower(tail[i]) != ascii_lower(suffix[i])) return false;
    }
    return true;
}

// "C:\...", "\\server\..." and rooted paths are full paths; Wine also lists
// fonts under plain Unix paths.
bool is_full_path(std::string_view path) {
    if (path.size() >= 2 && path[1] == ':') return true;
    return !path.empty() && (path[0] == '\\' || path[0] == '/');
}

}  // namespace

std::string normalise_font_family(std::string_view family) {
    std::string out;
    out.reserve(family.size());
    for (const char c : family) {
        // White space of any kind goes: a tab inside a name is no letter.
        if (c == ' ' || (c >= '\t' && c <= '\r')) continue;
        out += ascii_lower(c);
    }
    return out;
}

std::vector<std::string> registry_font_families(std::string_view value_name) {
    std::string_view names = trim(value_name);
    // The kind of font in parentheses closes the name: "(TrueType)", "(OpenType)".
    if (!names.empty() && names.back() == ')') {
        // The search runs from the end, so only the last bracket goes: "Foo (Bar) (TrueType)"
        // leaves "Foo (Bar)".
        const std::size_t open = names.rfind('(');
        if (open != std::string_view::npos) names = trim(names.substr(0, open));
    }
    std::vector<std::string> families;
    while (true) {
        const std::size_t amp = names.find('&');
        const std::string family = normalise_font_family(trim(names.substr(0, amp)));
        // An empty name between two '&' takes no place in the list, so "A && B" puts B at index 1.
        if (!family.empty()) families.push_back(family);
        if (amp == std::string_view::npos) break;
        names.remove_prefix(amp + 1);
    }
    return families;
}

std::optional<RegistryFontFace> match_registry_font(std::string_view value_name,
                                                    std::string_view data,
                                                    std::string_view normalised_family,
                                                    std::string_view fonts_dir) {
    const std::string_view file = trim(data);
    if (file.empty() || normalised_family.empty()) return std::nullopt;
    const std::vector<std::string> families = registry_font_families(value_name);
    for (std::size_t i = 0; i < families.size(); ++i) {
        if (families[i] != normalised_family) continue;
        RegistryFontFace face;
        if (is_full_path(file)) {
            face.path = std::string(file);
        } else {
            // With an empty folder the bare file name stays relative, and a folder that already
            // ends in a separator gets no second one.
            face.path = std::string(fonts_dir);
            if (!face.path.empty() && face.path.back() != '\\' && face.path.back() != '/') {
                face.path += '\\';
            }
            face.path += file;
        }
        // For "A & B & C", C is face 2 of a .ttc, but face 0 of a .ttf, whatever its place in the
        // name.
        const bool collection =
            ends_with_ignoring_case(file, ".ttc") || ends_with_ignoring_case(file, ".otc");
        face.face_index = collection ? static_cast<int>(i) : 0;
        return face;
    }
    return std::nullopt;
}
