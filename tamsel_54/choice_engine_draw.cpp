// The draw step: a frame's commands painted onto the surface and shown. In
// the browser the page sets the texts, so the page's reading of the frame
// (frame_payload.h) takes them as content blocks and the canvas paints the
// rest.
#include <SDL_ttf.h>

#include <algorithm>
#include <utility>
#include <variant>

#include "choice_engine.h"
#include "frame_payload.h"
#include "keyboard_nav.h"
#include "render_cache.h"
#include "senior_helpers.h"
#include "signs.h"
#include "window_fit.h"

namespace {

Uint32 map_color(const SDL_Surface* surface, Color color) {
    return SDL_MapRGB(surface->format, color.r, color.g, color.b);
}

}  // namespace

void ChoiceGame::default_draw() {
    // After a resize whose surface could not be made: try again each frame.
    if (screen == nullptr && window_ != nullptr && !shut_down_) _take_window_surface();
    _reset_web_content_blocks();
    if (screen == nullptr) return;
    if (!web_) {
        if (_frame_kept()) return;
        _paint(shown_commands_);
    } else {
        // The overlay has asked whether the frame is kept before it captures,
        // which described it; without an overlay it is described here.
        if (!std::exchange(frame_described_, false)) _describe_frame(shown_commands_);
        // The page sets the texts over the canvas: they become the frame's
        // content blocks, in painting order, and the canvas paints the rest.
        FrameCommands canvas;
        split_frame_for_page(
            shown_commands_,
            [this](const Rect& rect, const std::string& text, const TextStyle& style) {
                _add_web_content_block(rect, text, style.size, style.weight, style.color,
                                       style.padding_x, style.padding_y, style.line_height);
            },
            canvas);
        _paint(canvas);
    }
    _present();
    end_render_cache_frame();
}

TTF_Font* ChoiceGame::_font_for(const TextStyle& style) {
    switch (style.font) {
        case TextFont::Small:
            return ui_renderer->font_small.get();
        case TextFont::StudyLine:
            return study_line_font(style.size);
        case TextFont::Medium:
            break;
    }
    return ui_renderer->font_medium.get();
}

// The painter: every command onto the surface, the renderer's screens through
// its replaceable operations. It paints what it is given; in the browser
// that is the frame without its texts.
void ChoiceGame::_paint(const FrameCommands& commands) {
    const Overloaded paint_one{
        [&](const cmd::Clear& c) {
            SDL_FillRect(screen, nullptr, map_color(screen, c.color));
            ui_renderer->plain_background = c.color;
        },
        [&](const cmd::Panel& c) {
            draw_panel(screen, c.rect, c.fill, c.border, c.radius, c.border_width);
        },
        [&](const cmd::Button& c) {
            draw_button(screen, c.rect, c.label, _font_for(c.style), c.fill, c.border,
                        c.style.color);
            if (c.bell) draw_bell(screen, bell_box(c.rect), c.border);
        },
        [&](const cmd::Text& c) {
            if (c.style.color == COLORS::BLACK) {
                _draw_center_text(c.rect, c.text, _font_for(c.style), c.style.size, c.style.weight);
            } else {
                // A line in a colour of its own (the records notice).
                draw_wrapped_text(screen, c.text, _font_for(c.style), c.style.color, c.rect);
            }
        },
        [&](const cmd::FocusRing& c) { draw_rect_focus(screen, c.rect, c.color); },
        [&](const cmd::Menu& c) { ui_renderer->draw_menu(c.prompt); },
        [&](const cmd::TopBar& c) { ui_renderer->draw_top_bar(c.left, c.centre, c.right); },
        [&](const cmd::Toast& c) { ui_renderer->draw_feedback(c.text, c.color, c.kind); },
        [&](const cmd::LevelComplete& c) {
            ui_renderer->draw_level_complete(c.lines, c.leads_to_menu);
        },
        [&](const cmd::GameComplete& c) { ui_renderer->draw_game_complete(c.lines, c.whole_game); },
        [&](const cmd::Guide& c) { ui_renderer->draw_license(c.offset); },
    };
    for (const DrawCommand& command : commands) std::visit(paint_one, command);
    ui_renderer->plain_background.reset();
}

bool ChoiceGame::_frame_kept() {
    // A frame described as the one on display would be the same pixels (and,
    // in the browser, the same payload): the surface still holds them and the
    // window shows them, so the frame costs nothing. A new surface (an expose,
    // a resize) is always painted.
    _describe_frame(frame_commands_);
    frame_described_ = true;
    if (!force_repaint_ && frame_commands_ == shown_commands_) return true;
    shown_commands_.swap(frame_commands_);
    return false;
}

TTF_Font* ChoiceGame::study_line_font(int size) {
    if (!study_font_ || study_font_size_ != size) {
        study_font_ = load_ui_font(size);
        study_font_size_ = size;
    }
    return study_font_.get();
}

// A text wrapped and centred in its box, painted in black (the desktop's
// way; the browser's page sets texts itself).
void ChoiceGame::_draw_center_text(const Rect& rect, const std::string& text, TTF_Font* font,
                                   int /*font_size*/, int /*weight*/) {
    draw_wrapped_text(screen, text, font, COLORS::BLACK, rect);
}

void ChoiceGame::_reset_web_content_blocks() {
    _web_content_blocks.clear();
}

void ChoiceGame::_add_web_content_block(const Rect& rect, const std::string& text, int font_size,
                                        int font_weight, Color color, int padding_x, int padding_y,
                                        double line_height) {
    if (!web_ || text.empty()) return;
    _web_content_blocks.push_back(content_block(rect, text,
                                                TextStyle{.size = font_size,
                                                          .weight = font_weight,
                                                          .color = color,
                                                          .padding_x = padding_x,
                                                          .padding_y = padding_y,
                                                          .line_height = line_height}));
}

std::vector<ContentBlock> ChoiceGame::_build_web_content_blocks() const {
    return _web_content_blocks;
}

void ChoiceGame::_present() {
    if (window_ == nullptr || screen == nullptr) return;
    // A frame painted anew (an expose, a new surface) is sent whole.
    const bool whole = std::exchange(force_repaint_, false);
    ++presented_frames;
    window_->present(whole);
}

void ChoiceGame::_window_changed(bool resized) {
    force_repaint_ = true;
    // A resized window has a new surface; the layout stays as it was.
    if (resized && window_ != nullptr) _take_window_surface();
}

void ChoiceGame::_take_window_surface() {
    window_->take_surface();
    screen = window_->canvas();
    ui_renderer->screen = screen;
    force_repaint_ = true;
}
