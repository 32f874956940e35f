#include "app.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "game.h"
#include "language.h"
#include "platform_utils.h"
#include "player_settings.h"
#ifndef __EMSCRIPTEN__
#include "progress_report.h"
#endif
#include "session_rescue.h"
#include "window_fit.h"

std::string banner_text() {
    const std::string rule(60, '=');
    return rule + "\n" + std::string(GAME_TITLE) + "\n" + std::string(GAME_SUBTITLE) + "\n" + rule +
           "\n" + "현재 플랫폼: " + get_platform() + "\n";
}

void print_banner() {
    std::fputs(banner_text().c_str(), stdout);
    std::fflush(stdout);
}

std::string log_folder_move_text(const LogFolderMove& move) {
    if (move.from.empty()) {
        return "tamsel_54: an installed copy keeps its logs in the player's own data folder, "
               "and there is none: " +
               no_data_folder_reason() + "; nothing will be logged\n";
    }
    std::string text =
        "tamsel_54: the log folder " + move.from + " cannot be written (" + move.why + ")";
    if (move.to.empty()) {
        const std::string own = session_log_fallback_directory();
        return text + ", and no other folder can take the logs" +
               (own.empty() ? " (" + no_data_folder_reason() + ")" : std::string()) +
               "; rows that cannot be written are shown when the game ends\n";
    }
    return text + "; sessions are logged in " + move.to + ", and the answers beside them\n";
}

namespace {

// Reached from the exit handler, which runs when Xlib ends the program on a
// lost display.
SessionRescue* exit_rescue = nullptr;

void rescue_at_exit() {
    if (exit_rescue == nullptr) return;
    const auto deadline = std::chrono::steady_clock::now() + LOG_LOCK_WAIT;
    if (const auto report = exit_rescue->rescue(deadline)) {
        std::fputs(report->c_str(), stderr);
        std::fputs("tamsel_54: the display was lost; the game in progress was logged as stopped\n",
                   stderr);
        std::fflush(stderr);
    }
}

}  // namespace

std::string desktop_usage() {
    return "Usage: tamsel_54 [--fullscreen]\n"
           "       tamsel_54 --report [--logs DIR] [--report-out FILE] [--no-open]\n"
           "       tamsel_54 --plan-calendar FILE\n"
           "  --fullscreen       start in full screen\n"
           "  --report           make the progress report from the logs, print where it is\n"
           "                     and open it in the web browser\n"
           "  --logs DIR         read the logs from DIR, an existing folder (default: the\n"
           "                     folder the game logs in)\n"
           "  --report-out FILE  write the report to FILE (default: report.html beside\n"
           "                     the logs)\n"
           "  --no-open          do not open the report\n"
           "  --plan-calendar FILE\n"
           "                     write the training plan to FILE as a calendar file (.ics)\n"
           "                     to import into a calendar, with a reminder ten minutes\n"
           "                     before each session\n"
           "  --help             show this help\n"
           "In the game: F11 or Alt+Return switches between the window and full screen;\n"
           "Escape asks whether to stop (Escape again stops) and leads back to the menu;\n"
           "closing the window ends the game.\n";
}

namespace {

// The first window fits the display's usable area (without the task bar),
// less a title bar, with the logical size kept inside.
ScreenSize fitted_window_size() {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return {SCREEN_WIDTH, SCREEN_HEIGHT};
    constexpr int TITLE_BAR = 40;
    ScreenSize wanted{SCREEN_WIDTH, SCREEN_HEIGHT};
#ifdef _WIN32
    // The program is DPI-aware: on a display set to 150 % the window is made
    // 1.5 times as many pixels, and the picture scaled to fill it, so that it
    // looks the size it would at 100 %.
    float dpi = 0.0f;
    if (SDL_GetDisplayDPI(0, nullptr, &dpi, nullptr) == 0 && dpi > 96.0f) {
        const float scale = std::min(dpi / 96.0f, 3.0f);
        wanted = {static_cast<int>(SCREEN_WIDTH * scale), static_cast<int>(SCREEN_HEIGHT * scale)};
    }
#endif
    const ScreenSize fitted = first_window_size(wanted, ScreenSize{usable.w, usable.h - TITLE_BAR});
    return fitted;
}

}  // namespace

