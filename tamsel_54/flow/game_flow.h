// The game's flow: which screen is up and everything that moves it on (the
// study screens, the questions and their answers, the toast, the stop
// dialog, the menu's focus, the guide's place, the run's totals). It takes
// intents and frame ticks and knows nothing of SDL, windows or the page, so
// that every route to a screen (keys, presses, the stop dialog, the page's
// actions) goes through the same transition, and the flow can be tested
// without a window.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "answer_feedback.h"
#include "constants.h"
#include "intent.h"
#include "language.h"
#include "levels.h"
#include "player_settings.h"
#include "programme_history.h"
#include "programme_offer.h"
#include "rehearsal_screen.h"
#include "screen_buttons.h"
#include "session_records.h"
#include "settings_screen.h"
#include "toast_kind.h"
#include "trial_log.h"

inline constexpr int FEEDBACK_DURATION = 72;
// A study screen ignores presses for its first half second, so that a double
// click or two quick Spaces cannot pass the promises unseen.
inline constexpr int STUDY_GUARD_FRAMES = FPS / 2;
// How long the hidden question number shows once the player asked for it.
inline constexpr int COUNTER_VIEW_FRAMES = 120;

// How the flow comes back to the menu, and what each route clears besides.
enum class MenuRoute {
    // Escape, a press or a tap on the guide: nothing else.
    GuideClosed,
    // "네, 그만할게요" (or Escape in the stop dialog): the run ends as
    // "stopped", the toast goes, the focus is on the plain start.
    Stopped,
    // From the level-complete or game-complete screen: a run still open
    // between two levels ends as "stopped", the summary goes, the focus is
    // on the plain start.
    CompletionLeft,
    // The page's "menu" or "stop" action: a run in progress ends as
    // "stopped" (the menu comes whether or not its row could be written),
    // and the guide's place, the toast and the summary go.
    PageAction,
};

// Where a new game was asked for, and so what goes with the last one.
enum class StartRoute {
    // The menu's buttons, keys and presses: the totals and a leftover toast.
    Menu,
    // The page's "start" and "continue" actions: besides, the guide's place
    // and the last level's summary.
    PageAction,
};

// What the flow needs measured by whoever draws it: sizes that follow the
// typeface in use.
class FlowMeasures {
  public:
    virtual ~FlowMeasures() = default;
    // The toast's line height; the options end above the toast.
    virtual int toast_text_height() const = 0;
    // The guide's last scroll position and its screenful, in lines.
    virtual int guide_max_scroll() const = 0;
    virtual int guide_page_lines() const = 0;
};

// What the flow is built with; its game's choices and the build's.
struct FlowOptions {
    // The page draws the menu's and the stop's buttons and has its own
    // settings panel (the browser); the flow then offers none of its own.
    bool buttons_on_page = false;
    // The build's own toast length, in frames, before the player's pace.
    int feedback_duration = FEEDBACK_DURATION;
    // The option grid's columns where the layout leaves them to the game.
    int option_columns = 2;
};

class GameFlow {
  public:
    // The flow plays `levels` in words of `language`; `records` keeps what
    // happens, and `measures` may be null (the frame's own sizes).
    GameFlow(FlowOptions options, LevelManager& levels, const LanguageManager& language,
             SessionRecords& records, const FlowMeasures* measures);

    // ---- Input and time ----
    // What an intent does in the current state; false once the program is
    // to end. Window intents (full screen, resizes) are not the flow's and
    // do nothing here.
    bool handle(const Intent& intent);
    // A new frame's input begins: the presses of the last one are forgotten.
    void begin_input_frame() { presses_spent_ = false; }
    // One frame's time: the study guard and the toast count down.
    void tick();
    // Whether a period counted in frames is running (the feedback, the study
    // screen's guard): then every frame must come, even when none changes
    // the picture. A toast waiting for a press counts nothing.
    bool counting_frames() const {
        return (feedback_timer > 0 && !feedback_waiting()) || study_guard_frames > 0 ||
               (rehearsal && rehearsal->counting()) || counter_shown_frames > 0;
    }

    // ---- Transitions ----
    void start_level(int level_index);
    bool level_study_active() const;
    // The study screens or the rehearsal are up: no question yet.
    bool before_questions() const { return level_study_active() || rehearsal.has_value(); }
    void advance_study();
    void prepare_trial();
    // The toast after an answer: its text, colour, kind and length together.
    void set_feedback(ToastKind kind, std::string text);
    void handle_choice(int option_index, InputDevice device = InputDevice::Key);
    void advance_after_feedback();
    // A new game from level 1, or from `continue_level` (written exactly as
    // one begun there); the route says what of the last game goes first.
    void start_new_game(StartRoute route = StartRoute::Menu);
    void continue_game(StartRoute route = StartRoute::Menu);
    // What goes of the last game before a new one: the totals, a leftover
    // toast and what else `route` says.
    void clear_for_new_game(StartRoute route);
    // `total_score` and `total_trials` to 0, with the records behind them.
    void reset_totals();
    void go_next_level();
    // The one way back to the menu, for every route; the route says what
    // else it clears (see MenuRoute).
    void go_to_menu(MenuRoute route);
    void pointer_pressed(Point at, InputDevice device = InputDevice::Mouse);
    // "Go on" in every state, for keys and presses alike; `at` is where a
    // press landed (a key has no place: it chooses the focused option).
    void confirm(std::optional<Point> at, InputDevice device = InputDevice::Key);
    void press_menu(MenuAction action);

