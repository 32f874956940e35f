// Fonts: the font files under the resource base directory, the system
// family, and the built-in face.
#include <SDL_ttf.h>

#include <cstddef>

#include "platform_utils.h"

extern const unsigned char builtin_font[];
extern const std::size_t builtin_font_size;

void FontCloser::operator()(TTF_Font* font) const {
    if (font != nullptr && TTF_WasInit()) TTF_CloseFont(font);
}

FontPtr open_builtin_font(int size) {
    if (!TTF_WasInit()) TTF_Init();
    SDL_RWops* data = SDL_RWFromConstMem(builtin_font, static_cast<int>(builtin_font_size));
    return FontPtr(TTF_OpenFontRW(data, 1, size));
}

#if !defined(_WIN32)
FontPtr open_system_font(std::string_view, int) {
    return nullptr;
}
#endif

FontPtr load_ui_font(int size) {
    if (!TTF_WasInit()) TTF_Init();
    // A font file that cannot be opened falls to the system family; the
    // later file candidates are not tried.
    if (auto path = get_font_path()) {
        if (TTF_Font* font = TTF_OpenFont(path->c_str(), size)) return FontPtr(font);
    }
    if (FontPtr font = open_system_font(get_font_name(), size)) return font;
    return open_builtin_font(size);
}
