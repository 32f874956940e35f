// The browser entry: the same game in the page's canvas, with the overlay
// laid over it, one frame per display refresh, and the session log kept in
// the page's local storage.
#include <SDL.h>
#include <emscripten.h>

#include <cstdlib>
#include <exception>
#include <memory>

#include "app.h"
#include "game.h"
#include "session_log_mirror.h"
#include "web_dom_overlay.h"
#include "web_frame_yield.h"

namespace {

void yield_to_browser() noexcept {
    tamsel_yield_to_browser();
}

// clang-format off
EM_JS(char*, kelto_storage_load, (const char* key), {
    try {
        var text = window.localStorage.getItem(UTF8ToString(key));
        if (text === null) return 0;
        var size = lengthBytesUTF8(text) + 1;
        var ptr = _malloc(size);
        if (ptr) stringToUTF8(text, ptr, size);
        return ptr;
    } catch (e) {
        return 0;
    }
});
// clang-format on

// clang-format off
EM_JS(int, kelto_storage_store, (const char* key, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

class LocalStorageText final : public PersistentText {
  public:
    explicit LocalStorageText(std::string key) : key_(std::move(key)) {}
    std::optional<std::string> load() override {
        char* text = kelto_storage_load(key_.c_str());
        if (text == nullptr) return std::nullopt;
        std::string result(text);
        std::free(text);
        return result;
    }
    bool store(const std::string& text) override {
        return kelto_storage_store(key_.c_str(), text.c_str()) != 0;
    }

  private:
    std::string key_;
};

// What the page-closing hook needs; set while the loop runs.
Game* running_game = nullptr;
SessionLogMirror* running_mirror = nullptr;

void persist_log() noexcept {
    if (running_mirror == nullptr) return;
    try {
        running_mirror->persist_new_rows();
    } catch (...) {
    }
}

}  // namespace

// Called by the page when it is being closed or reloaded: a run still in
// progress ends as "stopped", and its row is stored before the page goes.
extern "C" EMSCRIPTEN_KEEPALIVE void tamsel_page_closing() {
    if (running_game == nullptr) return;
    try {
        if (running_game->session_active) {
            running_game->_finish_session("stopped");
            running_game->session_logger.flush_pending();
            // If the page comes back from the browser's page cache, it shows
            // the menu rather than a run whose session was closed.
            running_game->state = GAME_STATES::MENU;
        }
    } catch (...) {
    }
    persist_log();
}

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

    std::unique_ptr<Game> game;
    std::unique_ptr<LocalStorageText> storage;
    std::unique_ptr<SessionLogMirror> mirror;
    std::exception_ptr failure;
    try {
        game = std::make_unique<Game>();
        const std::string log_path = game->session_logger.log_path();
        storage = std::make_unique<LocalStorageText>(session_log_storage_key(log_path));
        mirror = std::make_unique<SessionLogMirror>(log_path, *storage);
        mirror->restore();
        running_mirror = mirror.get();
        apply_web_dom_overlay(*game, "tamsel_54");
        running_game = game.get();

        bool keep_running = true;
        while (keep_running) {
            keep_running = game->step_frame();
            // Rows written in this frame are stored before the page runs.
            persist_log();
            yield_to_browser();
        }
    } catch (...) {
        failure = std::current_exception();
    }

    running_game = nullptr;
    if (game) {
        try {
            game->_finish_session("stopped");
            game->session_logger.flush_pending();
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
        persist_log();
        game->shutdown();
    }
    running_mirror = nullptr;
    SDL_Quit();
    if (failure) std::rethrow_exception(failure);
    return 0;
}
