// The browser entry: the same game in the page's canvas, with the overlay
// laid over it, one frame per display refresh, and every row of the logs
// handed straight to the page (page_log_sink.h), which keeps them in its
// database.
#include <SDL.h>
#include <emscripten.h>

#include <exception>
#include <memory>
#include <vector>

#include "app.h"
#include "builtin_font.h"
#include "game.h"
#include "language.h"
#include "page_log_sink.h"
#include "web_dom_overlay.h"
#include "web_frame_yield.h"

namespace {

// After a frame that changed the picture, the next comes with the display;
// after an unchanged one, at the frame rate while a period counted in frames
// runs; otherwise only when something happens.
void yield_to_browser(const Game& game, bool unchanged) noexcept {
    const int how = !unchanged                    ? TAMSEL_NEXT_ANIMATION_FRAME
                    : game.flow.counting_frames() ? TAMSEL_NEXT_FRAME_TIME
                                                  : TAMSEL_NEXT_EVENT;
    tamsel_yield_to_browser(how);
}

// Texts cross to the page with their lengths: a NUL inside a row is a
// character like any other, not its end. The page owns its asynchronous
// store; the game only hands it rows and never waits for it.
//
// What: 0 header, 1 row, 2 the rows held unsaved.
// clang-format off
EM_JS(int, kelto_records_put, (int what, const char* name, int name_length, const char* text,
                               int text_length), {
    try {
        var records = window.__keltoRecords;
        if (!records) return 0;
        var file = new TextDecoder("utf-8").decode(HEAPU8.subarray(name, name + name_length));
        var value = new TextDecoder("utf-8").decode(HEAPU8.subarray(text, text + text_length));
        if (what === 0) return records.storeHeader(file, value) ? 1 : 0;
        if (what === 1) return records.appendRow(file, value) ? 1 : 0;
        records.reportUnsaved(file, value);
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

class PageRecordStore final : public RecordStore {
  public:
    bool store_header(const std::string& name, const std::string& header) override {
        return put(0, name, header);
    }
    bool append_row(const std::string& name, const std::string& row) override {
        return put(1, name, row);
    }
    void report_unsaved(const std::string& name, const std::string& rows) override {
        put(2, name, rows);
    }

  private:
    static bool put(int what, const std::string& name, const std::string& text) {
        return kelto_records_put(what, name.data(), static_cast<int>(name.size()), text.data(),
                                 static_cast<int>(text.size())) != 0;
    }
};

// Hands the page, once, the texts it shows by itself: the guide, for its own
// guide panel, and the words it puts in place of those that name a key while
// the device in hand has no keys to press.
// clang-format off
EM_JS(void, kelto_page_texts, (const char* json, int length), {
    try {
        if (window.__keltoPage) {
            window.__keltoPage.setTexts(new TextDecoder("utf-8").decode(HEAPU8.subarray(json, json + length)));
        }
    } catch (e) {
    }
});
// clang-format on

void hand_page_texts() {
    std::string json = "{\"guide\": " + json_string(PAGE_GUIDE_TEXT) + ", \"touch\": {";
    const char* comma = "";
    for (const auto& [keyed, touch] : TOUCH_WORDING) {
        json += std::string(comma) + json_string(keyed) + ": " + json_string(touch);
        comma = ", ";
    }
    json += "}}";
    kelto_page_texts(json.data(), static_cast<int>(json.size()));
}

// The game, for the page-closing hook; set while the loop runs.
Game* running_game = nullptr;

// Rows the page refused are handed over again every frame, before the page
// runs, so that they go in as soon as it takes rows again.
void retry_held_rows(Game& game) {
    game.session_logger.flush_pending();
    game.trial_log.flush_pending();
    game.rehearsal_log.flush_pending();
}

}  // namespace

// Called by the page when it is being closed or reloaded: a run still in
// progress ends as "stopped", and its row is stored before the page goes.
extern "C" EMSCRIPTEN_KEEPALIVE void tamsel_page_closing() {
    if (running_game == nullptr) return;
    try {
        const bool running = running_game->session_active;
        running_game->end_run(std::nullopt);
        // If the page comes back from the browser's page cache, it shows
        // the menu rather than a run whose session was closed.
        if (running) running_game->state = GAME_STATES::MENU;
    } catch (...) {
    }
}

namespace {

// The game's pieces while it runs in the page, and what a piece threw.
struct WebRun {
    PageRecordStore store;
    std::unique_ptr<Game> game;
    std::exception_ptr failure;
};

// Runs `piece` unless one failed before; what it throws is kept for the end.
// The program suspends (yields to the page) only between pieces, never
// inside one: WebAssembly's own exceptions cannot be suspended through a try
// block, so run_web has none.
template <class Piece>
bool attempt(WebRun& run, Piece&& piece) noexcept {
    if (run.failure) return false;
    try {
        piece();
        return true;
    } catch (...) {
        run.failure = std::current_exception();
        return false;
    }
}

// A run that ends (the page closed the loop, or a piece failed) is stored as
// "stopped" before the program gives SDL back.
void finish_web_run(WebRun& run) noexcept {
    running_game = nullptr;
    if (run.game) {
        try {
            run.game->end_run(std::nullopt);
        } catch (...) {
            if (!run.failure) run.failure = std::current_exception();
        }
        run.game->shutdown();
    }
    SDL_Quit();
}

}  // namespace

int run_web() {
    fix_screen_size(measure_screen_size());
    print_banner();
    // SDL must not yield inside its own calls: the loop yields once a frame.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
    // Keys reach the game only while its canvas has the focus, so that the
    // page's own buttons keep Space and Enter.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    // A finger press is one press: no second, synthetic mouse press.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");

    WebRun run;
    // The start comes in pieces (the runtime, the game, the page's part,
    // the first frame), each its own task for the browser.
    tamsel_let_page_run();
    const bool font_received = tamsel_receive_builtin_font() != 0;
    attempt(run, [&] {
        if (!font_received) throw StartupError("the game's typeface could not be loaded");
        GameOptions options;
        options.log_sink = std::make_shared<PageLogSink>(run.store);
        run.game = std::make_unique<Game>(std::move(options));
        // A milestone of the start (the window and the font are ready), read
        // by the start-up benchmark.
        EM_ASM(performance.mark('kelto-game-ready'));
    });
    tamsel_let_page_run();
    attempt(run, [&] {
        apply_web_dom_overlay(*run.game, "tamsel_54");
        hand_page_texts();
        running_game = run.game.get();
    });
    tamsel_let_page_run();

    bool keep_running = true;
    bool unchanged = false;
    while (keep_running && attempt(run, [&] {
               const long long presented = run.game->presented_frames;
               keep_running = run.game->step_frame();
               retry_held_rows(*run.game);
               unchanged = run.game->presented_frames == presented;
           })) {
        if (keep_running) yield_to_browser(*run.game, unchanged);
    }

    finish_web_run(run);
    if (run.failure) std::rethrow_exception(run.failure);
    return 0;
}
