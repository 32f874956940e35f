#include "ui.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

#include "render_cache.h"
#include "senior_helpers.h"
#include "signs.h"

namespace {

enum class Anchor { Center, TopLeft, TopRight };

// Renders one line and copies it by the anchor; an empty text draws nothing.
void draw_text(SDL_Surface* screen, TTF_Font* font, const std::string& text, Color color,
               Anchor anchor, Point at) {
    const TextImage image = text_image(font, text, color);
    if (!image) return;
    Point corner = at;
    if (anchor == Anchor::Center) corner = place_center(image->w, image->h, at.x, at.y);
    if (anchor == Anchor::TopRight) corner = place_topright(image->w, at.x, at.y);
    blit_text(screen, image.get(), corner);
}

// Clear rows kept between the ink of two texts, one above the other.
constexpr int TEXT_GAP = 4;

// The top at which an image placed at `top` is drawn: moved down by the
// least that leaves TEXT_GAP clear rows under `ink_above`, the last row of
// ink of the text above (none: the place stands). Gives the image's own last
// row of ink through `ink_above`.
int top_below(int top, const SDL_Surface* image, std::optional<int>& ink_above) {
    const auto ink = ink_rows(image);
    if (!ink) return top;
    if (ink_above) top = std::max(top, *ink_above + TEXT_GAP + 1 - ink->top);
    ink_above = top + ink->bottom;
    return top;
}

// A line centred at `centre`, or moved down by the least that keeps it clear
// of the text above (see top_below).
void draw_text_below(SDL_Surface* screen, TTF_Font* font, const std::string& text, Color color,
                     Point centre, std::optional<int>& ink_above) {
    const TextImage image = text_image(font, text, color);
    if (!image) return;
    const Point corner = place_center(image->w, image->h, centre.x, centre.y);
    blit_text(screen, image.get(), {corner.x, top_below(corner.y, image.get(), ink_above)});
}

// A white veil over the whole screen, `alpha` of 255 opaque. RGBA32 takes
// SDL's exact blending path; ARGB8888 would take a faster one that rounds
// down by up to two levels, which shows as a greyer veil.
SDL_Surface* make_veil(int width, int height, Uint8 alpha) {
    SDL_Surface* veil =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (veil == nullptr) return nullptr;
    SDL_FillRect(veil, nullptr, SDL_MapRGBA(veil->format, 255, 255, 255, alpha));
    SDL_SetSurfaceBlendMode(veil, SDL_BLENDMODE_BLEND);
    return veil;
}

struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfaceHandle = std::unique_ptr<SDL_Surface, SurfaceFree>;

// The veil image, kept while its size and alpha stay the same.
SDL_Surface* kept_veil(int width, int height, Uint8 alpha) {
    static SurfaceHandle veil;
    static Uint8 veil_alpha = 0;
    if (!veil || veil->w != width || veil->h != height || veil_alpha != alpha) {
        veil.reset(make_veil(width, height, alpha));
        veil_alpha = alpha;
    }
    return veil.get();
}

// What the veil makes of a screen of the one colour `under`: the same blit
// done on one row of the screen's width and format. Empty if the row does not
// come out even, and then the veil is blended over the whole screen.
std::optional<Uint32> veiled_pixel(const SDL_Surface* screen, Color under, Uint8 alpha) {
    const auto key = std::make_tuple(Uint32(under.r) << 16 | under.g << 8 | under.b, alpha,
                                     screen->format->format, screen->w);
    static std::map<decltype(key), std::optional<Uint32>> known;
    if (auto found = known.find(key); found != known.end()) return found->second;
    std::optional<Uint32> result;
    SurfaceHandle row(SDL_CreateRGBSurfaceWithFormat(0, screen->w, 1, 32, screen->format->format));
    SurfaceHandle veil(make_veil(screen->w, 1, alpha));
    if (row && veil && row->format->BytesPerPixel == 4) {
        SDL_FillRect(row.get(), nullptr, SDL_MapRGB(row->format, under.r, under.g, under.b));
        SDL_BlitSurface(veil.get(), nullptr, row.get(), nullptr);
        const auto* pixels = static_cast<const Uint32*>(row->pixels);
        if (std::all_of(pixels, pixels + row->w, [&](Uint32 p) { return p == pixels[0]; })) {
            result = pixels[0];
        }
    }
    known.emplace(key, result);
    return result;
}

// `plain_background`, when known, is the one colour the whole screen holds.
void draw_veil(SDL_Surface* screen, Uint8 alpha, std::optional<Color> plain_background) {
    if (!render_caches_enabled()) {
        SurfaceHandle veil(make_veil(SCREEN_WIDTH, SCREEN_HEIGHT, alpha));
        SDL_BlitSurface(veil.get(), nullptr, screen, nullptr);
        return;
    }
    const SDL_Rect whole{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
    if (plain_background && screen->w <= SCREEN_WIDTH && screen->h <= SCREEN_HEIGHT) {
        if (const auto pixel = veiled_pixel(screen, *plain_background, alpha)) {
            SDL_FillRect(screen, &whole, *pixel);
            return;
        }
    }
    SDL_BlitSurface(kept_veil(SCREEN_WIDTH, SCREEN_HEIGHT, alpha), nullptr, screen, nullptr);
}

// The layout both completion overlays share; offsets from the screen centre.
struct CompletionLayout {
    Uint8 veil_alpha;
    const char* title_key;
    int title_offset;
    int summary_offset;
    const char* bottom_key;
    int bottom_offset;
    // The summary lines the offsets were made for.
    int usual_lines;
};

// The guide's first line starts here; lines are drawn while their tops lie
// in the band from GUIDE_BAND_TOP to the screen's height less 60.
constexpr long long GUIDE_TOP = 110;
constexpr long long GUIDE_BAND_TOP = 80;

}  // namespace

UIRenderer::UIRenderer(SDL_Surface* screen_surface, const LanguageManager& language_manager)
    : screen(screen_surface),
      lang(&language_manager),
      font_large(load_ui_font(FONT_SIZE_LARGE)),
      font_medium(load_ui_font(FONT_SIZE_MEDIUM)),
      font_small(load_ui_font(FONT_SIZE_SMALL)) {
    draw_menu = [this](const std::string& prompt) { paint_menu(prompt); };
    draw_top_bar = [this](const Lines& left, const std::optional<std::string>& center,
                          const std::optional<Lines>& right) {
        paint_top_bar(left, center, right);
    };
    draw_feedback = [this](const std::string& text, Color color, ToastKind kind) {
        paint_feedback(text, color, kind);
    };
    draw_level_complete = [this](const Lines& lines, bool last) {
        paint_level_complete(lines, last);
    };
    draw_game_complete = [this](const Lines& lines, bool whole_game) {
        paint_game_complete(lines, whole_game);
    };
    draw_license = [this](int offset) { paint_license(offset); };
}

void UIRenderer::paint_menu(const std::string& prompt) {
    const int cx = SCREEN_WIDTH / 2;
    const int h = SCREEN_HEIGHT;
    // Each line at its place, or moved down by the least that keeps it clear
    // of the line above.
    std::optional<int> ink_above;
    auto paint = [&](TTF_Font* font, const std::string& text, Color color, int centre_y) {
        draw_text_below(screen, font, text, color, {cx, centre_y}, ink_above);
    };
    paint(font_large.get(), lang->get_title(), COLORS::BLACK, 120);
    paint(font_medium.get(), lang->get_subtitle(), COLORS::DARK_GRAY, 190);
    paint(font_medium.get(), prompt.empty() ? lang->get_text("press_space") : prompt, COLORS::BLACK,
          h - 170);
    paint(font_small.get(), lang->get_text("controls"), COLORS::DARK_GRAY, h - 120);
    paint(font_small.get(), lang->get_text("press_i"), COLORS::DARK_GRAY, h - 85);
}

void UIRenderer::paint_top_bar(const Lines& left_lines,
                               const std::optional<std::string>& center_line,
                               const std::optional<Lines>& right_lines) {
    const Rect bar{20, 16, SCREEN_WIDTH - 40, 96};
    draw_panel(screen, bar, COLORS::WHITE, COLORS::PANEL_BORDER, 18, 2);
    // A column's lines stand 30 pixels apart, or as much further as keeps a
    // clear gap between them (the small font's own lines are taller than 30).
    auto paint_column = [this](const Lines& lines, bool right_aligned) {
        std::optional<int> ink_above;
        int widest = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            const TextImage image = text_image(font_small.get(), lines[i], COLORS::BLACK);
            if (!image) continue;
            const int top = top_below(30 + 30 * static_cast<int>(i), image.get(), ink_above);
            const int x = right_aligned ? SCREEN_WIDTH - 40 - image->w : 40;
            blit_text(screen, image.get(), {x, top});
            widest = std::max(widest, image->w);
        }
        return widest;
    };
    const int left_width = paint_column(left_lines, false);
    const int right_width = right_lines ? paint_column(*right_lines, true) : 0;
    if (center_line && !center_line->empty()) {
        // On a narrow screen the medium line would run into the columns;
        // the small font keeps it clear of them.
        const int room_left = 40 + left_width + TEXT_GAP;
        const int room_right = SCREEN_WIDTH - 40 - right_width - TEXT_GAP;
        auto paint_centre = [&](const TextImage& image) {
            blit_text(screen, image.get(), place_center(image->w, image->h, SCREEN_WIDTH / 2, 54));
        };
        const TextImage medium = text_image(font_medium.get(), *center_line, COLORS::HEADER);
        const int x = medium ? SCREEN_WIDTH / 2 - Rect::floor_half(medium->w) : 0;
        if (medium && x >= room_left && x + medium->w <= room_right) {
            paint_centre(medium);
        } else if (const TextImage small =
                       text_image(font_small.get(), *center_line, COLORS::HEADER)) {
            paint_centre(small);
        }
    }
}

