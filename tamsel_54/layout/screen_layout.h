// Where each screen's parts go, for one shape of canvas. The desktop and a
// browser held sideways use the landscape description (the window's size);
// a browser held upright gets a narrow, tall canvas of its own, with larger
// type for its size and the options in one column. Parts placed relative to
// the board and the screen's size follow whichever description is in force.
#pragma once

#include <optional>

#include "constants.h"

enum class Orientation { Landscape, Portrait };

struct ScreenLayout {
    Orientation orientation = Orientation::Landscape;
    ScreenSize size{FULL_SCREEN_SIZE};
    int font_large = 67;
    int font_medium = 49;
    int font_small = 34;
    // The question board; the study board starts at its top.
    Rect board{160, 130, 1120, 280};
    // The question's box: the board less this much in width and in height
    // (half of it on each side).
    int prompt_inset = 56;
    // Option columns; 0 leaves the choice to the game.
    int option_columns = 0;
    int option_gap = 24;
    // The options start this far under the board and leave this much of the
    // screen free below them (the toast's place).
    int options_top_gap = 26;
    int options_bottom_room = 64;
    int option_min_height = 88;
    int option_max_height = 126;
    // Room under the study board for its hint, and the rows of wrapped text
    // each study line and the hint have room for (a narrow board wraps
    // the longer ones).
    int study_bottom_room = 110;
    int study_text_rows = 1;
};

// The browser's upright canvas: at half scale it is 390 CSS pixels wide, a
// phone's width, and its smallest type 20 CSS pixels.
inline constexpr ScreenSize PORTRAIT_SCREEN_SIZE{780, 1400};

// The landscape description for a canvas or window of `size`.
ScreenLayout landscape_layout(ScreenSize size);
// The browser's upright description.
ScreenLayout portrait_layout();

// Upright when the viewport is taller than it is wide; a viewport that is
// missing or not a size says nothing (none).
std::optional<Orientation> orientation_for_viewport(double width, double height);

// The description in force, and the one place that changes it (with the
// screen size and font sizes every drawing reads).
const ScreenLayout& screen_layout();
void apply_screen_layout(const ScreenLayout& layout);
// The desktop's start: the landscape layout for a window of `size`, with the
// three font sizes derived from its height.
void fix_screen_size(ScreenSize size);

// Where the answer toast's parts go for a text image of `text_w` by
// `text_h`: sign and text side by side, centred 52 above the screen's
// bottom, in a box 36 wider and 20 taller than the two.
struct ToastLayout {
    Rect sign;
    Point text;
    Rect box;
};
ToastLayout toast_layout(int text_w, int text_h);
// How far above the screen's bottom a toast of text `text_h` high reaches,
// with a gap above it: what the options must leave free.
int toast_room(int text_h);
