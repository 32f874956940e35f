#include "choice_engine.h"

#include <SDL_ttf.h>

#include <algorithm>

#include "../keyboard_nav.h"

namespace {

std::mt19937_64 take_generator(std::optional<std::mt19937_64>& rng) {
    return rng ? std::move(*rng) : make_seeded_generator();
}

}  // namespace

void FrameClock::tick(int fps) {
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 period = frequency / static_cast<Uint64>(fps);
    const Uint64 now = SDL_GetPerformanceCounter();
    if (next_frame_ == 0) next_frame_ = now;
    next_frame_ += period;
    if (now < next_frame_) {
        // Sleep rather than spin: an idle game must leave the machine cool.
        // The part of a millisecond left over is made up by the next frames,
        // since the deadlines are kept on the exact counter.
        const Uint64 wait_ms = (next_frame_ - now) * 1000 / frequency;
        if (wait_ms > 0) SDL_Delay(static_cast<Uint32>(wait_ms));
    } else if (now - next_frame_ > period) {
        // Far behind (a stall or a slow machine): start afresh instead of
        // racing to catch up.
        next_frame_ = now;
    }
}

ChoiceGame::ChoiceGame(GameOptions options, GameSettings settings)
    : level_manager(take_generator(options.rng)),
      session_logger(
          std::string(settings.session_name),
          options.log_dir && !options.log_dir->empty() ? *options.log_dir : session_log_directory(),
          options.clock.value_or(SessionClock::system())),
      trial_log(session_logger.shared_folder(),
                trial_log_file_name(std::string(settings.session_name)), trial_log_columns()),
      web_(options.web),
      settings_(settings),
      canvas_metrics_(options.canvas_metrics),
      records_(session_logger, trial_log, options.clock.value_or(SessionClock::system()),
               options.rescue) {
    // An answers file of an earlier version keeps its rows as they are; this
    // version's rows go beside it.
    trial_log.continue_beside_other_headers();
    if (options.log_sink) {
        session_logger.set_sink(options.log_sink);
        trial_log.set_sink(options.log_sink);
    }
    // The fonts' configuration is read while SDL starts and opens the window.
    if (!web_) prepare_system_fonts();
    setup_sdl_environment();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        throw StartupError(
            no_display_text(std::string("no display could be opened: ") + SDL_GetError()));
    }
    // After SDL's start, which installs handlers of its own for two of them.
    if (!web_) install_stop_signal_handlers();
    // With no display SDL falls back to an invisible window; a player would
    // see nothing, so that counts as no display unless a driver was chosen.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    if (!web_ && driver != nullptr && (requested == nullptr || *requested == '\0') &&
        (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy")) {
        throw StartupError(no_display_text("no display could be opened; is DISPLAY set?"));
    }
    if (driver != nullptr) choose_window_framebuffer(driver);
    window_ = std::make_unique<DesktopWindow>(DesktopWindow::Options{
        .caption = std::string(settings_.caption),
        .logical = ScreenSize{SCREEN_WIDTH, SCREEN_HEIGHT},
        .size = options.window_size.value_or(ScreenSize{SCREEN_WIDTH, SCREEN_HEIGHT}),
        .web = web_,
        .fullscreen = options.fullscreen,
        .smallest_text = FONT_SIZE_SMALL});
    ui_renderer = std::make_unique<UIRenderer>(nullptr, language_manager);
    _take_window_surface();
    if (screen == nullptr) {
        throw StartupError(std::string("the window has no drawing surface: ") + SDL_GetError());
    }
    update = [this] { default_update(); };
    draw = [this] { default_draw(); };
    // The browser's logs are the page's, which hands them over itself.
    if (!web_) read_progress_from_logs(options.log_fallback_dir);
}

ChoiceGame::~ChoiceGame() {
    shutdown();
}

void ChoiceGame::shutdown() {
    if (shut_down_) return;
    shut_down_ = true;
    // Fonts belong to SDL_ttf: close them before it shuts down.
    ui_renderer.reset();
    study_font_.reset();
    if (TTF_WasInit()) TTF_Quit();
    window_.reset();
    screen = nullptr;
    SDL_Quit();
}

// ---- Frame loop -------------------------------------------------------------

bool ChoiceGame::step_frame() {
    if (web_) _follow_page_orientation();
    const bool keep_running = handle_events();
    update();
    draw();
    records_.publish();
    return keep_running;
}

