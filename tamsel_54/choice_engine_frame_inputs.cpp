// Everything the draw step paints from, written out as one text. Two frames
// with the same text paint the same pixels, so an unchanged frame need not be
// painted or presented again: the surface still holds it.
#include <cstdint>
#include <string>
#include <string_view>

#include "choice_engine.h"

namespace {

// Each text carries its length, so that no two different lists of fields
// write the same record.
void put(std::string& out, std::string_view text) {
    out += std::to_string(text.size());
    out += ':';
    out += text;
}

void put(std::string& out, long long number) {
    out += std::to_string(number);
    out += ';';
}

void put(std::string& out, const void* pointer) {
    put(out, static_cast<long long>(reinterpret_cast<std::uintptr_t>(pointer)));
}

void put(std::string& out, const Rect& rect) {
    put(out, rect.x);
    put(out, rect.y);
    put(out, rect.width);
    put(out, rect.height);
}

void put(std::string& out, const std::optional<Rect>& rect) {
    put(out, rect ? 1 : 0);
    if (rect) put(out, *rect);
}

void put(std::string& out, Color color) {
    put(out, (color.r << 16) | (color.g << 8) | color.b);
}

void put(std::string& out, const std::vector<std::string>& lines) {
    put(out, static_cast<long long>(lines.size()));
    for (const std::string& line : lines) put(out, line);
}

}  // namespace

// Deliberately wider than any one screen needs: a field written that a screen
// does not show costs at most a repaint, a field left out shows a stale frame.
void ChoiceGame::_write_frame_inputs(std::string& out) const {
    out.clear();
    put(out, state);
    put(out, language_manager.get_current_language());
    put(out, screen);
    if (screen != nullptr) {
        put(out, screen->w);
        put(out, screen->h);
        put(out, screen->pitch);
        put(out, screen->format->format);
    }
    put(out, SCREEN_WIDTH);
    put(out, SCREEN_HEIGHT);
    put(out, ui_renderer->font_large.get());
    put(out, ui_renderer->font_medium.get());
    put(out, ui_renderer->font_small.get());

    put(out, level_study_active() ? 1 : 0);
    put(out, study_index);
    put(out, static_cast<long long>(study_screens.size()));
    if (study_index >= 0 && static_cast<size_t>(study_index) < study_screens.size()) {
        const StudyScreen& study = study_screens[static_cast<size_t>(study_index)];
        put(out, study.title);
        put(out, study.lines);
    }
    const LevelInfo info = level_manager.get_level_info();
    put(out, info.level);
    put(out, info.question);
    put(out, info.total_questions);
    put(out, info.score);
    if (const Trial* trial = level_manager.get_current_trial()) {
        put(out, trial->prompt);
        put(out, trial->options);
    } else {
        put(out, -1);
    }
    put(out, board_rect);
    put(out, prompt_rect);
    put(out, static_cast<long long>(option_rects.size()));
    for (const Rect& rect : option_rects) put(out, rect);
    put(out, keyboard_focus_index);

    put(out, feedback_timer > 0 ? 1 : 0);
    put(out, feedback_text);
    put(out, feedback_color);
    put(out, summary_lines);
    put(out, total_score);
    put(out, total_trials);
    put(out, license_scroll_offset);
}
