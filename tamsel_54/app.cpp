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

std::string unwritten_sessions_report(const SessionLogger& logger) {
    std::string report;
    for (const std::string& row : logger.pending_rows()) {
        // The row itself goes into the line, so that it can still be
        // recovered from the terminal or a captured error stream.
        std::string text = row;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        report += "tamsel_54: a finished session could not be written to " + logger.log_path();
        if (!logger.last_error().empty()) report += " (" + logger.last_error() + ")";
        report += ": " + text + "\n";
    }
    return report;
}

int run_desktop() {
    prepare_process();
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
        game->session_logger.flush_pending();
        const std::string report = unwritten_sessions_report(game->session_logger);
        log_written = report.empty();
        std::fputs(report.c_str(), stderr);
        game->shutdown();
        if (!log_written) show_error_box(report);
    }
    SDL_Quit();
    if (!failure.empty()) {
        std::fprintf(stderr, "tamsel_54: %s\n", failure.c_str());
        show_error_box("tamsel_54: " + failure);
        return 1;
    }
    return log_written ? 0 : 1;
}
