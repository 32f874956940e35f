// The game's fonts: the first font file, the system family, the built-in face.
// Part of platform_utils (platform_utils.h holds every subject).
#pragma once

#include <SDL_ttf.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// ---- Fonts ------------------------------------------------------------------

std::string get_font_name();
std::optional<std::string> get_font_path();

// Test hook: a system family name in place of the platform's own;
// std::nullopt restores it.
void set_font_family_for_tests(std::optional<std::string> normalised_family);

struct FontCloser {
    void operator()(TTF_Font* font) const;
};
using FontPtr = std::unique_ptr<TTF_Font, FontCloser>;

// Always gives a font: the first font file, else the system family, else the
// built-in face.
FontPtr load_ui_font(int size);

// The built-in face, compiled into the program.
FontPtr open_builtin_font(int size);

// A family name in the lookup's form: lower case, without white space.
std::string normalise_family_name(std::string_view family);

// The installed font whose family name, lower-cased without spaces, is
// `normalised_family`; null when there is none.
FontPtr open_system_font(std::string_view normalised_family, int size);

// Starts reading the system's font configuration on a thread of its own
// (fontconfig's files; nothing elsewhere), so that it is read while SDL
// opens the window; the first system font lookup waits for it. Calling it
// again, or never, is harmless.
void prepare_system_fonts();
