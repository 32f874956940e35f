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

#include "answer_feedback.h"
#include "constants.h"
#include "desktop_window.h"
#include "event_translation.h"
#include "frame_commands.h"
#include "game_flow.h"
#include "language.h"
#include "levels.h"
#include "platform_utils.h"
#include "screen_buttons.h"
#include "screen_layout.h"
#include "session_records.h"
#include "session_rescue.h"
#include "settings_screen.h"
#include "shared_session_logger.h"
#include "toast_kind.h"
#include "trial_log.h"
#include "ui.h"
#include "web_dom_overlay.h"

// Events handled in one frame at most; the rest wait for the next, so that a
// flood of input cannot keep the game from drawing.
inline constexpr int MAX_EVENTS_PER_FRAME = 256;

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
    // Where both logs' rows go (log_sink.h); null: their files.
    std::shared_ptr<LogSink> log_sink;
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

// The sizes the flow needs that follow the screen renderer's typeface.
class RendererMeasures final : public FlowMeasures {
  public:
    explicit RendererMeasures(const std::unique_ptr<UIRenderer>& renderer) : renderer_(renderer) {}
    int toast_text_height() const override;
    int guide_max_scroll() const override;
    int guide_page_lines() const override;

  private:
    const std::unique_ptr<UIRenderer>& renderer_;
};

// The family's engine: the window, the frame loop and the painting around a
// game flow (`flow`, game_flow.h), which holds the state and every
// transition. The fields and operations the flow's readers know by name are
// kept here as thin members over it.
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
    // Replaceable per object; the browser overlay decorates both.
    std::function<void()> update;
    std::function<void()> draw;
    void default_update() { flow.tick(); }
    void default_draw();
    // Closes fonts, the window and SDL; runs once.
    void shutdown();

    // ---- Game flow, over `flow` ----
    void start_level(int level_index) { flow.start_level(level_index); }
    bool level_study_active() const { return flow.level_study_active(); }
    void _advance_study() { flow.advance_study(); }
    void _prepare_trial() { flow.prepare_trial(); }
    void _set_feedback(ToastKind kind, std::string text) {
        flow.set_feedback(kind, std::move(text));
    }
    void _handle_choice(int option_index, InputDevice device = InputDevice::Key) {
        flow.handle_choice(option_index, device);
    }
    void _advance_after_feedback() { flow.advance_after_feedback(); }
    void _start_new_game() { flow.start_new_game(); }
    void _go_next_level() { flow.go_next_level(); }
    void _pointer_pressed(Point pointer_pos, InputDevice device = InputDevice::Mouse) {
        flow.pointer_pressed(pointer_pos, device);
    }
    void _layout(int option_count) { flow.layout(option_count); }
    void _ensure_session_started() { flow.ensure_session_started(); }
    void _finish_session(const std::string& status) { flow.finish_session(status); }

    // ---- Records ----
    // The highest level finished so far, from the logs in the game's folder
    // and in `fallback_dir`, where they go when the first refuses them. A log
    // that cannot be read is said on standard error and on the menu.
    void read_progress_from_logs(const std::string& fallback_dir = "");
    // What the menu and the level-complete screen say when the records are
    // not being kept (a write refused) or an old log could not be read;
    // empty while all is well. The desktop's only: the page says it itself.
    std::string records_notice() const;
    // The records' part of every ending: the open session ends "stopped" and
    // every row held is written (SessionRecords::end_run); gives the lines
    // to print for rows that could not be.
    std::string end_run(std::optional<std::chrono::steady_clock::time_point> lock_deadline) {
        return flow.end_run(lock_deadline);
    }

    // ---- Play screen ----
    // The frame the current state shows, as a list of draw commands.
    void _describe_frame(FrameCommands& out) const;
    void _draw_gameplay(FrameCommands& out) const;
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
    // SDL's text input (and with it the input method) is on exactly while
    // a text field of the flow has the focus, so that elsewhere letters
    // and Space stay keys.
    void _sync_text_input();
    // Whether the faces in use have every character of `text`.
    bool _faces_draw(std::string_view text) const;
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
    const GameSettings& settings() const { return settings_; }
    SDL_Window* window() const { return window_ ? window_->sdl_window() : nullptr; }

    // ---- Fields ----
    SDL_Surface* screen = nullptr;
    FrameClock clock;
    LanguageManager language_manager;
    LevelManager level_manager;
    std::unique_ptr<UIRenderer> ui_renderer;
    SessionLogger session_logger;
    // One row per answered question, in the session log's folder.
    CsvLogFile trial_log;
    // One row per rehearsal choice in a session of the plan, beside them.
    CsvLogFile rehearsal_log;

  private:
    bool web_;
    GameSettings settings_;
    const CanvasMetricsSource* canvas_metrics_;
    // The counts, the answer rows and the rescue hand-off behind
    // `total_score`, `total_trials`, `session_active` and both logs.
    SessionRecords records_;
    RendererMeasures measures_{ui_renderer};

  public:
    // The state and its transitions.
    GameFlow flow;
    // The flow's fields under the names the painting and the overlay read.
    std::string& state = flow.state;
    std::vector<StudyScreen>& study_screens = flow.study_screens;
    int& study_index = flow.study_index;
    std::optional<Rect>& board_rect = flow.board_rect;
    std::optional<Rect>& prompt_rect = flow.prompt_rect;
    std::vector<Rect>& option_rects = flow.option_rects;
    int& keyboard_focus_index = flow.keyboard_focus_index;
    int& feedback_timer = flow.feedback_timer;
    std::string& feedback_text = flow.feedback_text;
    Color& feedback_color = flow.feedback_color;
    std::vector<std::string>& summary_lines = flow.summary_lines;
    int& license_scroll_offset = flow.license_scroll_offset;
    int& total_score = flow.total_score;
    int& total_trials = flow.total_trials;
    bool& session_active = flow.session_active;
    // The logs found but not read at start, each with its cause.
    std::vector<std::string> unreadable_logs;
    std::vector<ContentBlock> _web_content_blocks;
    // The browser overlay's record of what the page shows; set when the
    // overlay is installed.
    std::unique_ptr<OverlayCapture> _kelto_overlay_capture;
    // Frames painted and handed to the window system so far; a desktop frame
    // equal to the one on display is neither.
    long long presented_frames = 0;

  private:
    // What each intent does: the window's own here, the rest the flow's.
    bool _handle_intent(const Intent& intent);

    // The window, its surface and the frame's scaling; `screen` is its canvas.
    std::unique_ptr<DesktopWindow> window_;
    bool shut_down_ = false;
    bool text_input_on_ = false;
    int text_field_resets_ = 0;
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