    // Computes `board_rect`, `prompt_rect` and `option_rects`.
    void layout(int option_count);

    // ---- The session ----
    void ensure_session_started();
    void finish_session(const std::string& status);
    // The records' part of every ending: the open session ends "stopped" and
    // every row held is written; gives the lines to print for rows that
    // could not be.
    std::string end_run(std::optional<std::chrono::steady_clock::time_point> lock_deadline);

    // ---- The toast ----
    // Whether the toast has been shown for the build's own period, after
    // which a press moves on at once.
    bool feedback_read() const;
    // The toast has had its length and stays: until a press (the player's
    // pace says so), or while the page is still speaking it.
    bool feedback_waiting() const;
    int feedback_duration() const { return options_.feedback_duration; }
    // The study screen's guard at the player's pace.
    int study_guard_length() const;

    // ---- The guide ----
    // Opened at its top.
    void open_guide();
    void scroll_guide(long long wheel_y);
    // Arrows a line, PageUp/PageDown a screenful, Home/End the ends.
    void scroll_guide_key(NavKey key);

    // ---- The menu, continuing ----
    // The menu's buttons (none when the page has its own), in focus order.
    std::vector<MenuButton> current_menu_buttons() const;
    // Level `level` (1-based) has been finished, here or in an earlier game
    // (what logs without answer rows show; the answers, once there, say
    // where the plain game last stopped).
    void note_level_finished(int level);
    // What the records show, read before the menu: the history the
    // programme and the menu's continuing follow.
    void set_history(ProgrammeHistory read);

    // ---- The training plan ----
    // What the menu offers of the plan today.
    ProgrammeOffer programme_offer() const;
    // Today's session of the plan; a plan that is not running (or is done)
    // is begun first, today, with the caregiver's settings. Nothing happens
    // when no session is due.
    void start_today(StartRoute route = StartRoute::Menu);
    // The plan begins today (kept with the settings).
    void begin_plan();
    // The session of the plan ended with its level: the level-complete
    // screen leads to the menu.
    bool programme_session_over() const { return programme && programme_over_; }
    // Today's date on the game's clock.
    PlanDate today() const;

    // ---- Stopping ----
    // The stop button's place on the screen shown, or none where there is
    // no stop button (only on the desktop's study and question screens).
    std::optional<Rect> stop_button() const;
    void open_stop_dialog();
    // Closes the dialog; `stop` ends the run as "stopped" and shows the menu.
    void close_stop_dialog(bool stop);
    // A press in the dialog (on an answer, or anywhere: nothing), or a key
    // (`at` none: the focused answer).
    void confirm_stop_dialog(std::optional<Point> at);
    // Whether the game stands still: the feedback timer, the study guard and
    // the answer clock wait while a stop dialog (the game's or the page's)
    // is open.
    bool held() const { return stop_dialog_open || held_by_page; }
    void set_held_by_page(bool held);
    // The level-complete and game-complete screens' way back to the menu:
    // its button (none when the page has its own).
    std::optional<Rect> completion_menu_button() const;

    // ---- Settings ----
    // The settings screen over the menu (none when the page has its own);
    // the state stays the menu's.
    void open_settings();
    void close_settings();

    // The game-complete screen's lines: what this run played, its score and
    // its promises.
    Lines game_complete_lines() const;
    // The errand promised for the current question; empty when none is.
    std::string current_errand() const;

    // ---- The hidden question number (the plan's stages) ----
    // The level in progress hides the question number from the top bar.
    bool counter_hidden() const;
    // The player looks at it ("몇 번째?"): it shows for COUNTER_VIEW_FRAMES,
    // and the look counts for the question on screen. Only while a question
    // waits for its answer.
    void check_counter();
    // Whether the top bar shows the number now (always where it is not
    // hidden).
    bool counter_shown() const { return !counter_hidden() || counter_shown_frames > 0; }
    // Whether "몇 번째?" is offered: a question of a stage is up (or its
    // toast, so that the button does not come and go).
    bool counter_offered() const;
    // The "몇 번째?" button's place (none when the page has its own, or
    // while it is not offered).
    std::optional<Rect> counter_button() const;