void ChoiceGame::run() {
    bool keep_running = true;
    while (keep_running) {
        keep_running = step_frame();
        clock.tick(FPS);
    }
    shutdown();
}

bool ChoiceGame::handle_events() {
    // A stop signal (Ctrl-C, kill, the terminal closed) ends the game as
    // closing the window does.
    if (!web_ && stop_signal_pending()) {
        take_stop_signal();
        return _handle_intent({Intent::Quit});
    }
    // The window system is asked once a frame; the events it gave are then
    // taken from SDL's queue, at most a frame's worth.
    SDL_PumpEvents();
    presses_spent_ = false;
    SDL_Event event;
    for (int handled = 0;
         handled < MAX_EVENTS_PER_FRAME &&
         SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
         ++handled) {
        if (const std::optional<Intent> intent = translate_event(event, _event_context())) {
            if (!_handle_intent(*intent)) return false;
        }
    }
    return true;
}

bool ChoiceGame::_handle_intent(const Intent& intent) {
    if (settings_screen && _settings_intent(intent)) return true;
    // The stop dialog answers presses, Space, Return and the arrows itself;
    // Escape in it stops (below).
    if (stop_dialog_open) {
        if (intent.kind == Intent::Confirm) {
            _confirm_stop_dialog(intent.at);
            return true;
        }
        if (intent.kind == Intent::MoveFocus) {
            const StopDialogLayout dialog = stop_dialog_layout();
            stop_focus_index =
                move_rect_focus({dialog.yes, dialog.no}, stop_focus_index, intent.key);
            return true;
        }
    }
    switch (intent.kind) {
        case Intent::Quit:
            _finish_session("stopped");
            // Whatever follows in this batch is dropped unhandled.
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
            return false;
        case Intent::Confirm:
            if (presses_spent_) break;
            if (intent.at) {
                _pointer_pressed(*intent.at, intent.device);
            } else {
                _confirm_key();
            }
            break;
        case Intent::Back:
            if (state == GAME_STATES::LICENSE) {
                go_to_menu(MenuRoute::GuideClosed);
            } else if (state == GAME_STATES::PLAYING || state == GAME_STATES::FEEDBACK) {
                // Escape asks first, as the stop button does; Escape in the
                // question stops.
                if (stop_dialog_open) {
                    _close_stop_dialog(true);
                } else if (!(ask_page_to_stop && ask_page_to_stop())) {
                    _open_stop_dialog();
                }
            } else if (state == GAME_STATES::LEVEL_COMPLETE ||
                       state == GAME_STATES::GAME_COMPLETE) {
                _leave_to_menu();
            }
            break;
        case Intent::OpenGuide:
            if (state == GAME_STATES::MENU) _open_guide();
            break;
        case Intent::MoveFocus:
            if (state == GAME_STATES::PLAYING && !level_study_active()) {
                keyboard_focus_index =
                    move_rect_focus(option_rects, keyboard_focus_index, intent.key);
            } else if (state == GAME_STATES::MENU) {
                std::vector<Rect> rects;
                for (const MenuButton& button : current_menu_buttons())
                    rects.push_back(button.rect);
                if (!rects.empty())
                    menu_focus_index = move_rect_focus(rects, menu_focus_index, intent.key);
            } else if (state == GAME_STATES::LICENSE) {
                _scroll_guide_key(intent.key);
            }
            break;
        case Intent::Scroll:
            if (state == GAME_STATES::LICENSE) _scroll_guide(intent.amount);
            break;
        case Intent::ScrollKey:
            if (state == GAME_STATES::LICENSE) _scroll_guide_key(intent.key);
            break;
        case Intent::ToggleFullscreen:
            _toggle_fullscreen();
            break;
        case Intent::WindowShown:
            _window_changed(false);
            break;
        case Intent::WindowResized:
            _window_changed(true);
            break;
        case Intent::DisplayChanged:
            _display_changed();
            break;
    }
    return true;
}

// Space or Return: the same road as a press, but on the focused option, and
// nothing on the guide screen.
void ChoiceGame::_confirm_key() {
    if (state == GAME_STATES::PLAYING && !level_study_active()) {
        _handle_choice(keyboard_focus_index);
    } else if (state != GAME_STATES::LICENSE) {
        _confirm(std::nullopt);
    }
}

void ChoiceGame::default_update() {
    // A stop dialog holds the game where it stands.
    if (held()) return;
    if (study_guard_frames > 0) --study_guard_frames;
    if (feedback_waiting()) return;
    if (feedback_timer > 0) {
        --feedback_timer;
        if (feedback_timer == 0 && state == GAME_STATES::FEEDBACK) _advance_after_feedback();
    }
}

