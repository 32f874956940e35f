// The buttons beside the game's own flow: the desktop menu's, continuing
// from the level after the highest one finished, and the stop button with
// its dialog.
#include <algorithm>
#include <cstdio>
#include <exception>

#include "choice_engine.h"
#include "records_progress.h"

// ---- Menu -------------------------------------------------------------------

std::vector<MenuButton> ChoiceGame::current_menu_buttons() const {
    // An empty list in the browser, where the canvas offers no menu buttons of its own.
    if (web_) return {};
    return menu_buttons(continue_level, static_cast<bool>(open_records));
}

// Start, Continue and Guide put the focus back on the first button before they leave the menu, so
// a later return begins there. Settings and Records leave the focus alone.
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
        case MenuAction::Settings:
            _open_settings();
            break;
        case MenuAction::Records:
            // The menu stays, with the focus on the button pressed.
            if (open_records) open_records();
            break;
    }
}

// ---- Settings ---------------------------------------------------------------

void ChoiceGame::_open_settings() {
    // The state stays MENU while the settings are open; a value in settings_screen is what marks
    // them as showing. The screen edits its own copy, which _settings_intent takes back after a
    // change.
    if (web_ || state != GAME_STATES::MENU) return;
    settings_screen.emplace(player_settings);
}

void ChoiceGame::_close_settings() {
    // The menu comes back with the focus on the button that opened it.
    settings_screen.reset();
}

// Call only while settings_screen holds a value, since it is dereferenced unchecked. True means
// the intent is used up here; false leaves it to the caller.
bool ChoiceGame::_settings_intent(const Intent& intent) {
    SettingsScreen& open = *settings_screen;
    SettingsScreen::Result result = SettingsScreen::Result::Stay;
    switch (intent.kind) {
        case Intent::Confirm:
            // A spent press is swallowed rather than passed on, so it cannot reach the menu
            // underneath.
            if (presses_spent_) return true;
            // A confirm with a position is a pointer press; one without acts on the focused
            // control.
            result = intent.at ? open.press(*intent.at) : open.confirm();
            break;
        case Intent::MoveFocus:
            open.move_focus(intent.key);
            return true;
        case Intent::Back:
            result = SettingsScreen::Result::Close;
            break;
        // Swallowed so that the guide cannot open, nor anything scroll, behind the settings.
        case Intent::OpenGuide:
        case Intent::Scroll:
        case Intent::ScrollKey:
            return true;
        default:
            return false;
    }
    if (result == SettingsScreen::Result::Changed) {
        player_settings = open.settings();
        // A refusal is said on the screen; the setting holds for this game
        // all the same.
        const std::string why = save_settings ? save_settings(player_settings) : std::string();
        // With no save_settings callback the reason is empty, exactly as after a successful save.
        if (!why.empty()) {
            std::fprintf(stderr, "tamsel_54: the settings were not saved: %s\n", why.c_str());
        }
        open.set_notice(why.empty() ? std::string() : std::string(SETTINGS_TEXTS::NOT_SAVED));
    } else if (result == SettingsScreen::Result::Close) {
        // This destroys the screen that `open` refers to, so nothing after it may use `open`.
        _close_settings();
    }
    return true;
}

// ---- Continuing -------------------------------------------------------------

void ChoiceGame::_continue_game() {
    // At 1 or below there is no finished level to go on from, so this is an ordinary new game.
    if (continue_level <= 1) {
        _start_new_game();
        return;
    }
    _reset_totals();
    feedback_timer = 0;
    feedback_text.clear();
    // continue_level counts from 1 and start_level takes an index from 0: continuing at level 4
    // starts index 3.
    start_level(continue_level - 1);
}

void ChoiceGame::read_progress_from_logs(const std::string& fallback_dir) {
#ifndef __EMSCRIPTEN__
    // Both folders: after a move the earlier games stay where they were.
    const ProgressFromLogs progress = read_progress_from_folders(
        {session_logger.log_dir(), fallback_dir}, session_logger.game_key());
    for (const std::string& problem : progress.unreadable) {
        std::fprintf(stderr, "tamsel_54: %s; the menu cannot offer to continue from it\n",
                     problem.c_str());
    }
    // Kept for records_notice, which shows its notice for as long as this list is not empty.
    unreadable_logs = progress.unreadable;
    note_level_finished(progress.highest);
#else
    (void)fallback_dir;
#endif
}

