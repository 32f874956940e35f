#include "ui.h"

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

// Painting arrives with the drawing primitives; until then the screens stay
// on the cleared background.
void UIRenderer::paint_menu() {}
void UIRenderer::paint_top_bar(const Lines&, const std::optional<std::string>&,
                               const std::optional<Lines>&) {}
void UIRenderer::paint_feedback(const std::string&, Color) {}
void UIRenderer::paint_level_complete(const Lines&, bool) {}
void UIRenderer::paint_game_complete(const Lines&) {}
void UIRenderer::paint_license(int) {}
