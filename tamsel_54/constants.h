// Shared configuration of the game: screen size, font sizes, palette, states,
// the page's text block, and the content tables. The integer rectangle, the
// point and the colour are the family's (geometry.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "geometry.h"

#ifdef __EMSCRIPTEN__
inline constexpr bool IS_WEB_PLATFORM = true;
#else
inline constexpr bool IS_WEB_PLATFORM = false;
#endif

inline constexpr int FPS = 60;

// The log name of this game's records, its game key: the session log and
// the answers log are named from it, and every reader of them finds them by
// it (the game, its report, the page).
inline constexpr std::string_view GAME_SESSION_NAME = "tamsel_54_time_based_prospective";

// The logical frame's size and the three font sizes of the layout in force.
// Only the screen layout writes them (apply_screen_layout, screen_layout.h):
// at start-up, and again when a phone turns upright or sideways; everything
// else reads them through these names.
namespace layout_in_force {
extern int screen_width;
extern int screen_height;
extern int font_size_large;
extern int font_size_medium;
extern int font_size_small;
}  // namespace layout_in_force
inline const int& SCREEN_WIDTH = layout_in_force::screen_width;
inline const int& SCREEN_HEIGHT = layout_in_force::screen_height;
inline const int& FONT_SIZE_LARGE = layout_in_force::font_size_large;
inline const int& FONT_SIZE_MEDIUM = layout_in_force::font_size_medium;
inline const int& FONT_SIZE_SMALL = layout_in_force::font_size_small;

struct ScreenSize {
    int width;
    int height;
};

// The browser's canvas, always; the desktop's largest window.
inline constexpr ScreenSize FULL_SCREEN_SIZE{1440, 900};

// The desktop rule: the desktop mode less a margin, clamped to 1100..1440 by
// 740..900. Without a display mode the full 1440 x 900 is used.
ScreenSize screen_size_for_display(bool have_mode, int display_w, int display_h);

// Browser: always 1440 x 900. Desktop: starts SDL's video if needed and asks
// for the desktop display mode.
ScreenSize measure_screen_size();

namespace COLORS {
inline constexpr Color WHITE{255, 255, 255};
inline constexpr Color BLACK{48, 52, 62};
inline constexpr Color DARK_GRAY{106, 112, 126};
inline constexpr Color BACKGROUND{248, 250, 253};
inline constexpr Color PANEL_BORDER{156, 174, 208};
inline constexpr Color SUCCESS{73, 171, 112};
inline constexpr Color ERROR{215, 95, 95};
inline constexpr Color ACCENT{250, 191, 96};
inline constexpr Color HEADER{86, 112, 172};
// Text and signs of the answer toasts on white (the page's own pair).
inline constexpr Color SUCCESS_INK{30, 107, 63};
inline constexpr Color ERROR_INK{176, 42, 42};
// The "알림" option: its fill, and its label, outline and bell.
inline constexpr Color ALERT_FILL{238, 232, 252};
inline constexpr Color ALERT_INK{92, 60, 170};
}  // namespace COLORS

// The flow's states are text values, compared by value.
namespace GAME_STATES {
inline constexpr std::string_view MENU = "menu";
inline constexpr std::string_view PLAYING = "playing";
inline constexpr std::string_view FEEDBACK = "feedback";
inline constexpr std::string_view LEVEL_COMPLETE = "level_complete";
inline constexpr std::string_view GAME_COMPLETE = "game_complete";
inline constexpr std::string_view LICENSE = "license";
inline constexpr std::array<std::string_view, 6> ALL{MENU,           PLAYING,       FEEDBACK,
                                                     LEVEL_COMPLETE, GAME_COMPLETE, LICENSE};
}  // namespace GAME_STATES

// One text block that the host page draws over the canvas.
struct ContentBlock {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    std::string text;
    int fontSize = 0;
    int fontWeight = 800;
    std::string color;
    int paddingX = 0;
    int paddingY = 0;
    double lineHeight = 1.0;

    friend bool operator==(const ContentBlock&, const ContentBlock&) = default;
};

// ---- Content tables -------------------------------------------------------

inline constexpr int TOTAL_LEVELS = 20;
// The training plan's sessions go on past the last level in stages played
// as level 20 (see level_rule.h); their answer rows name the stage.
inline constexpr int TOP_STAGE = 22;
inline constexpr int OPTION_COUNT = 4;

struct FillerItem {
    std::string_view q;
    std::string_view a;
    std::array<std::string_view, 3> w;
};

extern const std::array<FillerItem, 12> FILLERS;
extern const std::array<std::string_view, 8> ERRANDS;

struct LevelConfig {
    int reminders;
    int total;
};

LevelConfig get_level_config(int level_index);
