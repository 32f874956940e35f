// What each screen shows, described as a list of draw commands: no pixels
// here, only what is where. The draw step paints the list (see
// choice_engine_draw.cpp); an equal list means an unchanged picture.
#include <algorithm>

#include "choice_engine.h"
#include "frame_shapes.h"
#include "screen_layout.h"

namespace {

// "알림" looks the same on every question, promised or not: its own fill,
// ink and a bell.
cmd::Button option_button(const Rect& rect, const std::string& label) {
    const bool alert = label == REMINDER_OPTION;
    // One flag sets the fill, border, ink and bell together. The painter draws the bell in the
    // border colour, so a new border here recolours the bell too.
    return cmd::Button{.rect = rect,
                       .label = label,
                       .fill = alert ? COLORS::ALERT_FILL : COLORS::WHITE,
                       .border = alert ? COLORS::ALERT_INK : COLORS::PANEL_BORDER,
                       .style = TextStyle{.font = TextFont::Medium,
                                          .size = FONT_SIZE_MEDIUM,
                                          .weight = 800,
                                          .color = alert ? COLORS::ALERT_INK : COLORS::BLACK,
                                          .padding_x = 14,
                                          .padding_y = 8,
                                          .line_height = 1.15},
                       .bell = alert};
}

}  // namespace

// The list is both the picture, painted in this order with later commands over earlier ones, and
// the key to whether anything changed: _frame_kept compares it with the list on display. Whatever
// a screen shows must therefore reach a command, or a change to it leaves the old picture
// standing. Clearing first matters because the caller's list may still hold an earlier frame.
void ChoiceGame::_describe_frame(FrameCommands& out) const {
    out.clear();
    out.push_back(cmd::Clear{COLORS::BACKGROUND});

    // An open settings screen takes the menu's whole place, so it has to be tested before the
    // plain menu.
    if (state == GAME_STATES::MENU && flow.settings_screen) {
        flow.settings_screen->describe(out);
    } else if (state == GAME_STATES::MENU) {
        // While a plan runs the line under the buttons says when the next
        // session is due: a press away from them starts nothing.
        const ProgrammeOffer offer = flow.programme_offer();
        out.push_back(cmd::Menu{offer.offer_begin ? std::string() : offer.due_line});
        _draw_menu_buttons(out);
    } else if (state == GAME_STATES::PLAYING || state == GAME_STATES::FEEDBACK) {
        _draw_gameplay(out);
        if (flow.stop_dialog_open) _draw_stop_dialog(out);
        // Added after the dialog, so the toast lies over it. Only whether the timer is above zero
        // reaches the list, so the countdown by itself causes no repaint until the toast goes.
        if (feedback_timer > 0) {
            out.push_back(cmd::Toast{feedback_text, feedback_color, flow.feedback_kind});
        }
    } else if (state == GAME_STATES::LEVEL_COMPLETE) {
        out.push_back(cmd::LevelComplete{summary_lines, flow.programme_session_over()});
    } else if (state == GAME_STATES::GAME_COMPLETE) {
        out.push_back(cmd::GameComplete{flow.game_complete_lines(), flow.run_first_level == 0});
    } else if (state == GAME_STATES::LICENSE) {
        // The offset is part of the command, so scrolling makes the lists differ and is painted,
        // while a guide left alone is kept.
        out.push_back(cmd::Guide{license_scroll_offset});
    }
    // Asked in every state: the optional alone decides whether there is a button. It follows the
    // screen's own command so that it is painted over it.
    if (const std::optional<Rect> back = flow.completion_menu_button()) {
        out.push_back(screen_button(*back, std::string(BUTTON_TEXTS::BACK_TO_MENU), COLORS::WHITE,
                                    COLORS::PANEL_BORDER));
    }
    if (state == GAME_STATES::MENU || state == GAME_STATES::LEVEL_COMPLETE) {
        if (const std::string notice = records_notice(); !notice.empty()) {
            // At the foot of the screen, below the menu's lower lines and the
            // level-complete screen's own, in the toasts' dark red.
            const Rect foot{40, SCREEN_HEIGHT - 66, SCREEN_WIDTH - 80, 60};
            cmd::Text text = centred_text(foot, notice, TextFont::Small, FONT_SIZE_SMALL, 800);
            // The colour also picks the painter's branch: a text in COLORS::BLACK goes through
            // _draw_center_text, which paints black only, and any other colour is drawn as given.
            text.style.color = COLORS::ERROR_INK;
            out.push_back(std::move(text));
        }
    }
}

