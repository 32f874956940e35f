// Text: greedy word wrapping (never inside a quoted errand or answer), centred blocks of wrapped
// lines, and one-line rendering.
#include <algorithm>
#include <cstring>

#include "render_cache.h"
#include "senior_helpers.h"
#include "utf8.h"

namespace {

// Unicode white space: tabs and line breaks, the space separators, the line
// and paragraph separators, and the information separators U+001C..U+001F
// that count as paragraph and segment breaks.
bool is_unicode_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 ||
           c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

std::vector<std::string_view> split_words(std::string_view text) {
    std::vector<std::string_view> words;
    size_t pos = 0;
    size_t word_start = std::string_view::npos;
    while (pos < text.size()) {
        const size_t here = pos;
        const bool space = is_unicode_space(decode_utf8(text, pos));
        if (space && word_start != std::string_view::npos) {
            words.push_back(text.substr(word_start, here - word_start));
            word_start = std::string_view::npos;
        } else if (!space && word_start == std::string_view::npos) {
            word_start = here;
        }
    }
    if (word_start != std::string_view::npos) words.push_back(text.substr(word_start));
    return words;
}

int text_width(TTF_Font* font, const std::string& text) {
    int w = 0;
    int h = 0;
    if (font == nullptr || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

// The words, with a quoted span ('약속 확인하기', as the games quote an
// errand or an answer) joined into one: a line never breaks inside it. An
// opening quote that never closes quotes nothing.
std::vector<std::string> unbreakable_words(std::string_view text) {
    const std::vector<std::string_view> words = split_words(text);
    std::vector<std::string> out;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = words[i];
        size_t close = i;
        if (word.front() == '\'' && !(word.size() > 1 && word.back() == '\'')) {
            for (size_t j = i + 1; j < words.size(); ++j) {
                if (words[j].back() == '\'') {
                    close = j;
                    break;
                }
            }
        }
        std::string joined(word);
        for (size_t j = i + 1; j <= close; ++j) {
            joined += ' ';
            joined += words[j];
        }
        out.push_back(std::move(joined));
        i = close;
    }
    return out;
}

}  // namespace

std::vector<std::string> wrap_text(std::string_view text, TTF_Font* font, int max_width) {
    const std::vector<std::string> words = unbreakable_words(text);
    if (words.empty()) return {std::string()};
    std::vector<std::string> lines;
    std::string current(words.front());
    for (size_t i = 1; i < words.size(); ++i) {
        // The whole candidate line is measured: kerning and shaping across the
        // joint make it differ from the sum of its parts.
        std::string candidate = current + ' ' + std::string(words[i]);
        if (text_width(font, candidate) <= max_width) {
            current = std::move(candidate);
        } else {
            lines.push_back(std::move(current));
            current = std::string(words[i]);
        }
    }
    lines.push_back(std::move(current));
    return lines;
}

void draw_wrapped_text(SDL_Surface* screen, std::string_view text, TTF_Font* font, Color color,
                       const Rect& rect, int line_gap, TextAlign align) {
    if (screen == nullptr || font == nullptr) return;
    const std::vector<std::string>& lines = wrapped_lines(text, font, rect.width);
    const int pitch = TTF_FontLineSkip(font) + line_gap;
    const int block_height = static_cast<int>(lines.size()) * pitch - line_gap;
    // Never above the top: a block taller than the rectangle hangs below it.
    int y = rect.y + std::max(0, Rect::floor_half(rect.height - block_height));
    for (const std::string& line : lines) {
        if (const TextImage image = text_image(font, line, color)) {
            const int x =
                align == TextAlign::Left ? rect.x : rect.centerx() - Rect::floor_half(image->w);
            blit_text(screen, image.get(), {x, y});
        }
        y += pitch;
    }
}

SDL_Surface* render_text(TTF_Font* font, std::string_view text, Color color) {
    if (font == nullptr || text.empty()) return nullptr;
    const std::string line(text);
    return TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{color.r, color.g, color.b, 255});
}

namespace {

TextBlitObserver text_blit_observer = nullptr;
void* text_blit_context = nullptr;

bool row_has_ink(const SDL_Surface* image, int y) {
    const auto* row = static_cast<const Uint8*>(image->pixels) + y * image->pitch;
    const int bpp = image->format->BytesPerPixel;
    for (int x = 0; x < image->w; ++x) {
        Uint32 pixel = 0;
        std::memcpy(&pixel, row + x * bpp, static_cast<size_t>(std::min(bpp, 4)));
        if ((pixel & image->format->Amask) != 0) return true;
    }
    return false;
}

}  // namespace

void set_text_blit_observer(TextBlitObserver observer, void* context) {
    text_blit_observer = observer;
    text_blit_context = context;
}

void blit_text(SDL_Surface* screen, SDL_Surface* image, Point at) {
    if (screen == nullptr || image == nullptr) return;
    if (text_blit_observer != nullptr) text_blit_observer(image, at, text_blit_context);
    SDL_Rect target{at.x, at.y, image->w, image->h};
    SDL_BlitSurface(image, nullptr, screen, &target);
}

std::optional<InkRows> ink_rows(const SDL_Surface* image) {
    // Rendered text always has an alpha channel; without one there is no
    // telling ink from background.
    if (image == nullptr || image->format->Amask == 0 || image->format->BytesPerPixel > 4 ||
        SDL_MUSTLOCK(image)) {
        return std::nullopt;
    }
    int top = 0;
    while (top < image->h && !row_has_ink(image, top)) ++top;
    if (top == image->h) return std::nullopt;
    int bottom = image->h - 1;
    while (bottom > top && !row_has_ink(image, bottom)) --bottom;
    return InkRows{top, bottom};
}
