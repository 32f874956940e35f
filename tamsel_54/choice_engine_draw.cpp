// The draw step: which screen each state shows, the question screen and the
// study screen. In the browser the page draws the texts, so they are recorded
// as content blocks instead of rendered.
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>

#include "../keyboard_nav.h"
#include "../render_cache.h"
#include "../senior_helpers.h"
#include "choice_engine.h"
#include "window_fit.h"

namespace {

std::string css_color(Color color) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", color.r, color.g, color.b);
    return text;
}

Uint32 map_color(const SDL_Surface* surface, Color color) {
    return SDL_MapRGB(surface->format, color.r, color.g, color.b);
}

}  // namespace

void ChoiceGame::default_draw() {
    // After a resize whose surface could not be made: try again each frame.
    if (screen == nullptr && window_ != nullptr && !shut_down_) _take_window_surface();
    if (screen == nullptr) {
        _reset_web_content_blocks();
        return;
    }
    _note_question_shown();
    // In the browser the overlay asks this before it captures the frame.
    if (!web_ && _frame_kept()) return;
    _reset_web_content_blocks();
    SDL_FillRect(screen, nullptr, map_color(screen, COLORS::BACKGROUND));
    ui_renderer->plain_background = COLORS::BACKGROUND;

    if (state == GAME_STATES::MENU) {
        ui_renderer->draw_menu();
    } else if (state == GAME_STATES::PLAYING || state == GAME_STATES::FEEDBACK) {
        _draw_gameplay();
        if (feedback_timer > 0) ui_renderer->draw_feedback(feedback_text, feedback_color);
    } else if (state == GAME_STATES::LEVEL_COMPLETE) {
        ui_renderer->draw_level_complete(summary_lines, false);
    } else if (state == GAME_STATES::GAME_COMPLETE) {
        ui_renderer->draw_game_complete(
            {"전체 점수 " + std::to_string(total_score) + " / " + std::to_string(total_trials)});
    } else if (state == GAME_STATES::LICENSE) {
        ui_renderer->draw_license(license_scroll_offset);
    }
    ui_renderer->plain_background.reset();
    _present();
    end_render_cache_frame();
}

void ChoiceGame::_draw_gameplay() {
    if (level_study_active()) {
        _draw_study_screen();
        return;
    }
    const Trial* trial = level_manager.get_current_trial();
    if (trial == nullptr || !board_rect || !prompt_rect) return;
    const LevelInfo info = level_manager.get_level_info();
    const std::string space = " ";
    ui_renderer->draw_top_bar(
        {language_manager.get_text("level") + space + std::to_string(info.level),
         language_manager.get_text("question") + space + std::to_string(info.question) + " / " +
             std::to_string(info.total_questions)},
        language_manager.get_text("pick_answer"),
        Lines{language_manager.get_text("score") + space + std::to_string(info.score)});

    draw_panel(screen, *board_rect, COLORS::WHITE, COLORS::PANEL_BORDER, 24, 2);
    _draw_center_text(*prompt_rect, trial->prompt, ui_renderer->font_medium.get(), FONT_SIZE_MEDIUM,
                      800);

    for (size_t i = 0; i < option_rects.size() && i < trial->options.size(); ++i) {
        const std::string& label = trial->options[i];
        draw_button(screen, option_rects[i], web_ ? std::string() : label,
                    ui_renderer->font_medium.get(), COLORS::WHITE, COLORS::PANEL_BORDER,
                    COLORS::BLACK);
        _add_web_content_block(option_rects[i], label, FONT_SIZE_MEDIUM, 800, COLORS::BLACK, 14, 8,
                               1.15);
    }
    if (!option_rects.empty()) {
        const int focus =
            std::clamp(keyboard_focus_index, 0, static_cast<int>(option_rects.size()) - 1);
        draw_rect_focus(screen, option_rects[static_cast<size_t>(focus)], COLORS::ACCENT);
    }
}

void ChoiceGame::_draw_study_screen() {
    const StudyScreen& study = study_screens[static_cast<size_t>(study_index)];
    const LevelInfo info = level_manager.get_level_info();
    ui_renderer->draw_top_bar(
        {language_manager.get_text("level") + " " + std::to_string(info.level)},
        language_manager.get_text("study_now"),
        Lines{std::to_string(study_index + 1) + " / " + std::to_string(study_screens.size())});

    const Rect board = board_rect.value_or(question_board());
    const Rect study_board{board.x, board.y, board.width, SCREEN_HEIGHT - board.y - 110};
    draw_panel(screen, study_board, COLORS::WHITE, COLORS::PANEL_BORDER, 24, 2);

    const int text_line = static_cast<int>(FONT_SIZE_MEDIUM * 1.6);
    const int small_line = static_cast<int>(FONT_SIZE_SMALL * 1.8);
    const int used = 52 + (study.title.empty() ? 0 : text_line);
    const int room = study_board.height - used;

    int line_size = FONT_SIZE_MEDIUM;
    int line_step = text_line + 4;
    const int line_count = static_cast<int>(study.lines.size());
    if (line_count > 0 && line_step * line_count > room) {
        line_step = std::max(static_cast<int>(FONT_SIZE_SMALL * 1.25), room / line_count);
        line_size = std::max(FONT_SIZE_SMALL, static_cast<int>(line_step / 1.5));
    }
    TTF_Font* line_font = web_ ? nullptr : study_line_font(line_size);

    int y = study_board.y + 26;
    if (!study.title.empty()) {
        const Rect title_rect{study_board.x + 24, y, study_board.width - 48, text_line};
        _draw_center_text(title_rect, study.title, ui_renderer->font_medium.get(), FONT_SIZE_MEDIUM,
                          800);
        y = title_rect.bottom() + 10;
    }
    for (const std::string& line : study.lines) {
        const Rect line_rect{study_board.x + 30, y, study_board.width - 60, line_step};
        _draw_center_text(line_rect, line, line_font, line_size, 800);
        y += line_step;
    }
    const Rect hint_rect{study_board.x, study_board.bottom() + 16, study_board.width, small_line};
    _draw_center_text(hint_rect, language_manager.get_text("study_continue"),
                      ui_renderer->font_small.get(), FONT_SIZE_SMALL, 700);
}

