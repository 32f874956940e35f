#include "choice_engine.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>

#include "progress_from_logs.h"
#include "utf8.h"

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
      rehearsal_log(session_logger.shared_folder(),
                    rehearsal_log_file_name(std::string(settings.session_name)),
                    rehearsal_log_columns()),
      web_(options.web),
      settings_(settings),
      canvas_metrics_(options.canvas_metrics),
      records_(session_logger, trial_log, options.clock.value_or(SessionClock::system()),
               options.rescue, &rehearsal_log),
      flow(FlowOptions{.buttons_on_page = web_,
                       .feedback_duration =
                           web_ ? std::min(FEEDBACK_DURATION, FPS) : FEEDBACK_DURATION,
                       .option_columns = settings.option_columns},
           level_manager, language_manager, records_, &measures_) {
    // An answers file of an earlier version keeps its rows as they are; this
    // version's rows go beside it.
    trial_log.continue_beside_other_headers();
    rehearsal_log.continue_beside_other_headers();
    if (options.log_sink) {
        session_logger.set_sink(options.log_sink);
        trial_log.set_sink(options.log_sink);
        rehearsal_log.set_sink(options.log_sink);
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
    if (!web_) {
        // SDL starts with text input on; it is turned on for a text field.
        SDL_StopTextInput();
        flow.can_draw = [this](std::string_view text) { return _faces_draw(text); };
    }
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
    flow.begin_input_frame();
    _sync_text_input();
    SDL_Event event;
    for (int handled = 0;
         handled < MAX_EVENTS_PER_FRAME &&
         SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
         ++handled) {
        if (const std::optional<Intent> intent = translate_event(event, _event_context())) {
            if (!_handle_intent(*intent)) return false;
        }
    }
    _sync_text_input();
    return true;
}

void ChoiceGame::_sync_text_input() {
    const bool wanted = !web_ && flow.text_entry_active();
    // A field emptied under a syllable being composed: the input method
    // starts afresh (stopping it drops the syllable).
    const int resets = flow.text_field_resets();
    if (wanted && text_input_on_ && resets != text_field_resets_) {
        SDL_StopTextInput();
        text_input_on_ = false;
    }
    text_field_resets_ = resets;
    if (wanted == text_input_on_) return;
    text_input_on_ = wanted;
    if (!wanted) {
        SDL_StopTextInput();
        return;
    }
    // The input method's window goes by the field.
    const Rect field = flow.settings_screen->text_field();
    SDL_Rect at{field.x, field.y, field.width, field.height};
    SDL_SetTextInputRect(&at);
    SDL_StartTextInput();
}

bool ChoiceGame::_faces_draw(std::string_view text) const {
    if (!ui_renderer) return true;
    for (TTF_Font* font : {ui_renderer->font_medium.get(), ui_renderer->font_small.get()}) {
        if (font == nullptr) continue;
        for (size_t i = 0; i < text.size();) {
            if (!TTF_GlyphIsProvided32(font, decode_utf8(text, i))) return false;
        }
    }
    return true;
}

bool ChoiceGame::_handle_intent(const Intent& intent) {
    switch (intent.kind) {
        case Intent::ToggleFullscreen:
            _toggle_fullscreen();
            return true;
        case Intent::WindowShown:
            _window_changed(false);
            return true;
        case Intent::WindowResized:
            _window_changed(true);
            return true;
        case Intent::DisplayChanged:
            _display_changed();
            return true;
        default:
            break;
    }
    if (flow.handle(intent)) return true;
    // The program ends: whatever follows in this batch is dropped unhandled.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    return false;
}

std::optional<Point> ChoiceGame::_pointer_position(const SDL_Event& event) const {
    return press_position(event, _event_context().presses);
}

EventContext ChoiceGame::_event_context() const {
    EventContext context;
    context.fullscreen_keys = !web_;
    context.text_entry = flow.text_entry_active();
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

int RendererMeasures::toast_text_height() const {
    TTF_Font* font = renderer_ ? renderer_->font_medium.get() : nullptr;
    return font != nullptr ? TTF_FontHeight(font) : FONT_SIZE_MEDIUM * 5 / 4;
}

int RendererMeasures::guide_max_scroll() const {
    return renderer_ ? renderer_->guide_max_scroll() : 0;
}

int RendererMeasures::guide_page_lines() const {
    return renderer_ ? renderer_->guide_page_lines() : 0;
}

// ---- Records ----------------------------------------------------------------

void ChoiceGame::read_progress_from_logs(const std::string& fallback_dir) {
#ifndef __EMSCRIPTEN__
    // Both folders: after a move the earlier games stay where they were.
    const ProgressFromLogs progress = read_progress_from_folders(
        {session_logger.log_dir(), fallback_dir}, session_logger.game_key());
    for (const std::string& problem : progress.unreadable) {
        std::fprintf(stderr, "tamsel_54: %s; the menu cannot offer to continue from it\n",
                     problem.c_str());
    }
    unreadable_logs = progress.unreadable;
    flow.note_level_finished(progress.highest);
    flow.set_history(progress.history);
#else
    (void)fallback_dir;
#endif
}

std::string ChoiceGame::records_notice() const {
    if (web_) return {};
    if (!session_logger.pending_rows().empty() || !trial_log.pending_rows().empty() ||
        !rehearsal_log.pending_rows().empty()) {
        return std::string(RECORD_NOTICES::NOT_KEPT);
    }
    if (!unreadable_logs.empty()) return std::string(RECORD_NOTICES::NOT_READ);
    return {};
}
