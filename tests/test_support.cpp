/*
 * Supplies the tests with temporary folders, headless games and player input, and reads back what
 * a run leaves behind: files, CSV rows and pixels. The folders share one static list, which a
 * GoogleTest environment works through after the last test. A game is driven by queueing SDL
 * events and then stepping frames, so an event has its effect in a later step. Several helpers
 * report trouble through GoogleTest themselves and belong inside a running test.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// Every temporary directory a test made, removed when the test program ends,
// also those of a test that stopped at a failed assertion before its own
// clean-up.
class TempDirCleanup : public ::testing::Environment {
  public:
    // The list lives inside the function so that it exists at its first use, even if a folder is
    // made while globals are still being set up.
    static std::vector<fs::path>& made() {
        static std::vector<fs::path> dirs;
        return dirs;
    }
    void TearDown() override {
        for (const fs::path& dir : made()) {
            // With an error code, remove_all does not throw for a folder it cannot delete, and the
            // loop goes on to the others.
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
        made().clear();
    }
};

::testing::Environment* const temp_dir_cleanup =
    ::testing::AddGlobalTestEnvironment(new TempDirCleanup);

}  // namespace

fs::path make_temp_dir(const std::string& tag) {
    static std::atomic<int> counter{0};
    // The random number keeps test programs running side by side apart; the counter keeps calls
    // within one program apart, even with the same tag.
    const fs::path dir = fs::temp_directory_path() /
                         ("tamsel_test_" + tag + "_" + std::to_string(std::random_device{}()) +
                          "_" + std::to_string(counter++));
    fs::remove_all(dir);
    fs::create_directories(dir);
    TempDirCleanup::made().push_back(dir);
    return dir;
}

#ifndef _WIN32
bool run_unprivileged(const std::function<void()>& body) {
    // Without root, permission bits already apply, so the body runs as it is.
    if (geteuid() != 0) {
        body();
        return true;
    }
    const passwd* nobody = getpwnam("nobody");
    const uid_t uid = nobody != nullptr ? nobody->pw_uid : 65534;
    const gid_t gid = nobody != nullptr ? nobody->pw_gid : 65534;
    // The group changes first: once the effective user is nobody, the right to choose another
    // group is gone.
    if (setegid(gid) != 0) return false;
    if (seteuid(uid) != 0) {
        (void)setegid(0);
        return false;
    }
    body();
    // Taken back in reverse, user first, so that the group is set with root's rights again.
    const bool restored = seteuid(0) == 0 && setegid(0) == 0;
    EXPECT_TRUE(restored) << "root's IDs could not be taken back";
    return true;
}
#endif

std::string read_file(const fs::path& path) {
    // Binary mode keeps CR LF as written; csv_rows checks for exactly these two bytes.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Walks the text once with one flag for being inside quotes. The line a,"b ""c"", d" gives two
// fields: a, and b "c", d. Commas and line breaks inside quotes are plain text.
std::vector<std::vector<std::string>> csv_rows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // A doubled quote must be looked for before a closing one, or "" would end the field
            // early.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row.push_back(std::move(field));
            // A moved-from string has no guaranteed content, so it is emptied before the next
            // field.
            field.clear();
        } else if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            // A bare LF fails the test but still ends the row, so parsing goes on; a CR without LF
            // after it is kept as text.
            EXPECT_EQ(c, '\r') << "a row without CR LF";
            if (c == '\r') ++i;
            row.push_back(std::move(field));
            rows.push_back(std::move(row));
            row.clear();
            field.clear();
        } else {
            field += c;
        }
    }
    EXPECT_TRUE(row.empty() && field.empty() && !quoted) << "the file ends inside a row";
    return rows;
}

std::chrono::system_clock::time_point local_time(int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = 2024 - 1900;
    tm.tm_mon = 2;
    tm.tm_mday = 5;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // Minus one lets mktime work out whether daylight saving applies on that day.
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

std::unique_ptr<Game> make_test_game(const fs::path& log_dir, TestGameOptions options) {
    options.dummy_video = true;
    return make_scenario_game(log_dir, options);
}

void reach_first_question(Game& game) {
    push_key(SDLK_SPACE);
    game.step_frame();
    wait_out_study_guard(game);
    push_key(SDLK_SPACE);
    game.step_frame();
    // A failed ASSERT leaves only this helper; the calling test runs on unless it checks for the
    // failure.
    ASSERT_EQ(game.state, GAME_STATES::PLAYING);
    ASSERT_FALSE(game.level_study_active());
}

void answer_rest_of_level_right(Game& game) {
    const int total = game.level_manager.get_level_info().total_questions;
    // Starts at the current question, so a level already begun is only finished: at index 5 of 12,
    // seven answers follow.
    for (int i = game.level_manager.current_trial_index; i < total; ++i) {
        game._handle_choice(right_option(game));
        run_until_not_feedback(game);
    }
}

Color pixel_at(SDL_Surface* surface, int x, int y) {
    SDL_LockSurface(surface);
    const int bpp = surface->format->BytesPerPixel;
    // Rows are pitch bytes apart, which can be more than width times bytes per pixel. The point
    // must lie inside the surface.
    const Uint8* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * bpp;
    Uint32 value = 0;
    std::memcpy(&value, p, static_cast<size_t>(std::min(bpp, 4)));
    SDL_UnlockSurface(surface);
    Uint8 r, g, b;
    SDL_GetRGB(value, surface->format, &r, &g, &b);
    return {r, g, b};
}

void push_random_input(Game& game, std::mt19937& rng, ScreenSize window) {
    auto pick = [&rng](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    // Eight of the twenty kinds, 12 to 19, push nothing, so frames also pass without input. Kinds
    // 6 to 8 fall through to a press anywhere when there are no options.
    const int kind = pick(0, 19);
    const bool on_guide = game.state == GAME_STATES::LICENSE;
    if (game.flow.stop_dialog_open && pick(0, 2) > 0) {
        // Either answer: Space goes on, Escape again stops.
        push_key(pick(0, 1) == 0 ? SDLK_SPACE : SDLK_ESCAPE);
    } else if (pick(0, on_guide ? 30 : 400) == 0) {
        push_key(SDLK_ESCAPE);  // rare in play, so that levels get finished
    } else if (game.state == GAME_STATES::MENU && pick(0, 3) == 0) {
        push_key(SDLK_i);
    } else if (kind < 6) {
        static const SDL_Keycode keys[] = {SDLK_SPACE, SDLK_RETURN, SDLK_LEFT,
                                           SDLK_RIGHT, SDLK_UP,     SDLK_DOWN};
        push_key(keys[pick(0, 5)]);
    } else if (kind < 9 && !game.option_rects.empty()) {
        const Rect& r = game.option_rects[static_cast<size_t>(
            pick(0, static_cast<int>(game.option_rects.size()) - 1))];
        Point at{r.x + r.width / 2, r.y + r.height / 2};
        if (game.screen != game.window_surface()) {
            // Option boxes are in screen pixels, while a press is in window pixels. With a 1440
            // wide screen shown 720 wide from x = 10, a centre at 400 is pressed at 10 + 400 * 720
            // / 1440 = 210.
            const Rect& t = game.present_target();
            at = {t.x + at.x * t.width / game.screen->w, t.y + at.y * t.height / game.screen->h};
        }
        push_mouse(at.x, at.y);
    } else if (kind < 10) {
        push_mouse(pick(0, window.width - 1), pick(0, window.height - 1));
    } else if (kind < 12) {
        push_wheel(pick(-3, 3));
    }
}
