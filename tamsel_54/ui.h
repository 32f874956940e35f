// The screen renderer: menu, top bar, feedback toast, completion overlays and
// the guide screen. Its six drawing operations are per-object slots so that
// the browser overlay can put its own in their place.
#pragma once

#include <SDL.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "constants.h"
#include "frame_commands.h"
#include "language.h"
#include "platform_fonts.h"
#include "screen_layout.h"
#include "toast_kind.h"

class UIRenderer {
  public:
    UIRenderer(SDL_Surface* screen, const LanguageManager& language_manager);

    std::function<void(const std::string& prompt)> draw_menu;
    std::function<void(const Lines& left_lines, const std::optional<std::string>& center_line,
                       const std::optional<Lines>& right_lines)>
        draw_top_bar;
    std::function<void(const std::string& text, Color color, ToastKind kind)> draw_feedback;
    std::function<void(const Lines& summary_lines, bool is_last_level)> draw_level_complete;
    // `whole_game`: the run began at the first level.
    std::function<void(const Lines& summary_lines, bool whole_game)> draw_game_complete;
    std::function<void(int scroll_offset)> draw_license;

    SDL_Surface* screen;
    const LanguageManager* lang;
    FontPtr font_large;
    FontPtr font_medium;
    FontPtr font_small;
    // Set by the frame's clear while nothing has been drawn over it: a veil
    // over one plain colour is then a single fill of the veiled colour.
    std::optional<Color> plain_background;

    // The renderer's own painting, installed in the slots at construction.
    void paint_menu(const std::string& prompt);
    void paint_top_bar(const Lines& left_lines, const std::optional<std::string>& center_line,
                       const std::optional<Lines>& right_lines);
    // One line: the kind's sign, then the text, in a white box outlined in
    // `color`.
    void paint_feedback(const std::string& text, Color color, ToastKind kind);
    void paint_level_complete(const Lines& summary_lines, bool is_last_level);
    void paint_game_complete(const Lines& summary_lines, bool whole_game);
    void paint_license(int scroll_offset);

    // The guide's line pitch (the small font's line size), its number of
    // lines, the bottom of the band where whole lines are drawn, how many
    // lines stand in it unscrolled, and the largest scroll offset, which
    // brings the last line just above the band's bottom.
    int guide_line_pitch() const;
    int guide_line_count() const;
    int guide_band_bottom() const;
    int guide_page_lines() const;
    int guide_max_scroll() const;
    // Where the sign that more lies below is drawn.
    Rect guide_more_cue() const;
};
