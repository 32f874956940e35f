// Entries are keyed by the font's address together with its size and
// settings, so that a font opened at an address freed without going through
// forget_font_in_render_caches() still cannot be served another font's lines.
#include "render_cache.h"

#include <map>
#include <tuple>
#include <utility>

#include "senior_helpers.h"

namespace {

// Entries unused for this many frames are dropped; a screen that comes back
// later renders its text once again.
constexpr unsigned long long IDLE_FRAMES = 300;
// The sweep runs every this many frames.
constexpr unsigned long long SWEEP_EVERY = 60;
// Beyond this many entries (a screen of ever-changing texts) all are dropped.
constexpr size_t MOST_ENTRIES = 2000;

bool enabled = true;
unsigned long long frame = 0;

struct FontKey {
    const TTF_Font* font;
    int height;
    int ascent;
    int style;
    int hinting;
    int outline;
    int kerning;
    auto tie() const { return std::tie(font, height, ascent, style, hinting, outline, kerning); }
    bool operator<(const FontKey& other) const { return tie() < other.tie(); }
};

FontKey font_key(TTF_Font* font) {
    return {font,
            TTF_FontHeight(font),
            TTF_FontAscent(font),
            TTF_GetFontStyle(font),
            TTF_GetFontHinting(font),
            TTF_GetFontOutline(font),
            TTF_GetFontKerning(font)};
}

struct ImageKey {
    FontKey font;
    std::string text;
    Uint32 rgb;
    bool operator<(const ImageKey& other) const {
        return std::tie(font, text, rgb) < std::tie(other.font, other.text, other.rgb);
    }
};

struct ImageEntry {
    SDL_Surface* surface;
    unsigned long long last_used;
};

struct WrapKey {
    FontKey font;
    int width;
    std::string text;
    bool operator<(const WrapKey& other) const {
        return std::tie(font, width, text) < std::tie(other.font, other.width, other.text);
    }
};

struct WrapEntry {
    std::vector<std::string> lines;
    unsigned long long last_used;
};

// Never destroyed: fonts held by static objects are closed, and forgotten
// here, during exit after any static map would be gone.
std::map<ImageKey, ImageEntry>& images() {
    static auto* kept = new std::map<ImageKey, ImageEntry>;
    return *kept;
}

std::map<WrapKey, WrapEntry>& wraps() {
    static auto* kept = new std::map<WrapKey, WrapEntry>;
    return *kept;
}

template <typename Map, typename Drop>
void erase_if(Map& map, Drop drop) {
    for (auto it = map.begin(); it != map.end();) {
        if (drop(*it)) {
            it = map.erase(it);
        } else {
            ++it;
        }
    }
}

void free_image(const std::pair<const ImageKey, ImageEntry>& entry) {
    SDL_FreeSurface(entry.second.surface);
}

}  // namespace

void set_render_caches_enabled(bool on) {
    enabled = on;
    if (!on) clear_render_caches();
}

bool render_caches_enabled() {
    return enabled;
}

TextImage text_image(TTF_Font* font, std::string_view text, Color color) {
    if (!enabled || font == nullptr || text.empty()) return {render_text(font, text, color), true};
    ImageKey key{font_key(font), std::string(text), Uint32(color.r) << 16 | color.g << 8 | color.b};
    auto found = images().find(key);
    if (found == images().end()) {
        SDL_Surface* surface = render_text(font, text, color);
        // A failed render is not kept: the next frame tries again.
        if (surface == nullptr) return {nullptr, false};
        found = images().emplace(std::move(key), ImageEntry{surface, frame}).first;
    }
    found->second.last_used = frame;
    return {found->second.surface, false};
}

const std::vector<std::string>& wrapped_lines(std::string_view text, TTF_Font* font,
                                              int max_width) {
    if (!enabled || font == nullptr) {
        static std::vector<std::string> fresh;
        fresh = wrap_text(text, font, max_width);
        return fresh;
    }
    WrapKey key{font_key(font), max_width, std::string(text)};
    auto found = wraps().find(key);
    if (found == wraps().end()) {
        found = wraps()
                    .emplace(std::move(key), WrapEntry{wrap_text(text, font, max_width), frame})
                    .first;
    }
    found->second.last_used = frame;
    return found->second.lines;
}

void forget_font_in_render_caches(TTF_Font* font) {
    erase_if(images(), [font](const auto& entry) {
        if (entry.first.font.font != font) return false;
        free_image(entry);
        return true;
    });
    erase_if(wraps(), [font](const auto& entry) { return entry.first.font.font == font; });
}

void end_render_cache_frame() {
    ++frame;
    if (images().size() + wraps().size() > MOST_ENTRIES) return clear_render_caches();
    if (frame % SWEEP_EVERY != 0) return;
    auto idle = [](unsigned long long last_used) { return frame - last_used > IDLE_FRAMES; };
    erase_if(images(), [&](const auto& entry) {
        if (!idle(entry.second.last_used)) return false;
        free_image(entry);
        return true;
    });
    erase_if(wraps(), [&](const auto& entry) { return idle(entry.second.last_used); });
}

void clear_render_caches() {
    for (const auto& entry : images()) free_image(entry);
    images().clear();
    wraps().clear();
}
