#include "app.h"

#include <SDL.h>

#include <cstdio>
#include <exception>
#include <memory>

#include "game.h"
#include "language.h"
#include "platform_utils.h"

std::string banner_text() {
    const std::string rule(60, '=');
    return rule + "\n" + std::string(GAME_TITLE) + "\n" + std::string(GAME_SUBTITLE) + "\n" + rule +
           "\n" + "현재 플랫폼: " + get_platform() + "\n";
}

void print_banner() {
    std::fputs(banner_text().c_str(), stdout);
    std::fflush(stdout);
}

int run_desktop() {
    fix_screen_size(measure_screen_size());
    print_banner();

    std::unique_ptr<Game> game;
    std::string failure;
    try {
        game = std::make_unique<Game>();
        game->run();
    } catch (const std::exception& error) {
        failure = error.what();
    } catch (...) {
        failure = "an unknown error stopped the game";
    }

    // Clean-up runs however the game ended.
    bool log_written = true;
    if (game) {
        game->_finish_session("stopped");
        log_written = game->session_logger.flush_pending();
        if (!log_written) {
            std::fprintf(stderr, "tamsel_54: a finished session could not be written to %s\n",
                         game->session_logger.log_path().c_str());
        }
        game->shutdown();
    }
    SDL_Quit();
    if (!failure.empty()) {
        std::fprintf(stderr, "tamsel_54: %s\n", failure.c_str());
        return 1;
    }
    return log_written ? 0 : 1;
}