bool ChoiceGame::_frame_kept() {
    // A frame painted from the same inputs as the one on display would be the
    // same pixels (and, in the browser, the same payload): the surface still
    // holds them and the window shows them, so the frame costs nothing.
    _write_frame_inputs(frame_inputs_);
    if (!force_repaint_ && frame_inputs_ == shown_frame_inputs_) return true;
    shown_frame_inputs_.swap(frame_inputs_);
    return false;
}

TTF_Font* ChoiceGame::study_line_font(int size) {
    if (!study_font_ || study_font_size_ != size) {
        study_font_ = load_ui_font(size);
        study_font_size_ = size;
    }
    return study_font_.get();
}

void ChoiceGame::_draw_center_text(const Rect& rect, const std::string& text, TTF_Font* font,
                                   int font_size, int weight) {
    if (web_) {
        _add_web_content_block(rect, text, font_size, weight, COLORS::BLACK, 16, 10, 1.25);
        return;
    }
    draw_wrapped_text(screen, text, font, COLORS::BLACK, rect);
}

void ChoiceGame::_reset_web_content_blocks() {
    _web_content_blocks.clear();
}

void ChoiceGame::_add_web_content_block(const Rect& rect, const std::string& text, int font_size,
                                        int font_weight, Color color, int padding_x, int padding_y,
                                        double line_height) {
    if (!web_ || text.empty()) return;
    _web_content_blocks.push_back(ContentBlock{rect.x, rect.y, rect.width, rect.height, text,
                                               font_size, font_weight, css_color(color), padding_x,
                                               padding_y, line_height});
}

std::vector<ContentBlock> ChoiceGame::_build_web_content_blocks() const {
    return _web_content_blocks;
}

void ChoiceGame::_present() {
    if (window_ == nullptr || screen == nullptr) return;
    force_repaint_ = false;
    ++presented_frames;
    if (screen != window_surface_ && window_surface_ != nullptr) _show_frame_scaled();
    SDL_UpdateWindowSurface(window_);
}

void ChoiceGame::_window_changed(bool resized) {
    force_repaint_ = true;
    // A resized window has a new surface; the layout stays as it was.
    if (resized && window_ != nullptr) _take_window_surface();
}

void ChoiceGame::_take_window_surface() {
    // SDL has freed the old surface already, whether or not a new one can be
    // made (a window too large for memory): never keep the old pointer.
    window_surface_ = SDL_GetWindowSurface(window_);
    screen = window_surface_;
    if (window_surface_ != nullptr &&
        (window_surface_->w != SCREEN_WIDTH || window_surface_->h != SCREEN_HEIGHT)) {
        // The frame is painted at the logical size and shown scaled.
        const Uint32 format = window_surface_->format->format;
        if (!frame_ || frame_->format->format != format) {
            frame_.reset(
                SDL_CreateRGBSurfaceWithFormat(0, SCREEN_WIDTH, SCREEN_HEIGHT, 32, format));
        }
        screen = frame_.get();
        present_target_ =
            fit_frame(window_surface_->w, window_surface_->h, SCREEN_WIDTH, SCREEN_HEIGHT);
    } else {
        frame_.reset();
    }
    ui_renderer->screen = screen;
    force_repaint_ = true;
}

void ChoiceGame::_show_frame_scaled() {
    // The margins in the background colour, then the frame, smoothly scaled
    // (linear filtering keeps enlarged letters soft-edged, not blocky).
    const Uint32 margin = map_color(window_surface_, COLORS::BACKGROUND);
    const Rect& t = present_target_;
    const int ww = window_surface_->w;
    const int wh = window_surface_->h;
    const SDL_Rect margins[] = {{0, 0, ww, t.y},
                                {0, t.bottom(), ww, wh - t.bottom()},
                                {0, t.y, t.x, t.height},
                                {t.right(), t.y, ww - t.right(), t.height}};
    for (const SDL_Rect& m : margins) {
        if (m.w > 0 && m.h > 0) SDL_FillRect(window_surface_, &m, margin);
    }
    SDL_Rect target{t.x, t.y, t.width, t.height};
    if (SDL_SoftStretchLinear(screen, nullptr, window_surface_, &target) != 0) {
        SDL_BlitScaled(screen, nullptr, window_surface_, &target);
    }
}