// Describes a study screen, a rehearsal or a question, tested in that order, and the first two
// return early. Each branch adds the stop button itself, so a new branch has to do the same.
void ChoiceGame::_draw_gameplay(FrameCommands& out) const {
    if (level_study_active()) {
        _draw_study_screen(out);
        _draw_stop_button(out);
        return;
    }
    if (flow.rehearsal) {
        // The stop button before the focus ring and the toast, as on a
        // question.
        const std::string level = language_manager.get_text("level") + " " +
                                  std::to_string(level_manager.get_level_info().level);
        // The rehearsal is described into a list of its own because the stop button has to go into
        // the middle of it, not after it.
        FrameCommands rehearsal;
        flow.rehearsal->describe(rehearsal, level);
        const auto ring =
            std::find_if(rehearsal.begin(), rehearsal.end(), [](const DrawCommand& c) {
                return std::holds_alternative<cmd::FocusRing>(c) ||
                       std::holds_alternative<cmd::Toast>(c);
            });
        // The list is cut at the first ring or toast: panel, text, ring, toast becomes panel,
        // text, stop button, ring, toast. With neither present the cut is at the end and the
        // button comes last.
        out.insert(out.end(), rehearsal.begin(), ring);
        _draw_stop_button(out);
        out.insert(out.end(), ring, rehearsal.end());
        return;
    }
    const Trial* trial = level_manager.get_current_trial();
    // Without a trial or a laid-out board nothing is added, not even the top bar; the optionals
    // are dereferenced below and rely on this check.
    if (trial == nullptr || !board_rect || !prompt_rect) return;
    const LevelInfo info = level_manager.get_level_info();
    const std::string space = " ";
    // In the plan's stages the number shows only while the player looks;
    // otherwise a question mark holds its place, so that the bar keeps its
    // look and says that the number is there to be asked for.
    const std::string number = flow.counter_shown() ? std::to_string(info.question) : "?";
    Lines left{language_manager.get_text("level") + space + std::to_string(info.level),
               language_manager.get_text("question") + space + number + " / " +
                   std::to_string(info.total_questions)};
    out.push_back(cmd::TopBar{
        std::move(left), language_manager.get_text("pick_answer"),
        Lines{language_manager.get_text("score") + space + std::to_string(info.score)}});

    out.push_back(panel(*board_rect));
    out.push_back(
        centred_text(*prompt_rect, trial->prompt, TextFont::Medium, FONT_SIZE_MEDIUM, 800));
    // Bounded by both lists, since the boxes come from the layout and the labels from the trial:
    // four boxes and three labels give three buttons.
    for (size_t i = 0; i < option_rects.size() && i < trial->options.size(); ++i) {
        out.push_back(option_button(option_rects[i], trial->options[i]));
    }
    _draw_stop_button(out);
    if (const std::optional<Rect> counter = flow.counter_button()) {
        out.push_back(screen_button(*counter, std::string(BUTTON_TEXTS::CHECK_COUNTER),
                                    COLORS::WHITE, COLORS::HEADER));
    }
    // With no options the upper bound would be -1, below the lower one, which std::clamp does not
    // allow. With four options a focus of 7 is drawn on the last, index 3.
    if (!option_rects.empty()) {
        const int focus =
            std::clamp(keyboard_focus_index, 0, static_cast<int>(option_rects.size()) - 1);
        out.push_back(cmd::FocusRing{option_rects[static_cast<size_t>(focus)], COLORS::ACCENT});
    }
}

