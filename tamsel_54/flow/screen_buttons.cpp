#include "screen_buttons.h"

#include <algorithm>
#include <utility>

std::vector<MenuButton> menu_buttons(int continue_level, bool records) {
    const bool offer_continue = continue_level > 1;
    const int width = std::min(440, (SCREEN_WIDTH - 120) / 2);
    const int height = std::clamp(SCREEN_HEIGHT / 10, 72, 90);
    const int gap = 24;
    // Centred between the subtitle (about 230 down) and the first of the
    // lower lines (about 215 up from the bottom).
    const int top = (230 + SCREEN_HEIGHT - 215) / 2 - height - gap / 2;
    // A row of buttons, centred; a row of three is narrower.
    auto row = [&](int y, std::vector<std::pair<MenuAction, std::string>> entries) {
        std::vector<MenuButton> buttons;
        const int count = static_cast<int>(entries.size());
        const int w = count <= 2 ? width : std::min(width, (SCREEN_WIDTH - 120 - 2 * gap) / 3);
        const int x = (SCREEN_WIDTH - (count * w + (count - 1) * gap)) / 2;
        for (int i = 0; i < count; ++i) {
            auto& [action, label] = entries[static_cast<size_t>(i)];
            buttons.push_back({action, Rect{x + i * (w + gap), y, w, height}, std::move(label)});
        }
        return buttons;
    };
    std::vector<std::pair<MenuAction, std::string>> first{
        {MenuAction::Start, std::string(BUTTON_TEXTS::START)}};
    if (offer_continue) {
        first.emplace_back(MenuAction::Continue, std::to_string(continue_level) +
                                                     std::string(BUTTON_TEXTS::CONTINUE_FROM));
    }
    std::vector<std::pair<MenuAction, std::string>> second{
        {MenuAction::Guide, std::string(BUTTON_TEXTS::GUIDE)},
        {MenuAction::Settings, std::string(BUTTON_TEXTS::SETTINGS)}};
    if (records) second.emplace_back(MenuAction::Records, std::string(BUTTON_TEXTS::RECORDS));
    std::vector<MenuButton> buttons = row(top, std::move(first));
    for (MenuButton& button : row(top + height + gap, std::move(second))) {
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