int run_desktop(const DesktopOptions& desktop) {
    prepare_process();
    fix_screen_size(measure_screen_size());
    print_banner();

    // Lives to the end of the process: the exit handler may need it.
    static SessionRescue rescue;
    exit_rescue = &rescue;
    std::atexit(rescue_at_exit);
    // A stop signal that the loop does not take within a second (it is
    // stuck), or that has not ended the program well within two seconds (a
    // display that no longer answers), still ends it with the rows written.
    StopWatchdog watchdog(rescue, EndingLimits{}, [](int status) { std::_Exit(status); });

#ifndef __EMSCRIPTEN__
    // Outlives the game: leaving waits for a report still being written.
    BackgroundReport background_report;
#endif
    std::unique_ptr<Game> game;
    std::string failure;
    try {
        GameOptions options;
        options.rescue = &rescue;
        options.fullscreen = desktop.fullscreen;
        options.window_size = fitted_window_size();
        // The menu offers to go on after the highest level finished, wherever
        // the logs are.
        options.log_fallback_dir = session_log_fallback_directory();
        game = std::make_unique<Game>(std::move(options));
        // A folder the player cannot write (a system-wide install): both logs
        // go to the player's own data folder instead, said once.
        game->session_logger.set_fallback_dir(
            session_log_fallback_directory(),
            [](const auto& move) { std::fputs(log_folder_move_text(move).c_str(), stderr); });
#ifndef __EMSCRIPTEN__
        // The settings live beside the logs, wherever these went.
        const SettingsRead settings =
            load_settings({game->session_logger.log_dir(), session_log_fallback_directory()});
        for (const std::string& problem : settings.problems) {
            std::fprintf(stderr, "tamsel_54: settings: %s; its default is used\n", problem.c_str());
        }
        game->flow.player_settings = settings.settings;
        game->flow.save_settings = [g = game.get()](const PlayerSettings& changed) {
            return ::save_settings({g->session_logger.log_dir(), session_log_fallback_directory()},
                                   changed);
        };
        // The menu's records button: the report `--report` makes, opened,
        // made off the game's thread; the menu says what became of it.
        game->flow.open_records = [g = game.get(), &background_report] {
            if (background_report.start()) g->flow.menu_notice = std::string(RECORDS_NOTICE_MAKING);
        };
        game->update = [g = game.get(), &background_report] {
            g->default_update();
            if (const std::optional<ReportResult> made = background_report.take()) {
                g->flow.menu_notice = records_notice(*made);
            }
        };
#endif
        game->run();
    } catch (const std::exception& error) {
        failure = error.what();
    } catch (...) {
        failure = "an unknown error stopped the game";
    }

    // Clean-up runs however the game ended. A log that another program
    // keeps locked holds it up for a moment at most; the rows are then
    // printed, and said before anything that may wait on the display.
    std::string report;
    const auto deadline = std::chrono::steady_clock::now() + LOG_LOCK_WAIT;
    rescue.close([&] {
        if (game) {
            report = game->end_run(deadline);
            std::fputs(report.c_str(), stderr);
        }
        if (!failure.empty()) std::fprintf(stderr, "tamsel_54: %s\n", failure.c_str());
        std::fflush(stderr);
        return report.empty() && failure.empty() ? 0 : 1;
    });
    if (game) {
        game->shutdown();
        if (!report.empty()) show_error_box(report);
    }
    SDL_Quit();
    if (!failure.empty()) {
        show_error_box("tamsel_54: " + failure);
        return 1;
    }
    return report.empty() ? 0 : 1;
}