void ChoiceGame::_draw_study_screen(FrameCommands& out) const {
    // The index is not checked here, so it must name an existing study screen; _draw_gameplay
    // comes here only while level_study_active() holds.
    const StudyScreen& study = study_screens[static_cast<size_t>(study_index)];
    const LevelInfo info = level_manager.get_level_info();
    // "2 / 3" only when there is more than one study screen.
    std::optional<Lines> count;
    if (study_screens.size() > 1) {
        count =
            Lines{std::to_string(study_index + 1) + " / " + std::to_string(study_screens.size())};
    }
    out.push_back(
        cmd::TopBar{{language_manager.get_text("level") + " " + std::to_string(info.level)},
                    language_manager.get_text("study_now"),
                    count});

    const Rect board = board_rect.value_or(question_board());
    // Same corner and width as the question board, but stretched down until only the layout's
    // bottom room is left, where the hint goes.
    const Rect study_board{board.x, board.y, board.width,
                           SCREEN_HEIGHT - board.y - screen_layout().study_bottom_room};
    out.push_back(panel(study_board));

    const int text_line = static_cast<int>(FONT_SIZE_MEDIUM * 1.6);
    const int small_line = static_cast<int>(FONT_SIZE_SMALL * 1.8);
    // The 52 is twice the 26 left above the first text; a title takes one more text line from the
    // room.
    const int used = 52 + (study.title.empty() ? 0 : text_line);
    const int room = study_board.height - used;

    // Many promises shrink the lines to fit the board.
    const int rows = screen_layout().study_text_rows;
    int line_size = FONT_SIZE_MEDIUM;
    int line_step = (text_line + 4) * rows;
    const int line_count = static_cast<int>(study.lines.size());
    // Say medium is 30, small 20, rows 1 and the room 300: eight lines at a step of 52 need 416,
    // so the step becomes 300 / 8 = 37 and the size 37 / 1.5, cut to 24. The floors, a step of 25
    // and a size of 20 here, win over the fit, so letters never go below the small size.
    if (line_count > 0 && line_step * line_count > room) {
        line_step = std::max(static_cast<int>(FONT_SIZE_SMALL * 1.25) * rows, room / line_count);
        line_size = std::max(FONT_SIZE_SMALL, static_cast<int>(line_step / rows / 1.5));
    }

    int y = study_board.y + 26;
    if (!study.title.empty()) {
        const Rect title_rect{study_board.x + 24, y, study_board.width - 48, text_line};
        out.push_back(
            centred_text(title_rect, study.title, TextFont::Medium, FONT_SIZE_MEDIUM, 800));
        y = title_rect.bottom() + 10;
    }
    // All lines share one size because study_line_font keeps a single font and loads it anew
    // whenever the size asked for changes.
    for (const std::string& line : study.lines) {
        const Rect line_rect{study_board.x + 30, y, study_board.width - 60, line_step};
        out.push_back(centred_text(line_rect, line, TextFont::StudyLine, line_size, 800));
        y += line_step;
    }
    const Rect hint_rect{study_board.x, study_board.bottom() + 16, study_board.width,
                         small_line * rows};
    out.push_back(centred_text(hint_rect, language_manager.get_text("study_continue"),
                               TextFont::Small, FONT_SIZE_SMALL, 700));
}

void ChoiceGame::_draw_menu_buttons(FrameCommands& out) const {
    const std::vector<MenuButton> buttons = flow.current_menu_buttons();
    // Leaves before the clamp and before front() and back(), which all need at least one button;
    // the notice is skipped as well.
    if (buttons.empty()) return;
    // The amber fill goes with the focus ring, so that what Space or Return
    // will press is the one button that stands out.
    const int focus = std::clamp(flow.menu_focus_index, 0, static_cast<int>(buttons.size()) - 1);
    for (size_t i = 0; i < buttons.size(); ++i) {
        const bool focused = static_cast<int>(i) == focus;
        out.push_back(screen_button(buttons[i].rect, buttons[i].label,
                                    focused ? COLORS::ACCENT : COLORS::WHITE,
                                    COLORS::PANEL_BORDER));
    }
    // Added after the whole loop, so that no neighbouring button is painted over the ring.
    out.push_back(cmd::FocusRing{buttons[static_cast<size_t>(focus)].rect, COLORS::HEADER});
    if (!flow.menu_notice.empty()) {
        const Rect& last = buttons.back().rect;
        // The notice spans from the first button's left edge to the last one's right edge: 400 and
        // 1040 give a width of 640.
        const int left = buttons.front().rect.x;
        const Rect notice{left, last.bottom() + 12, last.right() - left, FONT_SIZE_SMALL * 3};
        out.push_back(
            centred_text(notice, flow.menu_notice, TextFont::Small, FONT_SIZE_SMALL, 700));
    }
}

void ChoiceGame::_draw_stop_button(FrameCommands& out) const {
    if (const std::optional<Rect> stop = flow.stop_button()) {
        out.push_back(screen_button(*stop, std::string(BUTTON_TEXTS::STOP), COLORS::WHITE,
                                    COLORS::PANEL_BORDER));
    }
}

void ChoiceGame::_draw_stop_dialog(FrameCommands& out) const {
    const StopDialogLayout dialog = stop_dialog_layout();
    out.push_back(cmd::Panel{.rect = dialog.panel,
                             .fill = COLORS::WHITE,
                             .border = COLORS::HEADER,
                             .radius = 24,
                             .border_width = 4});
    out.push_back(centred_text(dialog.question, std::string(BUTTON_TEXTS::STOP_QUESTION),
                               TextFont::Medium, FONT_SIZE_MEDIUM, 800));
    out.push_back(screen_button(dialog.yes, std::string(BUTTON_TEXTS::STOP_YES), COLORS::WHITE,
                                COLORS::ERROR));
    // The amber fill stays on this button wherever the focus is, unlike in the menu; only the ring
    // below moves.
    out.push_back(screen_button(dialog.no, std::string(BUTTON_TEXTS::STOP_NO), COLORS::ACCENT,
                                COLORS::HEADER));
    // Any index other than 0 puts the ring on the no button.
    out.push_back(
        cmd::FocusRing{flow.stop_focus_index == 0 ? dialog.yes : dialog.no, COLORS::HEADER});
}
