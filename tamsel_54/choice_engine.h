// The four-choice engine shared by the family of games: window, frame loop,
// game flow, option layout and the play screen's painting.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "../shared_session_logger.h"
#include "answer_feedback.h"
#include "constants.h"
#include "desktop_window.h"
#include "event_translation.h"
#include "frame_commands.h"
#include "language.h"
#include "levels.h"
#include "platform_utils.h"
#include "screen_buttons.h"
#include "screen_layout.h"
#include "session_records.h"
#include "session_rescue.h"
#include "settings_screen.h"
#include "toast_kind.h"
#include "trial_log.h"
#include "ui.h"
#include "web_dom_overlay.h"

inline constexpr int FEEDBACK_DURATION = 72;
// A study screen ignores presses for its first half second, so that a double
// click or two quick Spaces cannot pass the promises unseen.
inline constexpr int STUDY_GUARD_FRAMES = FPS / 2;
// Events handled in one frame at most; the rest wait for the next, so that a
// flood of input cannot keep the game from drawing.
inline constexpr int MAX_EVENTS_PER_FRAME = 256;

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

// The three settings a game of the family chooses for itself.
struct GameSettings {
    std::string_view caption;
    std::string_view session_name;
    int option_columns;
};

// How a game is built; the defaults are those of the running build. Tests
// choose the browser behaviour, a seeded generator or a log directory.
struct GameOptions {
    bool web = IS_WEB_PLATFORM;
    std::optional<std::mt19937_64> rng;
    std::optional<std::string> log_dir;
    // The page's canvas metrics; null outside the browser. Defaults to the
    // platform's own when `web` is the build's browser flag.
    const CanvasMetricsSource* canvas_metrics = platform_canvas_metrics();
    // Where the loop publishes its session for the endings it cannot run
    // itself (see session_rescue.h); null in tests and in the browser.
    SessionRescue* rescue = nullptr;
    // The desktop window's first size (default: the logical size) and
    // whether it starts in desktop full screen.
    std::optional<ScreenSize> window_size;
    bool fullscreen = false;
    // The clocks of both logs and of response times; tests give their own.
    std::optional<SessionClock> clock = std::nullopt;
    // The player's own data folder, where the logs go when the game's folder
    // refuses them; the menu's offer reads both. Empty: none.
    std::string log_fallback_dir;
};

// Waits so that the loop runs at no more than `fps` frames per second.
class FrameClock {
  public:
    void tick(int fps);

  private:
    Uint64 next_frame_ = 0;
};

// The question board: centred, 130 from the top, 280 high, at most 1120 wide
// and at least 40 in from each side. The study board and the options are
// laid out from it.
Rect question_board();

class ChoiceGame {
  public:
    static constexpr std::string_view CAPTION = "인지 훈련";
    static constexpr std::string_view SESSION_NAME = "choice_game";
    static constexpr int OPTION_COLUMNS = 2;

    explicit ChoiceGame(GameOptions options = {},
                        GameSettings settings = {CAPTION, SESSION_NAME, OPTION_COLUMNS});
    virtual ~ChoiceGame();
    ChoiceGame(const ChoiceGame&) = delete;
    ChoiceGame& operator=(const ChoiceGame&) = delete;

    // ---- Frame loop ----
    void run();
    // One frame without the limiter: events, update, draw. Gives what
    // handle_events gave.
    bool step_frame();
    bool handle_events();
    // Whether a period counted in frames is running (the feedback, the study
    // screen's guard): then every frame must come, even when none changes
    // the picture.
    // A toast waiting for a press counts nothing.
    bool counting_frames() const {
        return (feedback_timer > 0 && !feedback_waiting()) || study_guard_frames > 0;
    }
    // Replaceable per object; the browser overlay decorates both.
    std::function<void()> update;
    std::function<void()> draw;
    void default_update();
    void default_draw();
    // Closes fonts, the window and SDL; runs once.
    void shutdown();

    // ---- Game flow ----
    void start_level(int level_index);
    bool level_study_active() const;
    void _advance_study();
    void _prepare_trial();
    // The toast after an answer: its text, colour, kind and length together.
    void _set_feedback(ToastKind kind, std::string text);
    // Whether the toast has been shown for the build's own period, after
    // which a press moves on at once.
    bool feedback_read() const;
    // The toast has had its length and stays: until a press (the player's
    // pace says so), or while the page is still speaking it.
    bool feedback_waiting() const;
    void _handle_choice(int option_index, InputDevice device = InputDevice::Key);
    // The answer's row for the per-answer log, as far as the flow knows it.
    TrialAnswer _trial_answer(const Trial& trial, int option_index, bool right,
                              InputDevice device) const;
    void _advance_after_feedback();
    void _start_new_game();
    // `total_score` and `total_trials` to 0, with the records behind them.
    void _reset_totals();
    void _go_next_level();
    void _pointer_pressed(Point pointer_pos, InputDevice device = InputDevice::Mouse);
    // What each intent does (event_translation.h gives an event's meaning).
    bool _handle_intent(const Intent& intent);
    void _confirm(std::optional<Point> at, InputDevice device = InputDevice::Key);
    void _confirm_key();
    void _layout(int option_count);
    // The guide screen, opened at its top, and its wheel.
    void _open_guide();
    void _scroll_guide(long long wheel_y);
    // Arrows a line, PageUp/PageDown a screenful, Home/End the ends.
    void _scroll_guide_key(SDL_Keycode key);