// ---- Game flow --------------------------------------------------------------

bool ChoiceGame::level_study_active() const {
    return !study_screens.empty() && study_index < static_cast<int>(study_screens.size());
}

void ChoiceGame::start_level(int level_index) {
    if (!session_active) {
        run_first_level = level_index;
        run_promises = 0;
        run_promises_kept = 0;
    }
    _ensure_session_started();
    level_manager.start_level(level_index);
    study_screens = level_manager.study_screens;
    study_index = 0;
    promises_kept = 0;
    _prepare_trial();
    if (level_study_active()) study_guard_frames = study_guard_length();
}

void ChoiceGame::_advance_study() {
    ++study_index;
    if (level_study_active()) study_guard_frames = study_guard_length();
    _note_question_shown();
}

void ChoiceGame::_prepare_trial() {
    const Trial* trial = level_manager.get_current_trial();
    _layout(trial != nullptr ? static_cast<int>(trial->options.size()) : 0);
    keyboard_focus_index = 0;
    state = GAME_STATES::PLAYING;
    records_.question_hidden();
    _note_question_shown();
}

void ChoiceGame::_note_question_shown() {
    if (state == GAME_STATES::PLAYING && !level_study_active()) records_.question_shown();
}

void ChoiceGame::_set_feedback(ToastKind kind, std::string text) {
    feedback_text = std::move(text);
    feedback_color = kind == ToastKind::Right ? COLORS::SUCCESS_INK : COLORS::ERROR_INK;
    feedback_kind = kind;
    feedback_length = paced_frames(player_settings.feedback_pace,
                                   feedback_frames(feedback_duration(), feedback_text));
    feedback_timer = feedback_length;
}

bool ChoiceGame::feedback_waiting() const {
    return state == GAME_STATES::FEEDBACK && feedback_timer == 1 &&
           (player_settings.feedback_pace == FeedbackPace::UntilPress || message_speaking);
}

int ChoiceGame::study_guard_length() const {
    return paced_frames(player_settings.feedback_pace, STUDY_GUARD_FRAMES);
}

bool ChoiceGame::feedback_read() const {
    // The toast was painted from the answer's frame on; the frame in which
    // the build's own period would have ended may take a press.
    return state == GAME_STATES::FEEDBACK && feedback_timer > 0 &&
           feedback_length - feedback_timer >= feedback_duration() - 1;
}

std::string ChoiceGame::_current_errand() const {
    for (const auto& [slot, errand] : level_manager.promises) {
        if (slot == level_manager.current_trial_index) return errand;
    }
    return {};
}

void ChoiceGame::_handle_choice(int option_index, InputDevice device) {
    if (state != GAME_STATES::PLAYING || level_study_active()) return;
    if (option_index < 0 || option_index >= static_cast<int>(option_rects.size())) return;
    const bool right = level_manager.check_answer(option_index);
    std::optional<TrialAnswer> row;
    AnswerOutcome outcome = right ? AnswerOutcome::Right : AnswerOutcome::QuizSlip;
    std::string message;
    if (const Trial* trial = level_manager.get_current_trial()) {
        row = _trial_answer(*trial, option_index, right, device);
        outcome = judge_answer(*trial, trial->options.at(static_cast<size_t>(option_index)));
        message = feedback_message(language_manager, outcome, _current_errand(), trial->answer);
    }
    if (outcome == AnswerOutcome::PromiseKept) ++promises_kept;
    // The answer to a level's last question finishes the level, in the logs
    // (its row and `levels_cleared` together) and in the menu's offer.
    const bool finishes_level = row && row->question == row->questions_in_level;
    records_.answer(right, std::move(row));
    if (finishes_level) note_level_finished(level_manager.current_level + 1);
    _sync_records();
    _set_feedback(toast_kind_of(outcome), std::move(message));
    state = GAME_STATES::FEEDBACK;
}

TrialAnswer ChoiceGame::_trial_answer(const Trial& trial, int option_index, bool right,
                                      InputDevice device) const {
    TrialAnswer answer;
    answer.level = level_manager.current_level + 1;
    answer.question = level_manager.current_trial_index + 1;
    answer.questions_in_level = static_cast<int>(level_manager.trials.size());
    answer.promise = trial.is_reminder;
    answer.errand = _current_errand();
    answer.expected = trial.is_reminder ? std::string(REMINDER_OPTION) : trial.answer;
    answer.chosen = trial.options.at(static_cast<size_t>(option_index));
    answer.correct = right;
    answer.input = device;
    // The page read the question aloud (its setting on, a Korean voice).
    answer.read_aloud = reading_aloud;
    return answer;
}