    // ---- The screen's state ----
    std::string state{GAME_STATES::MENU};
    std::vector<StudyScreen> study_screens;
    int study_index = 0;
    std::optional<Rect> board_rect;
    std::optional<Rect> prompt_rect;
    std::vector<Rect> option_rects;
    int keyboard_focus_index = 0;
    int feedback_timer = 0;
    // The whole length of the current toast, in frames.
    int feedback_length = 0;
    std::string feedback_text;
    Color feedback_color = COLORS::SUCCESS;
    ToastKind feedback_kind = ToastKind::Right;
    std::vector<std::string> summary_lines;
    // Promises of the level in progress that were kept.
    int promises_kept = 0;
    // The run's first level (0-based) and the promises of its finished
    // levels, made and kept: what the game-complete screen tells.
    int run_first_level = 0;
    int run_promises = 0;
    int run_promises_kept = 0;
    int license_scroll_offset = 0;
    // The level the menu offers to continue from; 1 offers nothing.
    int continue_level = 1;
    int menu_focus_index = 0;
    // A short line the menu shows under its buttons (what became of the
    // report the records button asked for); empty for none.
    std::string menu_notice;
    bool stop_dialog_open = false;
    // 0 the answer that stops, 1 the one that goes on (the first focused).
    int stop_focus_index = 1;
    // The page's own stop dialog is open.
    bool held_by_page = false;
    // Frames left in which the study screen ignores presses.
    int study_guard_frames = 0;
    // Frames left in which the hidden question number shows, and the looks
    // at it while the current question is up.
    int counter_shown_frames = 0;
    int counter_checks = 0;
    // The name of the topic a promise of the level is tied to; empty when
    // every promise is tied to its question's number.
    std::string cue_topic;
    // The running totals and the session's flag, as the records keep them.
    int total_score = 0;
    int total_trials = 0;
    bool session_active = false;
    // The player's settings, as read at start (the desktop's file, the
    // page's store) and changed on the settings screen.
    PlayerSettings player_settings;
    // Open over the menu while the player sets things.
    std::optional<SettingsScreen> settings_screen;
    // The rehearsal of the level's promises, between the study screen and
    // the first question (sessions of the plan only).
    std::optional<RehearsalScreen> rehearsal;
    // What the records show of earlier levels and plans, and what this run
    // adds to it.
    ProgrammeHistory history;
    // A session of the training plan in progress; none in the plain game.
    std::optional<ProgrammeSession> programme;
    // Set from the page: it reads the screen aloud, and is still speaking
    // the toast's message.
    bool reading_aloud = false;
    bool message_speaking = false;

    // ---- What the flow asks of the program around it ----
    // Writes and opens the progress report; without it the menu has no
    // records button (the browser's page has its own).
    std::function<void()> open_records;
    // Asks the page to open its own stop dialog, true when it did. Escape in
    // play then asks there.
    std::function<bool()> ask_page_to_stop;
    // Keeps the settings with the player's records; gives why it could not,
    // or nothing. Unset: the settings last until the game ends.
    std::function<std::string(const PlayerSettings&)> save_settings;
    // Whether the faces in use draw every character of a text (an errand
    // the player's own errands would add); unset, every text is drawn.
    std::function<bool(std::string_view)> can_draw;
    // A text field has the focus: the keyboard writes text (the desktop
    // turns its input method on) instead of pressing controls.
    bool text_entry_active() const;
    // Changes when the field's input method should start afresh.
    int text_field_resets() const;

  private:
    // Keys and presses while the settings screen is open; false for those
    // it leaves to the game (quitting, full screen, the window's events).
    bool settings_intent(const Intent& intent);
    bool stop_dialog_intent(const Intent& intent);
    // A new game at `level_index`, after clearing what `route` says.
    void start_game(StartRoute route, int level_index);
    // The history takes the answer just given; the menu's offer follows.
    void note_answer_in_history(bool finishes_level);
    void refresh_continue_level();
    // The level-complete screen's lines after a level of the plan's session.
    void finish_programme_level();
    // Keeps the settings; says on the screen and the console when it could not.
    void keep_settings();
    // The level's rehearsal begins once its study screens are passed (in a
    // session of the plan with promises), and hands over to the first
    // question when done.
    void start_rehearsal();
    void rehearsal_result(RehearsalScreen::Result result);

    // Space or Return: the same road as a press, on the focused option.
    void confirm_key();
    // The flow has put a question on screen (it is in the next frame drawn):
    // its response time starts.
    void note_question_shown();
    // The one place where the totals and the session flag follow the records.
    void sync_records();
    // The answer's row for the per-answer log, as far as the flow knows it.
    TrialAnswer trial_answer(const Trial& trial, int option_index, bool right,
                             InputDevice device) const;

    FlowOptions options_;
    LevelManager& levels_;
    const LanguageManager& language_;
    SessionRecords& records_;
    const FlowMeasures* measures_;
    // Set when a press has moved on past a toast; the frame's later presses
    // are dropped, so that one double click cannot also answer the question
    // it brought up.
    bool presses_spent_ = false;
    // The highest level finished, as logs without answer rows show it.
    int highest_finished_ = 0;
    bool programme_over_ = false;
};
