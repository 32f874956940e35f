#include "screen_buttons.h"

#include <algorithm>

std::vector<MenuButton> menu_buttons(int continue_level, bool records) {
    const bool offer_continue = continue_level > 1;
    const int width = std::min(440, (SCREEN_WIDTH - 120) / 2);
    const int height = std::clamp(SCREEN_HEIGHT / 10, 72, 90);
    const int gap = 24;
    // Centred between the subtitle (about 230 down) and the first of the
    // lower lines (about 215 up from the bottom).
    const int top = (230 + SCREEN_HEIGHT - 215) / 2 - height - gap / 2;
    auto row = [&](int y, MenuAction first, std::string first_label, bool second_shown,
                   MenuAction second, std::string second_label) {
        std::vector<MenuButton> buttons;
        const int count = second_shown ? 2 : 1;
        const int x = (SCREEN_WIDTH - (count * width + (count - 1) * gap)) / 2;
        buttons.push_back({first, Rect{x, y, width, height}, std::move(first_label)});
        if (second_shown) {
            buttons.push_back(
                {second, Rect{x + width + gap, y, width, height}, std::move(second_label)});
        }
        return buttons;
    };
    std::vector<MenuButton> buttons =
        row(top, MenuAction::Start, std::string(BUTTON_TEXTS::START), offer_continue,
            MenuAction::Continue,
            std::to_string(continue_level) + std::string(BUTTON_TEXTS::CONTINUE_FROM));
    for (MenuButton& button :
         row(top + height + gap, MenuAction::Guide, std::string(BUTTON_TEXTS::GUIDE), records,
             MenuAction::Records, std::string(BUTTON_TEXTS::RECORDS))) {
        buttons.push_back(std::move(button));
    }
    return buttons;
}

Rect stop_button_rect(const Rect& board) {
    const int width = FONT_SIZE_SMALL * 5;
    const int height = FONT_SIZE_SMALL * 3 / 2 + 8;
    return Rect{board.right() - 12 - width, board.y + 12, width, height};
}

StopDialogLayout stop_dialog_layout() {
    const int width = std::min(900, SCREEN_WIDTH - 80);
    const int height = std::min(420, SCREEN_HEIGHT - 160);
    const Rect panel{(SCREEN_WIDTH - width) / 2, (SCREEN_HEIGHT - height) / 2, width, height};
    const int gap = 32;
    const int answer_w = (width - 2 * 48 - gap) / 2;
    const int answer_h = std::clamp(SCREEN_HEIGHT / 7, 100, 130);
    const int answer_y = panel.bottom() - 48 - answer_h;
    return StopDialogLayout{
        panel,
        Rect{panel.x + 32, panel.y + 40, width - 64, answer_y - panel.y - 64},
        Rect{panel.x + 48, answer_y, answer_w, answer_h},
        Rect{panel.x + 48 + answer_w + gap, answer_y, answer_w, answer_h},
    };
}

Rect completion_menu_button_rect() {
    const int width = std::min(440, SCREEN_WIDTH - 120);
    const int height = std::clamp(SCREEN_HEIGHT / 10, 72, 90);
    // The completion screens' bottom line stands about 115 under the centre.
    const int top = std::min(SCREEN_HEIGHT / 2 + 160, SCREEN_HEIGHT - 24 - height);
    return Rect{(SCREEN_WIDTH - width) / 2, top, width, height};
}