void ChoiceGame::_advance_after_feedback() {
    if (level_manager.next_trial()) {
        _prepare_trial();
        return;
    }
    const LevelInfo info = level_manager.get_level_info();
    summary_lines = {
        "이번 단계 점수 " + std::to_string(info.score) + " / " +
            std::to_string(info.total_questions),
        promise_count_line(language_manager, static_cast<int>(level_manager.promises.size()),
                           promises_kept)};
    run_promises += static_cast<int>(level_manager.promises.size());
    run_promises_kept += promises_kept;
    if (level_manager.is_last_level()) {
        state = GAME_STATES::GAME_COMPLETE;
        _finish_session("completed");
    } else {
        state = GAME_STATES::LEVEL_COMPLETE;
    }
}

void ChoiceGame::_start_new_game() {
    _reset_totals();
    // The last run's toast may still be counting down (Escape during
    // feedback); it does not belong on the new game's study screen.
    feedback_timer = 0;
    feedback_text.clear();
    start_level(0);
}

void ChoiceGame::_reset_totals() {
    records_.reset_totals();
    _sync_records();
}

void ChoiceGame::_go_next_level() {
    level_manager.next_level();
    start_level(level_manager.current_level);
}

void ChoiceGame::_pointer_pressed(Point pointer_pos, InputDevice device) {
    if (state == GAME_STATES::LICENSE) {
        go_to_menu(MenuRoute::GuideClosed);
        return;
    }
    _confirm(pointer_pos, device);
}

// "Go on" in every state, for keys and presses alike; `at` is where a press
// landed (a key has no place: it chooses the focused option).
void ChoiceGame::_confirm(std::optional<Point> at, InputDevice device) {
    // A press on the stop button asks first, and does nothing else.
    if (const std::optional<Rect> stop = stop_button(); at && stop && stop->contains(*at)) {
        _open_stop_dialog();
        return;
    }
    if (state == GAME_STATES::MENU) {
        // A press on a button presses it, a press away from them starts;
        // a key presses the focused button (the plain start at first).
        const std::vector<MenuButton> buttons = current_menu_buttons();
        for (size_t i = 0; i < buttons.size(); ++i) {
            if (at ? buttons[i].rect.contains(*at) : static_cast<int>(i) == menu_focus_index) {
                _press_menu(buttons[i].action);
                return;
            }
        }
        _press_menu(MenuAction::Start);
    } else if (state == GAME_STATES::PLAYING) {
        if (level_study_active()) {
            // The study screen's guard lives here, for every kind of press.
            if (study_guard_frames == 0) _advance_study();
            return;
        }
        if (!at) {
            _handle_choice(keyboard_focus_index, device);
            return;
        }
        for (size_t i = 0; i < option_rects.size(); ++i) {
            if (option_rects[i].contains(*at)) {
                // The ring marks what was pressed while the toast speaks of it.
                keyboard_focus_index = static_cast<int>(i);
                _handle_choice(static_cast<int>(i), device);
                return;
            }
        }
    } else if (state == GAME_STATES::FEEDBACK) {
        // Once read, the toast gives way to a press, which does nothing more.
        if (feedback_read()) {
            feedback_timer = 0;
            presses_spent_ = true;
            _advance_after_feedback();
        }
    } else if (state == GAME_STATES::LEVEL_COMPLETE || state == GAME_STATES::GAME_COMPLETE) {
        // The way back to the menu first; anywhere else goes on (the next
        // level, or the menu after the last).
        const std::optional<Rect> back = completion_menu_button();
        if ((at && back && back->contains(*at)) || state == GAME_STATES::GAME_COMPLETE) {
            _leave_to_menu();
        } else {
            _go_next_level();
        }
    }
}

std::optional<Point> ChoiceGame::_pointer_position(const SDL_Event& event) const {
    return press_position(event, _event_context().presses);
}

