#include "ui.h"

#include "../senior_helpers.h"

namespace {

enum class Anchor { Center, TopLeft, TopRight };

// Renders one line and copies it by the anchor; an empty text draws nothing.
void draw_text(SDL_Surface* screen, TTF_Font* font, const std::string& text, Color color,
               Anchor anchor, Point at) {
    SDL_Surface* image = render_text(font, text, color);
    if (image == nullptr) return;
    Point corner = at;
    if (anchor == Anchor::Center) corner = place_center(image->w, image->h, at.x, at.y);
    if (anchor == Anchor::TopRight) corner = place_topright(image->w, at.x, at.y);
    blit_text(screen, image, corner);
    SDL_FreeSurface(image);
}

// A white veil over the whole screen, `alpha` of 255 opaque. RGBA32 takes
// SDL's exact blending path; ARGB8888 would take a faster one that rounds
// down by up to two levels, which shows as a greyer veil.
void draw_veil(SDL_Surface* screen, Uint8 alpha) {
    SDL_Surface* veil =
        SDL_CreateRGBSurfaceWithFormat(0, SCREEN_WIDTH, SCREEN_HEIGHT, 32, SDL_PIXELFORMAT_RGBA32);
    if (veil == nullptr) return;
    SDL_FillRect(veil, nullptr, SDL_MapRGBA(veil->format, 255, 255, 255, alpha));
    SDL_SetSurfaceBlendMode(veil, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(veil, nullptr, screen, nullptr);
    SDL_FreeSurface(veil);
}

// The layout both completion overlays share; offsets from the screen centre.
struct CompletionLayout {
    Uint8 veil_alpha;
    const char* title_key;
    int title_offset;
    int summary_offset;
    const char* bottom_key;
    int bottom_offset;
};

// The guide scrolls by whole lines of this fixed pitch.
constexpr int GUIDE_PITCH = 24;

}  // namespace

UIRenderer::UIRenderer(SDL_Surface* screen_surface, const LanguageManager& language_manager)
    : screen(screen_surface),
      lang(&language_manager),
      font_large(load_ui_font(FONT_SIZE_LARGE)),
      font_medium(load_ui_font(FONT_SIZE_MEDIUM)),
      font_small(load_ui_font(FONT_SIZE_SMALL)) {
    draw_menu = [this] { paint_menu(); };
    draw_top_bar = [this](const Lines& left, const std::optional<std::string>& center,
                          const std::optional<Lines>& right) {
        paint_top_bar(left, center, right);
    };
    draw_feedback = [this](const std::string& text, Color color) { paint_feedback(text, color); };
    draw_level_complete = [this](const Lines& lines, bool last) {
        paint_level_complete(lines, last);
    };
    draw_game_complete = [this](const Lines& lines) { paint_game_complete(lines); };
    draw_license = [this](int offset) { paint_license(offset); };
}

void UIRenderer::paint_menu() {
    const int cx = SCREEN_WIDTH / 2;
    const int h = SCREEN_HEIGHT;
    draw_text(screen, font_large.get(), lang->get_title(), COLORS::BLACK, Anchor::Center,
              {cx, 120});
    draw_text(screen, font_medium.get(), lang->get_subtitle(), COLORS::DARK_GRAY, Anchor::Center,
              {cx, 190});
    draw_text(screen, font_medium.get(), lang->get_text("press_space"), COLORS::BLACK,
              Anchor::Center, {cx, h - 170});
    draw_text(screen, font_small.get(), lang->get_text("controls"), COLORS::DARK_GRAY,
              Anchor::Center, {cx, h - 120});
    draw_text(screen, font_small.get(), lang->get_text("press_i"), COLORS::DARK_GRAY,
              Anchor::Center, {cx, h - 85});
}

void UIRenderer::paint_top_bar(const Lines& left_lines,
                               const std::optional<std::string>& center_line,
                               const std::optional<Lines>& right_lines) {
    const Rect bar{20, 16, SCREEN_WIDTH - 40, 96};
    draw_panel(screen, bar, COLORS::WHITE, COLORS::PANEL_BORDER, 18, 2);
    // The pitch of 30 is fixed, whatever the font's own line size.
    for (size_t i = 0; i < left_lines.size(); ++i) {
        draw_text(screen, font_small.get(), left_lines[i], COLORS::BLACK, Anchor::TopLeft,
                  {40, 30 + 30 * static_cast<int>(i)});
    }
    if (center_line && !center_line->empty()) {
        draw_text(screen, font_medium.get(), *center_line, COLORS::HEADER, Anchor::Center,
                  {SCREEN_WIDTH / 2, 54});
    }
    if (right_lines) {
        for (size_t i = 0; i < right_lines->size(); ++i) {
            draw_text(screen, font_small.get(), (*right_lines)[i], COLORS::BLACK, Anchor::TopRight,
                      {SCREEN_WIDTH - 40, 30 + 30 * static_cast<int>(i)});
        }
    }
}

void UIRenderer::paint_feedback(const std::string& text, Color color) {
    SDL_Surface* image = render_text(font_medium.get(), text, color);
    if (image == nullptr) return;
    const Point corner = place_center(image->w, image->h, SCREEN_WIDTH / 2, SCREEN_HEIGHT - 52);
    const Rect text_rect{corner.x, corner.y, image->w, image->h};
    const Rect background = text_rect.inflate(36, 20);
    fill_rounded_rect(screen, background, COLORS::WHITE, 14);
    draw_rounded_outline(screen, background, color, 3, 14);
    blit_text(screen, image, corner);
    SDL_FreeSurface(image);
}

namespace {

void paint_completion(SDL_Surface* screen, const UIRenderer& ui, const CompletionLayout& layout,
                      const Lines& summary_lines) {
    draw_veil(screen, layout.veil_alpha);
    const int cx = SCREEN_WIDTH / 2;
    const int cy = SCREEN_HEIGHT / 2;
    draw_text(screen, ui.font_large.get(), ui.lang->get_text(layout.title_key), COLORS::SUCCESS,
              Anchor::Center, {cx, cy + layout.title_offset});
    for (size_t i = 0; i < summary_lines.size(); ++i) {
        draw_text(screen, ui.font_medium.get(), summary_lines[i], COLORS::BLACK, Anchor::Center,
                  {cx, cy + layout.summary_offset + 42 * static_cast<int>(i)});
    }
    draw_text(screen, ui.font_small.get(), ui.lang->get_text(layout.bottom_key), COLORS::DARK_GRAY,
              Anchor::Center, {cx, cy + layout.bottom_offset});
}

}  // namespace

void UIRenderer::paint_level_complete(const Lines& summary_lines, bool is_last_level) {
    // The flow never shows this overlay after the last level; should it, the
    // bottom line leads back to the menu.
    const CompletionLayout layout{215, "complete", -80, -20, is_last_level ? "menu" : "next_level",
                                  110};
    paint_completion(screen, *this, layout, summary_lines);
}

void UIRenderer::paint_game_complete(const Lines& summary_lines) {
    const CompletionLayout layout{225, "all_complete", -70, -10, "menu", 115};
    paint_completion(screen, *this, layout, summary_lines);
}

void UIRenderer::paint_license(int scroll_offset) {
    const int cx = SCREEN_WIDTH / 2;
    draw_text(screen, font_large.get(), lang->get_text("license_title"), COLORS::BLACK,
              Anchor::Center, {cx, 54});

    // Lines at their line breaks; a break at the very end starts no line.
    const std::string text = lang->get_license_text();
    int index = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // The offset has no upper bound: work in 64 bits so that a far
        // scroll cannot overflow.
        const long long y = 110 - static_cast<long long>(GUIDE_PITCH) * scroll_offset +
                            static_cast<long long>(GUIDE_PITCH) * index;
        if (y >= 80 && y <= SCREEN_HEIGHT - 60) {
            const std::string line = text.substr(start, end - start);
            draw_text(screen, font_small.get(), line.empty() ? " " : line, COLORS::BLACK,
                      Anchor::TopLeft, {42, static_cast<int>(y)});
        }
        ++index;
        start = end + 1;
    }
    draw_text(screen, font_small.get(), lang->get_text("press_esc"), COLORS::DARK_GRAY,
              Anchor::Center, {cx, SCREEN_HEIGHT - 26});
}
