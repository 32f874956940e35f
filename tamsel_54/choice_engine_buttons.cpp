// The buttons beside the game's own flow: the desktop menu's, continuing
// from the level after the highest one finished, and the stop button with
// its dialog.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "../log_folder.h"
#include "../utf8.h"
#include "choice_engine.h"
#include "records_progress.h"

namespace {

std::optional<std::string> read_whole(const std::string& dir, const std::string& name) {
    std::ifstream in(path_from_utf8(dir) / path_from_utf8(name), std::ios::binary);
    if (!in.is_open()) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// ---- Menu -------------------------------------------------------------------

std::vector<MenuButton> ChoiceGame::current_menu_buttons() const {
    if (web_) return {};
    return menu_buttons(continue_level, static_cast<bool>(open_records));
}

void ChoiceGame::_press_menu(MenuAction action) {
    switch (action) {
        case MenuAction::Start:
            menu_focus_index = 0;
            _start_new_game();
            break;
        case MenuAction::Continue:
            menu_focus_index = 0;
            _continue_game();
            break;
        case MenuAction::Guide:
            menu_focus_index = 0;
            _open_guide();
            break;
        case MenuAction::Records:
            // The menu stays, with the focus on the button pressed.
            if (open_records) open_records();
            break;
    }
}

// ---- Continuing -------------------------------------------------------------

void ChoiceGame::_continue_game() {
    if (continue_level <= 1) {
        _start_new_game();
        return;
    }
    _reset_totals();
    feedback_timer = 0;
    feedback_text.clear();
    start_level(continue_level - 1);
}

void ChoiceGame::read_progress_from_logs(const std::string& fallback_dir) {
    const std::string sessions = session_log_file_name(session_logger.game_key());
    const std::string answers = trial_log_file_name(session_logger.game_key());
    const std::string dir =
        log_folder_in_use(session_logger.log_dir(), fallback_dir, {sessions, answers});
    if (dir.empty()) return;
    note_level_finished(
        highest_level_finished(read_whole(dir, sessions), read_whole(dir, answers)));
}

void ChoiceGame::note_level_finished(int level) {
    continue_level = std::max(continue_level, continue_level_after(level));
}

// ---- Stopping ---------------------------------------------------------------

std::optional<Rect> ChoiceGame::stop_button() const {
    // The page shows its own stop button over the browser's canvas.
    if (web_ || (state != GAME_STATES::PLAYING && state != GAME_STATES::FEEDBACK)) {
        return std::nullopt;
    }
    if (level_study_active()) {
        const Rect board = board_rect.value_or(question_board());
        return stop_button_rect(Rect{board.x, board.y, board.width, SCREEN_HEIGHT - board.y - 110});
    }
    if (!board_rect) return std::nullopt;
    return stop_button_rect(*board_rect);
}

void ChoiceGame::_open_stop_dialog() {
    const bool was_held = held();
    stop_dialog_open = true;
    stop_focus_index = 1;
    if (!was_held) records_.pause_clock();
}

void ChoiceGame::_close_stop_dialog(bool stop) {
    stop_dialog_open = false;
    if (!held()) records_.resume_clock();
    if (!stop) return;
    _finish_session("stopped");
    feedback_timer = 0;
    feedback_text.clear();
    menu_focus_index = 0;
    state = GAME_STATES::MENU;
}

void ChoiceGame::_confirm_stop_dialog(std::optional<Point> at) {
    const StopDialogLayout dialog = stop_dialog_layout();
    if (!at) {
        _close_stop_dialog(stop_focus_index == 0);
    } else if (dialog.yes.contains(*at)) {
        _close_stop_dialog(true);
    } else if (dialog.no.contains(*at)) {
        _close_stop_dialog(false);
    }
}

void ChoiceGame::set_held_by_page(bool held_now) {
    if (held_now == held_by_page) return;
    const bool was_held = held();
    held_by_page = held_now;
    if (!was_held && held()) records_.pause_clock();
    if (was_held && !held()) records_.resume_clock();
}
