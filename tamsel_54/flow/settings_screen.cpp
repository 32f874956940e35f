#include "settings_screen.h"

#include <algorithm>

#include "frame_shapes.h"
#include "rect_focus.h"
#include "screen_buttons.h"

SettingsLayout settings_layout() {
    const int side = 60;
    const int gap = 24;
    const int width = std::min(1000, SCREEN_WIDTH - 2 * side);
    const int left = (SCREEN_WIDTH - width) / 2;
    const int button_w = (width - gap) / 2;
    const int button_h = std::clamp(SCREEN_HEIGHT / 9, 72, 100);
    const int title_h = FONT_SIZE_LARGE * 3 / 2;
    const int text_h = FONT_SIZE_SMALL * 2;

    SettingsLayout layout;
    int y = std::max(24, SCREEN_HEIGHT / 20);
    layout.title = Rect{left, y, width, title_h};
    y = layout.title.bottom() + 8;
    layout.heading = Rect{left, y, width, text_h};
    y = layout.heading.bottom() + 12;
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            layout.paces.push_back(Rect{left + column * (button_w + gap),
                                        y + row * (button_h + gap), button_w, button_h});
        }
    }
    y = layout.paces.back().bottom() + 16;
    layout.now = Rect{left, y, width, text_h};
    layout.hint = Rect{left, layout.now.bottom(), width, text_h * 2};
    const Rect back = completion_menu_button_rect();
    layout.back =
        Rect{back.x, std::max(back.y, layout.hint.bottom() + 12), back.width, back.height};
    return layout;
}

SettingsScreen::SettingsScreen(PlayerSettings settings) : settings_(settings) {
    for (size_t i = 0; i < FEEDBACK_PACES.size(); ++i) {
        if (FEEDBACK_PACES[i].pace == settings_.feedback_pace) focus_ = static_cast<int>(i);
    }
}

std::vector<Rect> SettingsScreen::controls() const {
    SettingsLayout layout = settings_layout();
    std::vector<Rect> rects = std::move(layout.paces);
    rects.push_back(layout.back);
    return rects;
}

SettingsScreen::Result SettingsScreen::choose(int index) {
    if (index < 0) return Result::Stay;
    if (index >= static_cast<int>(FEEDBACK_PACES.size())) return Result::Close;
    focus_ = index;
    const FeedbackPace pace = FEEDBACK_PACES[static_cast<size_t>(index)].pace;
    if (pace == settings_.feedback_pace) return Result::Stay;
    settings_.feedback_pace = pace;
    return Result::Changed;
}

SettingsScreen::Result SettingsScreen::confirm() {
    return choose(focus_);
}

SettingsScreen::Result SettingsScreen::press(Point at) {
    const std::vector<Rect> rects = controls();
    for (size_t i = 0; i < rects.size(); ++i) {
        if (rects[i].contains(at)) return choose(static_cast<int>(i));
    }
    return Result::Stay;
}

void SettingsScreen::move_focus(NavKey key) {
    focus_ = move_focus_toward(controls(), focus_, focus_step(key));
}

void SettingsScreen::describe(FrameCommands& out) const {
    const SettingsLayout layout = settings_layout();
    out.push_back(centred_text(layout.title, std::string(SETTINGS_TEXTS::TITLE),
                               TextFont::StudyLine, FONT_SIZE_LARGE, 800));
    out.push_back(centred_text(layout.heading, std::string(SETTINGS_TEXTS::PACE_HEADING),
                               TextFont::Medium, FONT_SIZE_MEDIUM, 800));
    std::string_view chosen;
    for (size_t i = 0; i < FEEDBACK_PACES.size(); ++i) {
        const bool on = FEEDBACK_PACES[i].pace == settings_.feedback_pace;
        if (on) chosen = FEEDBACK_PACES[i].label;
        out.push_back(screen_button(layout.paces[i], std::string(FEEDBACK_PACES[i].label),
                                    on ? COLORS::ACCENT : COLORS::WHITE,
                                    on ? COLORS::HEADER : COLORS::PANEL_BORDER));
    }
    out.push_back(centred_text(layout.now,
                               std::string(SETTINGS_TEXTS::PACE_NOW) + std::string(chosen),
                               TextFont::Small, FONT_SIZE_SMALL, 800));
    out.push_back(centred_text(layout.hint,
                               notice_.empty() ? std::string(SETTINGS_TEXTS::PACE_HINT) : notice_,
                               TextFont::Small, FONT_SIZE_SMALL, 700));
    out.push_back(screen_button(layout.back, std::string(BUTTON_TEXTS::BACK_TO_MENU), COLORS::WHITE,
                                COLORS::PANEL_BORDER));
    const std::vector<Rect> rects = controls();
    out.push_back(cmd::FocusRing{rects[static_cast<size_t>(focus_)], COLORS::HEADER});
}
