/*
 * Computes where the buttons and the stop dialog stand, in whole pixels, from the screen's size,
 * the small font's size and the board passed in. Nothing is kept between calls, so drawing a
 * button and testing a press on it agree as long as those inputs are the same. The menu takes two
 * passes: first the rows of actions and labels, then, once their number is known, the sizes, gaps
 * and places.
 */
#include "screen_buttons.h"

#include <algorithm>
#include <utility>

std::vector<MenuButton> menu_buttons(int continue_level, bool records,
                                     const ProgrammeOffer& programme) {
    using Entries = std::vector<std::pair<MenuAction, std::string>>;
    std::vector<Entries> rows;
    if (programme.today) rows.push_back({{MenuAction::Today, programme.today_label}});
    Entries first{{MenuAction::Start, std::string(BUTTON_TEXTS::START)}};
    // At 1 or below no such button is made, and start stands alone in its row.
    if (continue_level > 1) {
        first.emplace_back(MenuAction::Continue, std::to_string(continue_level) +
                                                     std::string(BUTTON_TEXTS::CONTINUE_FROM));
    }
    rows.push_back(std::move(first));
    Entries second{{MenuAction::Guide, std::string(BUTTON_TEXTS::GUIDE)},
                   {MenuAction::Settings, std::string(BUTTON_TEXTS::SETTINGS)}};
    if (records) second.emplace_back(MenuAction::Records, std::string(BUTTON_TEXTS::RECORDS));
    rows.push_back(std::move(second));
    if (programme.offer_begin) {
        rows.push_back({{MenuAction::BeginPlan, std::string(PROGRAMME_TEXTS::BEGIN_PLAN)}});
    }

    const int width = std::min(440, (SCREEN_WIDTH - 120) / 2);
    const int height = std::clamp(SCREEN_HEIGHT / 10, 72, 90);
    const int count = static_cast<int>(rows.size());
    // The room between the subtitle (about 230 down) and the first of the
    // lower lines (about 215 up from the bottom); a third row closes the
    // gaps where it must.
    const int room = SCREEN_HEIGHT - 215 - 230;
    // The start and guide rows are always there, so count is 2 to 4. On a screen 800 high the room
    // is 355: four rows of 80 leave 35 for three gaps, 11 each, while three rows would leave 57
    // each and are held to 24.
    const int gap = std::clamp((room - count * height) / std::max(count - 1, 1), 10, 24);
    const int top = (230 + SCREEN_HEIGHT - 215) / 2 - (count * height + (count - 1) * gap) / 2;
    // At 1280 wide with a gap of 24 this is (1160 - 48) / 3 = 370.
    const int third = std::min(width, (SCREEN_WIDTH - 120 - 2 * gap) / 3);

    std::vector<MenuButton> buttons;
    for (int r = 0; r < count; ++r) {
        Entries& entries = rows[static_cast<size_t>(r)];
        const int in_row = static_cast<int>(entries.size());
        // Today's session spans the row of two under it; a row of three is
        // narrower, and the plan's own button as narrow.
        const bool today = entries.front().first == MenuAction::Today;
        const bool plan = entries.front().first == MenuAction::BeginPlan;
        const int w = today ? 2 * width + gap : plan || in_row > 2 ? third : width;
        const int x = (SCREEN_WIDTH - (in_row * w + (in_row - 1) * gap)) / 2;
        const int y = top + r * (height + gap);
        for (int i = 0; i < in_row; ++i) {
            auto& [action, label] = entries[static_cast<size_t>(i)];
            buttons.push_back({action, Rect{x + i * (w + gap), y, w, height}, std::move(label)});
        }
    }
    return buttons;
}

Rect stop_button_rect(const Rect& board) {
    const int width = FONT_SIZE_SMALL * 5;
    const int height = FONT_SIZE_SMALL * 3 / 2 + 8;
    return Rect{board.right() - 12 - width, board.y + 12, width, height};
}

Rect counter_button_rect(const Rect& board) {
    const int width = FONT_SIZE_SMALL * 6;
    const int height = FONT_SIZE_SMALL * 2 + 8;
    return Rect{board.x + 12, board.y + 12, width, height};
}

StopDialogLayout stop_dialog_layout() {
    const int width = std::min(900, SCREEN_WIDTH - 80);
    const int height = std::min(420, SCREEN_HEIGHT - 160);
    const Rect panel{(SCREEN_WIDTH - width) / 2, (SCREEN_HEIGHT - height) / 2, width, height};
    const int gap = 32;
    const int answer_w = (width - 2 * 48 - gap) / 2;
    const int answer_h = std::clamp(SCREEN_HEIGHT / 7, 100, 130);
    const int answer_y = panel.bottom() - 48 - answer_h;
    // The question's line ends 24 above the answers. In a panel 900 wide each answer is 386, so
    // the second ends at 852, 48 short of the right edge.
    return StopDialogLayout{
        panel,
        Rect{panel.x + 32, panel.y + 40, width - 64, answer_y - panel.y - 64},
        Rect{panel.x + 48, answer_y, answer_w, answer_h},
        Rect{panel.x + 48 + answer_w + gap, answer_y, answer_w, answer_h},
    };
}

// settings_layout() takes its bottom row's height from here, and its place too unless the hint
// ends lower. On a low screen the second limit keeps 24 under the button: at 480 high, 400 gives
// way to 384.
Rect completion_menu_button_rect() {
    const int width = std::min(440, SCREEN_WIDTH - 120);
    const int height = std::clamp(SCREEN_HEIGHT / 10, 72, 90);
    // The completion screens' bottom line stands about 115 under the centre.
    const int top = std::min(SCREEN_HEIGHT / 2 + 160, SCREEN_HEIGHT - 24 - height);
    return Rect{(SCREEN_WIDTH - width) / 2, top, width, height};
}