std::string ChoiceGame::records_notice() const {
    if (web_) return {};
    // Rows still waiting to be written come first: they concern the current records, so they hide
    // the notice about old logs.
    if (!session_logger.pending_rows().empty() || !trial_log.pending_rows().empty()) {
        return std::string(RECORD_NOTICES::NOT_KEPT);
    }
    if (!unreadable_logs.empty()) return std::string(RECORD_NOTICES::NOT_READ);
    return {};
}

void ChoiceGame::note_level_finished(int level) {
    // The maximum keeps the offer from going backwards: if it stands at 5 and a replayed level
    // would give 3, it stays 5.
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
        // The height cancels board.y, so the area's bottom edge is always 110 above the screen's
        // bottom: a board at 130 gives SCREEN_HEIGHT - 240, and 130 plus that is SCREEN_HEIGHT -
        // 110.
        return stop_button_rect(Rect{board.x, board.y, board.width, SCREEN_HEIGHT - board.y - 110});
    }
    if (!board_rect) return std::nullopt;
    return stop_button_rect(*board_rect);
}

void ChoiceGame::_open_stop_dialog() {
    // Read before the flag changes, so the clock is paused only if nothing was holding the game
    // already.
    const bool was_held = held();
    stop_dialog_open = true;
    // Index 1 is "no": confirming at once by key carries on with the game, since only index 0
    // stops it.
    stop_focus_index = 1;
    if (!was_held) records_.pause_clock();
}

void ChoiceGame::_close_stop_dialog(bool stop) {
    stop_dialog_open = false;
    // If the page still holds the game, the clock stays paused after the dialog closes.
    if (!held()) records_.resume_clock();
    if (stop) go_to_menu(MenuRoute::Stopped);
}

// A press that hits neither button leaves the dialog open.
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
    // A repeated report changes nothing, so pauses and resumes stay paired. With the stop dialog
    // open, a page hold that comes and goes leaves the clock paused throughout.
    if (held_now == held_by_page) return;
    const bool was_held = held();
    held_by_page = held_now;
    if (!was_held && held()) records_.pause_clock();
    if (was_held && !held()) records_.resume_clock();
}

// ---- Leaving a completion screen ---------------------------------------------

std::optional<Rect> ChoiceGame::completion_menu_button() const {
    // The page's dialogs have their own "메인으로".
    if (web_ || (state != GAME_STATES::LEVEL_COMPLETE && state != GAME_STATES::GAME_COMPLETE)) {
        return std::nullopt;
    }
    return completion_menu_button_rect();
}

void ChoiceGame::_leave_to_menu() {
    go_to_menu(MenuRoute::CompletionLeft);
}

void ChoiceGame::go_to_menu(MenuRoute route) {
    switch (route) {
        // Closing the guide ends no session and clears nothing; only the state changes.
        case MenuRoute::GuideClosed:
            break;
        case MenuRoute::Stopped:
            _finish_session("stopped");
            feedback_timer = 0;
            feedback_text.clear();
            menu_focus_index = 0;
            break;
        case MenuRoute::CompletionLeft:
            // Between two levels the run is still open: leaving it here stops it.
            _finish_session("stopped");
            summary_lines.clear();
            menu_focus_index = 0;
            break;
        case MenuRoute::PageAction:
            // No "stopped" ending is asked for from the menu or the final completion screen.
            if (state != GAME_STATES::MENU && state != GAME_STATES::GAME_COMPLETE) {
                // The menu is shown whether or not the row could be written.
                try {
                    _finish_session("stopped");
                } catch (const std::exception&) {
                }
            }
            license_scroll_offset = 0;
            feedback_text.clear();
            feedback_timer = 0;
            summary_lines.clear();
            break;
    }
    // Set last, because the PageAction route above still tests the state being left.
    state = GAME_STATES::MENU;
}