    // ---- Menu buttons, continuing, the stop dialog ----
    // The desktop menu's buttons (none in the browser, whose page has its
    // own), in focus order.
    std::vector<MenuButton> current_menu_buttons() const;
    void _press_menu(MenuAction action);
    // A game begun at `continue_level`, written exactly as one begun there.
    void _continue_game();
    // The highest level finished so far, from the logs in the game's folder
    // and in `fallback_dir`, where they go when the first refuses them. A log
    // that cannot be read is said on standard error and on the menu.
    void read_progress_from_logs(const std::string& fallback_dir = "");
    // What the menu and the level-complete screen say when the records are
    // not being kept (a write refused) or an old log could not be read;
    // empty while all is well. The desktop's only: the page says it itself.
    std::string records_notice() const;
    // Level `level` (1-based) has been finished, here or in an earlier game.
    void note_level_finished(int level);
    // The stop button's place on the screen shown, or none where there is
    // no stop button (only on the desktop's study and question screens).
    std::optional<Rect> stop_button() const;
    void _open_stop_dialog();
    // Closes the dialog; `stop` ends the run as "stopped" and shows the menu.
    void _close_stop_dialog(bool stop);
    // A press in the dialog (on an answer, or anywhere: nothing), or a key
    // (`at` none: the focused answer).
    void _confirm_stop_dialog(std::optional<Point> at);
    // Whether the game stands still: the feedback timer, the study guard and
    // the answer clock wait while a stop dialog (the game's or the page's)
    // is open.
    bool held() const { return stop_dialog_open || held_by_page; }
    void set_held_by_page(bool held);
    // Set by the browser's overlay: asks the page to open its own stop
    // dialog, true when it did. Escape in play then asks there.
    std::function<bool()> ask_page_to_stop;
    // The level-complete and game-complete screens' way back to the menu:
    // its button (the desktop's only) and what it does, as Escape does.
    std::optional<Rect> completion_menu_button() const;
    void _leave_to_menu();
    // The one way back to the menu, for every route; the route says what
    // else it clears (see MenuRoute).
    void go_to_menu(MenuRoute route);

    // ---- Settings ----
    // The settings screen over the menu (the desktop's: the page has its
    // own); closing it saves what changed.
    void _open_settings();
    void _close_settings();
    // Keys and presses while the settings screen is open; false for those
    // it leaves to the game (quitting, full screen, the window's events).
    bool _settings_intent(const Intent& intent);
    // The study screen's guard at the player's pace.
    int study_guard_length() const;

    // ---- Session log ----
    void _ensure_session_started();
    void _finish_session(const std::string& status);

    // ---- Play screen ----
    // The frame the current state shows, as a list of draw commands.
    void _describe_frame(FrameCommands& out) const;
    void _draw_gameplay(FrameCommands& out) const;
    // The game-complete screen's lines: what this run played, its score and
    // its promises.
    Lines game_complete_lines() const;
    void _draw_study_screen(FrameCommands& out) const;
    void _draw_menu_buttons(FrameCommands& out) const;
    void _draw_stop_button(FrameCommands& out) const;
    void _draw_stop_dialog(FrameCommands& out) const;
    // Paints a frame's commands as given (the browser gives it the frame
    // without its texts, which the page sets; see frame_payload.h).
    void _paint(const FrameCommands& commands);
    // The commands of the frame on display.
    const FrameCommands& shown_commands() const { return shown_commands_; }
    void _draw_center_text(const Rect& rect, const std::string& text, TTF_Font* font, int font_size,
                           int weight = 800);
    void _reset_web_content_blocks();
    void _add_web_content_block(const Rect& rect, const std::string& text, int font_size,
                                int font_weight, Color color, int padding_x, int padding_y,
                                double line_height);
    std::vector<ContentBlock> _build_web_content_blocks() const;
    // Shows the painted frame.
    void _present();
    // After an expose or a resize: the next frame is painted and presented
    // whatever it holds, on the window's current surface.
    void _window_changed(bool resized);
    // Takes the window's current surface, or none when it cannot be made;
    // drawing waits until there is one.
    void _take_window_surface();
    // The window's display changed size, or the window went to another one.
    void _display_changed();
    // A press's position on the logical frame; none in the window's margins.
    std::optional<Point> _pointer_position(const SDL_Event& event) const;
    // What event translation needs of the window: how presses map onto the
    // frame, and whether the full-screen keys are the window's.
    EventContext _event_context() const;
    // F11 and Alt+Return: desktop full screen and back.
    void _toggle_fullscreen();
    // Browser: the canvas takes the page's orientation (upright when the
    // viewport is taller than wide), read from the page's metrics.
    void _follow_page_orientation();
    // Lays the game out again for `layout`: the canvas, the fonts and the
    // current screen's rectangles; the state and the run go on as they were.
    void _apply_screen_layout(const ScreenLayout& layout);
    // The window's own surface: the frame itself at the logical size, else
    // the surface the frame is scaled onto.
    SDL_Surface* window_surface() const { return window_->window_surface(); }
    const Rect& present_target() const { return window_->present_target(); }
    // Whether the frame about to be drawn equals the one on display (nothing
    // to paint or present); when not, it becomes the one on display.
    bool _frame_kept();
    // The study screen's line font, kept per size.
    TTF_Font* study_line_font(int size);