EventContext ChoiceGame::_event_context() const {
    EventContext context;
    context.fullscreen_keys = !web_;
    context.presses.canvas = canvas_metrics_;
    // The browser's canvas is the frame itself; a desktop window may show
    // the frame scaled, with margins that hit nothing.
    const std::optional<Rect> scaled = window_ ? window_->scaled_target() : std::nullopt;
    if (web_ || !scaled) {
        context.presses.surface = screen;
    } else {
        context.presses.surface = window_->window_surface();
        context.presses.scaled_target = scaled;
    }
    return context;
}

void ChoiceGame::_toggle_fullscreen() {
    if (window_ == nullptr) return;
    window_->set_fullscreen(!window_->fullscreen());
    _take_window_surface();
}

void ChoiceGame::_display_changed() {
    if (window_ == nullptr) return;
    window_->refit();
    _take_window_surface();
}

Rect question_board() {
    return screen_layout().board;
}

void ChoiceGame::_open_guide() {
    state = GAME_STATES::LICENSE;
    license_scroll_offset = 0;
}

void ChoiceGame::_scroll_guide(long long wheel_y) {
    // Turning the wheel away from the player scrolls back toward the top;
    // the guide stops where its last line stands whole at the band's bottom.
    const long long offset = static_cast<long long>(license_scroll_offset) - wheel_y;
    const int last = ui_renderer ? ui_renderer->guide_max_scroll() : 0;
    license_scroll_offset = static_cast<int>(std::clamp<long long>(offset, 0, last));
}

void ChoiceGame::_scroll_guide_key(SDL_Keycode key) {
    const int last = ui_renderer ? ui_renderer->guide_max_scroll() : 0;
    // A screenful keeps one line of the last in sight.
    const int page = ui_renderer ? std::max(1, ui_renderer->guide_page_lines() - 1) : 1;
    long long offset = license_scroll_offset;
    switch (key) {
        case SDLK_UP:
            offset -= 1;
            break;
        case SDLK_DOWN:
            offset += 1;
            break;
        case SDLK_PAGEUP:
            offset -= page;
            break;
        case SDLK_PAGEDOWN:
            offset += page;
            break;
        case SDLK_HOME:
            offset = 0;
            break;
        case SDLK_END:
            offset = last;
            break;
        default:
            return;
    }
    license_scroll_offset = static_cast<int>(std::clamp<long long>(offset, 0, last));
}

void ChoiceGame::_layout(int option_count) {
    const ScreenLayout& layout = screen_layout();
    board_rect = question_board();
    const int w = board_rect->width;
    const int board_x = board_rect->x;
    prompt_rect = board_rect->inflate(-layout.prompt_inset, -layout.prompt_inset);

    const int columns =
        layout.option_columns > 0 ? layout.option_columns : settings_.option_columns;
    const int rows = std::max(1, (option_count + columns - 1) / columns);
    const int gap = layout.option_gap;
    const int button_w = (w - gap * (columns - 1)) / columns;
    // The options end above the toast, however short the window: the toast
    // of an answer must never cover the next press's target.
    TTF_Font* toast_font = ui_renderer ? ui_renderer->font_medium.get() : nullptr;
    const int toast_text_h =
        toast_font != nullptr ? TTF_FontHeight(toast_font) : FONT_SIZE_MEDIUM * 5 / 4;
    const int bottom_room = std::max(layout.options_bottom_room, toast_room(toast_text_h));
    const int top = board_rect->bottom() + layout.options_top_gap;
    const int available = SCREEN_HEIGHT - top - bottom_room;
    const int button_h = std::clamp((available - gap * (rows - 1)) / rows, layout.option_min_height,
                                    layout.option_max_height);

    option_rects.clear();
    for (int i = 0; i < option_count; ++i) {
        const int row = i / columns;
        const int column = i % columns;
        option_rects.push_back(Rect{board_x + column * (button_w + gap),
                                    top + row * (button_h + gap), button_w, button_h});
    }
}

// ---- Session log ------------------------------------------------------------

void ChoiceGame::_ensure_session_started() {
    if (session_active) return;
    records_.start_session(language_manager.get_current_language());
    _sync_records();
}

void ChoiceGame::_finish_session(const std::string& status) {
    if (!session_active) return;
    records_.finish_session(status);
    _sync_records();
}

std::string ChoiceGame::end_run(
    std::optional<std::chrono::steady_clock::time_point> lock_deadline) {
    std::string report = records_.end_run(lock_deadline);
    _sync_records();
    return report;
}

void ChoiceGame::_sync_records() {
    total_score = records_.score();
    total_trials = records_.trials();
    session_active = records_.session_open();
}
