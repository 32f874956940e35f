// Fonts: the font files under the resource base directory, the system
// family, and the built-in face.
#include <SDL_ttf.h>

#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "builtin_font.h"
#include "language.h"
#include "platform_fonts.h"
#include "render_cache.h"
#include "utf8.h"
#include "windows_fonts.h"

#if defined(TAMSEL_HAVE_FONTCONFIG)
#include <fontconfig/fontconfig.h>

#include <future>
#endif

namespace {

std::optional<std::string>& family_override() {
    static std::optional<std::string> family;
    return family;
}

}  // namespace

void set_font_family_for_tests(std::optional<std::string> normalised_family) {
    family_override() = std::move(normalised_family);
}

void FontCloser::operator()(TTF_Font* font) const {
    if (font == nullptr) return;
    forget_font_in_render_caches(font);
    if (TTF_WasInit()) TTF_CloseFont(font);
}

FontPtr open_builtin_font(int size) {
    if (!TTF_WasInit()) TTF_Init();
    SDL_RWops* data = SDL_RWFromConstMem(tamsel_builtin_font_data(),
                                         static_cast<int>(tamsel_builtin_font_size()));
    return FontPtr(TTF_OpenFontRW(data, 1, size));
}

std::string normalise_family_name(std::string_view family) {
    return normalise_font_family(family);
}

#if defined(TAMSEL_HAVE_FONTCONFIG)

namespace {

struct InstalledFace {
    std::string file;
    int index = 0;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
};

// Of several faces of one family, an upright bold one suits large,
// short texts read at a distance best, as the built-in face is.
bool better_face(const InstalledFace& a, const InstalledFace& b) {
    const bool a_upright = a.slant == FC_SLANT_ROMAN;
    const bool b_upright = b.slant == FC_SLANT_ROMAN;
    if (a_upright != b_upright) return a_upright;
    const int a_distance = std::abs(a.weight - FC_WEIGHT_BOLD);
    const int b_distance = std::abs(b.weight - FC_WEIGHT_BOLD);
    if (a_distance != b_distance) return a_distance < b_distance;
    return a.file != b.file ? a.file < b.file : a.index < b.index;
}

bool family_matches(FcPattern* font, std::string_view normalised_family) {
    FcChar8* family = nullptr;
    for (int n = 0; FcPatternGetString(font, FC_FAMILY, n, &family) == FcResultMatch; ++n) {
        if (normalise_family_name(reinterpret_cast<const char*>(family)) == normalised_family) {
            return true;
        }
    }
    return false;
}

// Parsing the configuration is most of what a lookup costs (some
// milliseconds of XML); the family's faces are then a short list.
std::shared_future<bool>& font_configuration() {
    static std::shared_future<bool> loaded;
    return loaded;
}

bool font_configuration_loaded() {
    prepare_system_fonts();
    return font_configuration().get();
}

std::optional<InstalledFace> find_installed_face(std::string_view normalised_family) {
    if (!font_configuration_loaded()) return std::nullopt;
    // Only the faces of the one family: fontconfig compares family names
    // without case and blanks, as the normalised name is written, and
    // family_matches below keeps the rule for any other white space.
    if (normalised_family.empty()) return std::nullopt;
    const std::string family(normalised_family);
    FcPattern* pattern = FcPatternCreate();
    if (pattern != nullptr &&
        !FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()))) {
        FcPatternDestroy(pattern);
        pattern = nullptr;
    }
    FcObjectSet* objects =
        FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, nullptr);
    FcFontSet* fonts = (pattern && objects) ? FcFontList(nullptr, pattern, objects) : nullptr;
    std::optional<InstalledFace> best;
    for (int i = 0; fonts != nullptr && i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        FcChar8* file = nullptr;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
        if (!family_matches(font, normalised_family)) continue;
        InstalledFace face;
        face.file = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(font, FC_INDEX, 0, &face.index);
        FcPatternGetInteger(font, FC_WEIGHT, 0, &face.weight);
        FcPatternGetInteger(font, FC_SLANT, 0, &face.slant);
        if (!best || better_face(face, *best)) best = face;
    }
    if (fonts != nullptr) FcFontSetDestroy(fonts);
    if (objects != nullptr) FcObjectSetDestroy(objects);
    if (pattern != nullptr) FcPatternDestroy(pattern);
    return best;
}

}  // namespace

void prepare_system_fonts() {
    std::shared_future<bool>& loaded = font_configuration();
    if (loaded.valid()) return;
    loaded = std::async(std::launch::async, [] {
                 if (!FcInit()) return false;
                 // The library's configuration lives for the process; give it
                 // back at exit so that leak checkers see a clean end.
                 std::atexit([] { FcFini(); });
                 return true;
             }).share();
}

FontPtr open_system_font(std::string_view normalised_family, int size) {
    if (!TTF_WasInit()) TTF_Init();
    const std::optional<InstalledFace> face = find_installed_face(normalised_family);
    if (!face) return nullptr;
    // In a collection (.ttc) the index picks the face; the upper bits name a
    // variable font's named instance, which SDL_ttf does not take.
    return FontPtr(TTF_OpenFontIndex(face->file.c_str(), size, face->index & 0xFFFF));
}

#elif !defined(_WIN32)

// No system font lookup on this platform yet: the caller falls back to the
// built-in face.
FontPtr open_system_font(std::string_view, int) {
    return nullptr;
}

void prepare_system_fonts() {}

#endif

namespace {

// A face that cannot show the game's own title (a Latin-only font saved
// under a Korean font's name) would turn every text into boxes.
bool has_korean_glyphs(TTF_Font* font) {
    if (font == nullptr) return false;
    const std::string_view title = GAME_TITLE;
    for (size_t at = 0; at < title.size();) {
        const char32_t code_point = decode_utf8(title, at);
        if (TTF_GlyphIsProvided32(font, static_cast<Uint32>(code_point)) == 0) return false;
    }
    return true;
}

FontPtr usable(FontPtr font) {
    return has_korean_glyphs(font.get()) ? std::move(font) : nullptr;
}

}  // namespace

FontPtr load_ui_font(int size) {
    if (!TTF_WasInit()) TTF_Init();
    // A font file that cannot be opened falls to the system family; the
    // later file candidates are not tried. Only a regular file is opened: a
    // FIFO or a device at the name would stall the start.
    if (auto path = get_font_path()) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(path_from_utf8(*path), ec)) {
            if (FontPtr font = usable(FontPtr(TTF_OpenFont(path->c_str(), size)))) return font;
        }
    }
    const std::string family = family_override().value_or(get_font_name());
    if (FontPtr font = usable(open_system_font(family, size))) return font;
    return open_builtin_font(size);
}