void UIRenderer::paint_feedback(const std::string& text, Color color, ToastKind kind) {
    const TextImage image = text_image(font_medium.get(), text, color);
    if (!image) return;
    // Right and wrong differ by a sign as well as by colour.
    const ToastLayout layout = toast_layout(image->w, image->h);
    fill_rounded_rect(screen, layout.box, COLORS::WHITE, 14);
    draw_rounded_outline(screen, layout.box, color, 3, 14);
    draw_toast_sign(screen, layout.sign, color, kind);
    blit_text(screen, image.get(), layout.text);
}

namespace {

void paint_completion(SDL_Surface* screen, const UIRenderer& ui, const CompletionLayout& layout,
                      const Lines& summary_lines) {
    draw_veil(screen, layout.veil_alpha, ui.plain_background);
    const int cx = SCREEN_WIDTH / 2;
    // More than two summary lines (a session of the plan says what comes
    // next) lift the whole block, so that it stays clear of the button under it.
    const int extra_lines =
        std::max(0, static_cast<int>(summary_lines.size()) - layout.usual_lines);
    const int cy = SCREEN_HEIGHT / 2 - extra_lines * 21;
    std::optional<int> ink_above;
    draw_text_below(screen, ui.font_large.get(), ui.lang->get_text(layout.title_key),
                    COLORS::SUCCESS_INK, {cx, cy + layout.title_offset}, ink_above);
    for (size_t i = 0; i < summary_lines.size(); ++i) {
        draw_text_below(screen, ui.font_medium.get(), summary_lines[i], COLORS::BLACK,
                        {cx, cy + layout.summary_offset + 42 * static_cast<int>(i)}, ink_above);
    }
    draw_text_below(screen, ui.font_small.get(), ui.lang->get_text(layout.bottom_key),
                    COLORS::DARK_GRAY, {cx, cy + layout.bottom_offset}, ink_above);
}

}  // namespace