    bool is_web() const { return web_; }
    int feedback_duration() const {
        return web_ ? std::min(FEEDBACK_DURATION, FPS) : FEEDBACK_DURATION;
    }
    const GameSettings& settings() const { return settings_; }
    SDL_Window* window() const { return window_ ? window_->sdl_window() : nullptr; }

    // ---- Fields ----
    SDL_Surface* screen = nullptr;
    FrameClock clock;
    LanguageManager language_manager;
    LevelManager level_manager;
    std::unique_ptr<UIRenderer> ui_renderer;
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
    // The logs found but not read at start, each with its cause.
    std::vector<std::string> unreadable_logs;
    int menu_focus_index = 0;
    // Writes and opens the progress report; without it the menu has no
    // records button (the browser's page has its own).
    std::function<void()> open_records;
    // A short line the menu shows under its buttons (what became of the
    // report the records button asked for); empty for none.
    std::string menu_notice;
    bool stop_dialog_open = false;
    // The player's settings, as read at start (the desktop's file, the
    // page's store) and changed on the settings screen.
    PlayerSettings player_settings;
    // Open over the menu while the player sets things; the state stays the
    // menu's.
    std::optional<SettingsScreen> settings_screen;
    // Keeps the settings with the player's records; gives why it could not,
    // or nothing. Unset: the settings last until the game ends.
    std::function<std::string(const PlayerSettings&)> save_settings;
    // Set by the browser's overlay: the page reads the screen aloud, and is
    // still speaking the toast's message.
    bool reading_aloud = false;
    bool message_speaking = false;
    // 0 the answer that stops, 1 the one that goes on (the first focused).
    int stop_focus_index = 1;
    // The page's own stop dialog is open.
    bool held_by_page = false;
    // Frames left in which the study screen ignores presses.
    int study_guard_frames = 0;
    int total_score = 0;
    int total_trials = 0;
    std::vector<ContentBlock> _web_content_blocks;
    SessionLogger session_logger;
    bool session_active = false;
    // One row per answered question, in the session log's folder.
    CsvLogFile trial_log;
    // The browser overlay's record of what the page shows; set when the
    // overlay is installed.
    std::unique_ptr<OverlayCapture> _kelto_overlay_capture;
    // Frames painted and handed to the window system so far; a desktop frame
    // equal to the one on display is neither.
    long long presented_frames = 0;

  private:
    // The flow has put a question on screen (it is in the next frame drawn):
    // its response time starts.
    void _note_question_shown();
    // The one place where the totals and the session flag follow the records.
    void _sync_records();
    // The errand promised for the current question; empty when none is.
    std::string _current_errand() const;

    // Set when a press has moved on past a toast; the frame's later presses
    // are dropped, so that one double click cannot also answer the question
    // it brought up.
    bool presses_spent_ = false;

    bool web_;
    GameSettings settings_;
    const CanvasMetricsSource* canvas_metrics_;
    // The counts, the answer rows and the rescue hand-off behind
    // `total_score`, `total_trials`, `session_active` and both logs.
    SessionRecords records_;
    // The window, its surface and the frame's scaling; `screen` is its canvas.
    std::unique_ptr<DesktopWindow> window_;
    bool shut_down_ = false;
    bool force_repaint_ = true;
    // The face a text command is set in.
    TTF_Font* _font_for(const TextStyle& style);
    // The commands of the frame on display, and of the frame being drawn
    // (kept to reuse its storage).
    FrameCommands shown_commands_;
    FrameCommands frame_commands_;
    // Set by _frame_kept: the frame on display has just been described.
    bool frame_described_ = false;
    int study_font_size_ = 0;
    FontPtr study_font_;
};