void UIRenderer::paint_level_complete(const Lines& summary_lines, bool is_last_level) {
    // The flow never shows this overlay after the last level; should it, the
    // bottom line leads back to the menu.
    const CompletionLayout layout{215, "complete", -80, -20, is_last_level ? "menu" : "next_level",
                                  110, 2};
    paint_completion(screen, *this, layout, summary_lines);
}

void UIRenderer::paint_game_complete(const Lines& summary_lines, bool whole_game) {
    const CompletionLayout layout{
        225, whole_game ? "all_complete" : "run_complete", -130, -60, "menu", 115, 3};
    paint_completion(screen, *this, layout, summary_lines);
}

int UIRenderer::guide_line_pitch() const {
    return font_small ? std::max(1, TTF_FontLineSkip(font_small.get())) : FONT_SIZE_SMALL;
}

int UIRenderer::guide_line_count() const {
    const std::string text = lang->get_license_text();
    int lines = 0;
    for (size_t start = 0; start < text.size(); ++lines) {
        const size_t end = text.find('\n', start);
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

int UIRenderer::guide_band_bottom() const {
    // Down to the bottom line's ink, less the gap kept above it.
    if (const TextImage bottom =
            text_image(font_small.get(), lang->get_text("press_esc"), COLORS::DARK_GRAY)) {
        const Point corner =
            place_center(bottom->w, bottom->h, SCREEN_WIDTH / 2, SCREEN_HEIGHT - 26);
        if (const auto ink = ink_rows(bottom.get())) return corner.y + ink->top - TEXT_GAP;
    }
    return SCREEN_HEIGHT - 60;
}

int UIRenderer::guide_page_lines() const {
    return std::max(1, (guide_band_bottom() - static_cast<int>(GUIDE_TOP)) / guide_line_pitch());
}

int UIRenderer::guide_max_scroll() const {
    // The last line may rise until it stands whole above the band's bottom;
    // a text that fits never moves.
    return std::max(0, guide_line_count() - guide_page_lines());
}

namespace {

// A triangle pointing down, `width` wide at its top, centred on `centre_x`.
void draw_down_triangle(SDL_Surface* screen, int centre_x, int top, int width, int height,
                        Color color) {
    const Uint32 pixel = SDL_MapRGB(screen->format, color.r, color.g, color.b);
    for (int row = 0; row < height; ++row) {
        const int w = std::max(1, width * (height - row) / height);
        const SDL_Rect line{centre_x - w / 2, top + row, w, 1};
        SDL_FillRect(screen, &line, pixel);
    }
}

}  // namespace

void UIRenderer::paint_license(int scroll_offset) {
    const int cx = SCREEN_WIDTH / 2;
    draw_text(screen, font_large.get(), lang->get_text("license_title"), COLORS::BLACK,
              Anchor::Center, {cx, 54});

    // The bottom line first: a body line whose ink would come near it is
    // left out, as lines outside the band are.
    std::optional<int> bottom_ink_top;
    if (const TextImage bottom =
            text_image(font_small.get(), lang->get_text("press_esc"), COLORS::DARK_GRAY)) {
        const Point corner = place_center(bottom->w, bottom->h, cx, SCREEN_HEIGHT - 26);
        blit_text(screen, bottom.get(), corner);
        if (const auto ink = ink_rows(bottom.get())) bottom_ink_top = corner.y + ink->top;
    }

    // Lines at their line breaks; a break at the very end starts no line.
    const long long pitch = guide_line_pitch();
    const std::string text = lang->get_license_text();
    int index = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // The offset comes from outside the renderer: work in 64 bits so
        // that a far scroll cannot overflow.
        const long long y = GUIDE_TOP - pitch * scroll_offset + pitch * index;
        if (y >= GUIDE_BAND_TOP && y <= SCREEN_HEIGHT - 60) {
            const std::string line = text.substr(start, end - start);
            if (const TextImage image = text_image(font_small.get(), line, COLORS::BLACK)) {
                const auto ink = ink_rows(image.get());
                const bool clear =
                    !ink || !bottom_ink_top || y + ink->bottom + TEXT_GAP < *bottom_ink_top;
                if (clear) blit_text(screen, image.get(), {42, static_cast<int>(y)});
            }
        }
        ++index;
        start = end + 1;
    }
    // More lies below: a sign at the right end of the bottom line.
    if (scroll_offset < guide_max_scroll()) {
        const Rect cue = guide_more_cue();
        draw_down_triangle(screen, cue.centerx(), cue.y, cue.width, cue.height, COLORS::HEADER);
    }
}

Rect UIRenderer::guide_more_cue() const {
    const int size = std::max(20, FONT_SIZE_SMALL);
    return Rect{SCREEN_WIDTH - 40 - size, SCREEN_HEIGHT - 26 - size / 2, size, size * 3 / 4};
}
