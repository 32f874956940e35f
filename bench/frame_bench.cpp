// Frame cost of every screen against the floor (clear and present only), the
// time from process start to the first presented frame, and peak memory.
//
//   frame_bench              the table of frame costs, then start-up and memory
//   frame_bench --first-frame  (internal) build the game, present one frame, exit
//   frame_bench --sdl-frame    (internal) the same frame's floor: SDL started,
//                              a window of the game's size, its surface
//                              cleared and presented, nothing of the game
// Beside them the start-up of bench/sdl_reference, a program that links
// SDL2 alone: the reference the game's start-up is held to.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game.h"
#include "platform_utils.h"
#include "scenario.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path bench_log_dir() {
    static const fs::path dir =
        fs::temp_directory_path() / ("tamsel_bench_" + std::to_string(getpid()));
    return dir;
}

std::unique_ptr<Game> make_game() {
    // The dummy driver measures the drawing alone; bench.sh also runs the
    // table with SDL_VIDEODRIVER=x11 under Xvfb, where presenting is real.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
    ScenarioGameOptions options;
    options.seed = 2024;
    options.dummy_video = false;
    return make_scenario_game(bench_log_dir(), options);
}

Game& shared_game() {
    static std::unique_ptr<Game> game = make_game();
    return *game;
}

void floor_frame(benchmark::State& state) {
    Game& game = shared_game();
    const Uint32 background = SDL_MapRGB(game.screen->format, COLORS::BACKGROUND.r,
                                         COLORS::BACKGROUND.g, COLORS::BACKGROUND.b);
    for (auto _ : state) {
        SDL_FillRect(game.screen, nullptr, background);
        SDL_UpdateWindowSurface(game.window());
    }
}

// A frame whose picture changed: painted from scratch and presented, as the
// first frame of a screen or after an expose.
void painted_frame(benchmark::State& state, const std::string& screen) {
    Game& game = shared_game();
    show_named_screen(game, screen);
    const int timer = game.feedback_timer;
    for (auto _ : state) {
        if (timer > 0) game.feedback_timer = timer;  // keep the toast on screen
        game._window_changed(false);
        game.draw();
    }
    game._finish_session("stopped");
}

// A frame while nothing on the screen changes, as the game draws it 60 times
// a second between the player's presses.
void kept_frame(benchmark::State& state, const std::string& screen) {
    Game& game = shared_game();
    show_named_screen(game, screen);
    const int timer = game.feedback_timer;
    game._window_changed(false);
    game.draw();
    for (auto _ : state) {
        if (timer > 0) game.feedback_timer = timer;
        game.draw();
    }
    game._finish_session("stopped");
}

// The browser's game natively, its overlay handing each payload to a page
// that takes every one: a painted frame splits the frame's texts off for the
// page, paints the rest and builds and compares the payload; a kept frame
// builds and compares the payload alone. The canvas is not put on a page.
struct BenchPage : GameUiPage {
    bool available() override { return true; }
    bool set_state(const std::string&) override { return true; }
    bool set_toast_kind(std::string_view) override { return true; }
    JsValue consume_action() override { return {}; }
    void focus_canvas() override {}
};

Game& shared_web_game() {
    static BenchPage page;
    static std::unique_ptr<Game> game = [] {
        ScenarioGameOptions options;
        options.seed = 2024;
        options.dummy_video = false;
        options.web = true;
        auto made = make_scenario_game(bench_log_dir() / "web", options);
        install_web_dom_overlay(*made, "tamsel_54", &page);
        return made;
    }();
    return *game;
}

void browser_frame(benchmark::State& state, const std::string& screen, bool painted) {
    Game& game = shared_web_game();
    show_named_screen(game, screen);
    const int timer = game.feedback_timer;
    game._window_changed(false);
    game.draw();
    for (auto _ : state) {
        if (timer > 0) game.feedback_timer = timer;
        if (painted) game._window_changed(false);
        game.draw();
    }
    game._finish_session("stopped");
}

// The screens the browser shows (its page has the settings).
constexpr const char* BROWSER_SCREENS[] = {
    "menu",           "study, 3 lines", "study, 5 lines", "question", "question + toast",
    "level complete", "game complete",  "guide"};

// The same, in a 1920 x 1080 window (a maximised window or full screen on a
// full-HD display): the 1440 x 900 frame is painted and then shown scaled by
// 1.2 with margins. The floor is clearing and presenting a 1920 x 1080 window.
class ScaledWindow {
  public:
    explicit ScaledWindow(Game& game) : game_(game) { resize(1920, 1080); }
    ~ScaledWindow() { resize(1440, 900); }

  private:
    void resize(int w, int h) {
        SDL_SetWindowSize(game_.window(), w, h);
        game_.step_frame();
    }
    Game& game_;
};

void scaled_floor(benchmark::State& state) {
    Game& game = shared_game();
    ScaledWindow scaled(game);
    SDL_Surface* window = game.window_surface();
    const Uint32 background = SDL_MapRGB(window->format, COLORS::BACKGROUND.r, COLORS::BACKGROUND.g,
                                         COLORS::BACKGROUND.b);
    for (auto _ : state) {
        SDL_FillRect(window, nullptr, background);
        SDL_UpdateWindowSurface(game.window());
    }
}

// A painted frame in the scaled window shows a changed picture: the question
// and the next one in turn, as in play. Only the window rows a change reaches
// are scaled and sent, so repainting the same picture would cost less than
// play does. "whole" repaints as after an expose: every row scaled and sent.
enum class ScaledPaint { Changed, Whole, Kept };

void scaled_frame(benchmark::State& state, ScaledPaint paint) {
    Game& game = shared_game();
    ScaledWindow scaled(game);
    show_named_screen(game, "question");
    game._window_changed(false);
    game.draw();
    int trial = game.level_manager.current_trial_index;
    const long long presented = game.presented_frames;
    for (auto _ : state) {
        if (paint == ScaledPaint::Changed) {
            trial ^= 1;
            game.level_manager.current_trial_index = trial;
        } else if (paint == ScaledPaint::Whole) {
            game._window_changed(false);
        }
        game.draw();
    }
    const bool all_painted = game.presented_frames - presented == state.iterations();
    if (paint != ScaledPaint::Kept && !all_painted) state.SkipWithError("a frame was not painted");
    game._finish_session("stopped");
}

// Collects the mean time per frame of every benchmark.
class TableReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                results[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> results;
};

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Three levels played as a player would, frame by frame without the limiter:
// a few seconds on each study screen, a second and a half on each question,
// the toast, the level card. Every frame runs events, update and draw.
void measure_played_levels(double floor_us) {
    Game& game = shared_game();
    show_named_screen(game, "menu");
    game._window_changed(false);
    game.draw();
    long long frames = 0;
    const long long painted_before = game.presented_frames;
    const auto start = std::chrono::steady_clock::now();
    auto run_frames = [&](int count) {
        for (int i = 0; i < count; ++i, ++frames) game.step_frame();
    };
    run_frames(60);
    push_key(SDLK_SPACE);  // the menu's start
    run_frames(1);
    PlayOptions play;
    play.study_frames = 180;
    play.question_frames = 90;
    play.card_frames = 120;
    play.done = [](const Game& g) { return g.level_manager.current_level == 3; };
    frames += play_game(game, play).frames;
    const double us = seconds_since(start) * 1e6 / static_cast<double>(frames);
    std::printf(
        "\nThree levels played (%lld frames, %lld painted): %.1f us per frame, %.2f x floor\n",
        frames, game.presented_frames - painted_before, us, floor_us > 0 ? us / floor_us : 0.0);
    game._finish_session("stopped");
}

// The peak resident memory of this process, in kB, from the kernel's own
// account of this program image; 0 where there is none to read.
long own_peak_kb() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
    }
    std::fclose(status);
    return kb;
}

// Starts this program again in --first-frame mode and measures, from just
// before the spawn, the time until the child reports its first presented
// frame on a pipe; the child also sends its peak resident memory. (The
// rusage of a spawned child would not do: a child spawned with a shared
// address space inherits the peak of this, much larger, process.)
// Starts of each program measured, for a median that a busy moment moves
// little.
constexpr int START_RUNS = 11;

// Returns the median, in ms (0 when no start reported its frame).
double measure_start_up(const char* program, std::vector<std::string> args, const char* what,
                        int runs = 5) {
    std::vector<double> times;
    std::vector<long> peaks;
    for (int i = 0; i < runs; ++i) {
        int fds[2];
        if (pipe(fds) != 0) return 0;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<char*> argv{const_cast<char*>(program)};
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ) != 0) return 0;
        close(fds[1]);
        char byte = 0;
        const bool reported = read(fds[0], &byte, 1) == 1;
        const double elapsed = seconds_since(start);
        long peak_kb = 0;
        if (reported && read(fds[0], &peak_kb, sizeof peak_kb) == sizeof peak_kb) {
            peaks.push_back(peak_kb);
        }
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        posix_spawn_file_actions_destroy(&actions);
        if (reported) times.push_back(elapsed * 1000.0);
    }
    std::sort(times.begin(), times.end());
    if (times.size() == 1) {
        std::printf("%-22s %6.1f ms", what, times.front());
    } else if (!times.empty()) {
        std::printf("%-22s %6.1f ms (min %.1f, max %.1f)", what, times[times.size() / 2],
                    times.front(), times.back());
    }
    if (!peaks.empty()) {
        std::printf(", peak resident memory %.1f MB",
                    static_cast<double>(*std::max_element(peaks.begin(), peaks.end())) / 1024.0);
    }
    std::printf("\n");
    return times.empty() ? 0.0 : times[times.size() / 2];
}

// Reports the first frame on the pipe, then the peak memory until then.
int report_first_frame() {
    const char byte = 1;
    if (write(3, &byte, 1) != 1) return 1;
    // After the first frame, whose surfaces, fonts and caches make the peak.
    const long peak_kb = own_peak_kb();
    if (write(3, &peak_kb, sizeof peak_kb) != sizeof peak_kb) return 1;
    return 0;
}

int first_frame_mode(const char* log_dir) {
    auto game = log_dir == nullptr ? make_game() : [log_dir] {
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
        ScenarioGameOptions options;
        options.seed = 2024;
        options.dummy_video = false;
        return make_scenario_game(log_dir, options);
    }();
    game->draw();
    return report_first_frame();
}

// A history of `answers` answer rows in `dir`: whole games of 170 answers
// (20 levels of 6 to 12 questions), each with its session row.
void write_history(const fs::path& dir, long answers) {
    fs::create_directories(dir);
    std::ofstream sessions(dir / "tamsel_54_time_based_prospective_sessions.csv",
                           std::ios::binary | std::ios::trunc);
    std::ofstream rows(dir / "tamsel_54_time_based_prospective_trials.csv",
                       std::ios::binary | std::ios::trunc);
    sessions << "game,status,started_at,ended_at,duration_seconds,language,levels_cleared,"
                "correct_actions,wrong_actions,hints_used,restarts,score\r\n";
    rows << "session_started_at,answered_at,level,question,questions_in_level,promise,errand,"
            "expected,chosen,correct,outcome,response_ms,input\r\n";
    std::string buffer;
    long written = 0;
    for (long game = 0; written < answers; ++game) {
        char stamp[64];
        std::snprintf(stamp, sizeof stamp, "20%02d-%02d-%02dT10:00:00",
                      static_cast<int>(10 + game / 336), static_cast<int>(1 + game / 28 % 12),
                      static_cast<int>(1 + game % 28));
        const std::string started = stamp;
        const std::string day = started.substr(0, 11);
        int in_game = 0;
        for (int level = 1; level <= 20 && written < answers; ++level) {
            const int questions = level <= 6 ? 6 : level <= 12 ? 8 : level <= 17 ? 10 : 12;
            for (int q = 1; q <= questions && written < answers; ++q, ++written, ++in_game) {
                const bool promise = q == questions / 2;
                char row[96];
                std::snprintf(row, sizeof row, "%s,%s10:%d:%d,%d,%d,%d", started.c_str(),
                              day.c_str(), 10 + in_game / 60, 10 + in_game % 50, level, q,
                              questions);
                buffer += row;
                buffer += promise ? ",1,약 먹기,알림,알림,1,promise_kept,2310,key\r\n"
                                  : ",0,,여름,여름,1,answer_right,1870,mouse\r\n";
            }
        }
        sessions << "tamsel_54_time_based_prospective,"
                 << (in_game == 170 ? "completed" : "stopped") << ',' << started << ','
                 << std::string(started, 11) << "10:15:00,900,ko," << (in_game == 170 ? 20 : 0)
                 << ',' << in_game << ",0,0,0," << in_game << "\r\n";
        if (buffer.size() > (1 << 20)) {
            rows << buffer;
            buffer.clear();
        }
    }
    rows << buffer;
}

// The first frame with a history of each length behind it: the first start
// after the history was written (the summary is made then) and the starts
// after it.
void measure_start_up_with_histories(const char* self) {
    std::printf("\nStart-up to the first presented frame with a history of answer rows:\n");
    for (const long answers : {0L, 10000L, 100000L, 1000000L}) {
        const fs::path dir = bench_log_dir() / ("history_" + std::to_string(answers));
        if (answers > 0) write_history(dir, answers);
        std::error_code ec;
        const auto size =
            answers > 0 ? fs::file_size(dir / "tamsel_54_time_based_prospective_trials.csv", ec)
                        : 0;
        std::printf("  %7ld rows (%5.1f MB)\n", answers, static_cast<double>(size) / 1e6);
        measure_start_up(self, {"--first-frame", dir.string()}, "    first start", 1);
        measure_start_up(self, {"--first-frame", dir.string()}, "    later starts", 5);
        fs::remove_all(dir);
    }
}

// What SDL alone costs before the first frame, in this same program (the
// same libraries to load): the floor under the game's start-up.
int sdl_frame_mode() {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
    // The window's framebuffer as the game has it (not SDL's GL texture).
    if (const char* driver = SDL_GetCurrentVideoDriver()) choose_window_framebuffer(driver);
    SDL_Window* window =
        SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, SCREEN_WIDTH,
                         SCREEN_HEIGHT, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (window == nullptr) return 1;
    SDL_ShowWindow(window);
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return 1;
    SDL_FillRect(surface, nullptr,
                 SDL_MapRGB(surface->format, COLORS::BACKGROUND.r, COLORS::BACKGROUND.g,
                            COLORS::BACKGROUND.b));
    SDL_UpdateWindowSurface(window);
    const int reported = report_first_frame();
    SDL_DestroyWindow(window);
    SDL_Quit();
    return reported;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--first-frame") == 0) {
        return first_frame_mode(argc > 2 ? argv[2] : nullptr);
    }
    if (argc > 1 && std::strcmp(argv[1], "--sdl-frame") == 0) return sdl_frame_mode();

    benchmark::RegisterBenchmark("floor", floor_frame)->Unit(benchmark::kMicrosecond);
    for (const char* screen : NAMED_SCREENS) {
        benchmark::RegisterBenchmark(
            (std::string("painted: ") + screen).c_str(),
            [screen](benchmark::State& state) { painted_frame(state, screen); })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(
            (std::string("kept: ") + screen).c_str(),
            [screen](benchmark::State& state) { kept_frame(state, screen); })
            ->Unit(benchmark::kMicrosecond);
    }
    for (const char* screen : BROWSER_SCREENS) {
        for (const bool painted : {true, false}) {
            benchmark::RegisterBenchmark(
                (std::string(painted ? "browser painted: " : "browser kept: ") + screen).c_str(),
                [screen, painted](benchmark::State& state) {
                    browser_frame(state, screen, painted);
                })
                ->Unit(benchmark::kMicrosecond);
        }
    }
    benchmark::RegisterBenchmark("scaled: floor", scaled_floor)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("scaled: painted question", [](benchmark::State& state) {
        scaled_frame(state, ScaledPaint::Changed);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("scaled: whole question", [](benchmark::State& state) {
        scaled_frame(state, ScaledPaint::Whole);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("scaled: kept question", [](benchmark::State& state) {
        scaled_frame(state, ScaledPaint::Kept);
    })->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // "painted": the frame a change of picture costs (drawn and presented);
    // "kept": each frame while the picture stays as it is.
    const double floor_us = reporter.results["floor"];
    auto ratio = [floor_us](double us) { return floor_us > 0 ? us / floor_us : 0.0; };
    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    std::printf("\nVideo driver: %s\n", driver != nullptr ? driver : "default");
    std::printf("%-20s %12s %9s %12s %9s\n", "screen (1440x900)", "painted us", "x floor",
                "kept us", "x floor");
    std::printf("%-20s %12.1f %9.2f\n", "floor", floor_us, 1.0);
    for (const char* screen : NAMED_SCREENS) {
        const double painted = reporter.results[std::string("painted: ") + screen];
        const double kept = reporter.results[std::string("kept: ") + screen];
        std::printf("%-20s %12.1f %9.2f %12.2f %9.3f\n", screen, painted, ratio(painted), kept,
                    ratio(kept));
    }
    const double scaled_floor_us = reporter.results["scaled: floor"];
    const double scaled_painted = reporter.results["scaled: painted question"];
    const double scaled_kept = reporter.results["scaled: kept question"];
    const double scaled_whole = reporter.results["scaled: whole question"];
    auto scaled_ratio = [scaled_floor_us](double us) {
        return scaled_floor_us > 0 ? us / scaled_floor_us : 0.0;
    };
    std::printf("\n%-20s %12s %9s %12s %9s\n", "window 1920x1080", "painted us", "x floor",
                "kept us", "x floor");
    std::printf("%-20s %12.1f %9.2f\n", "floor", scaled_floor_us, 1.0);
    std::printf("%-20s %12.1f %9.2f %12.2f %9.3f\n", "question, scaled", scaled_painted,
                scaled_ratio(scaled_painted), scaled_kept, scaled_ratio(scaled_kept));
    std::printf("%-20s %12.1f %9.2f\n", "question, whole", scaled_whole,
                scaled_ratio(scaled_whole));
    std::printf("\n%-20s %12s %9s %12s %9s\n", "browser (natively)", "painted us", "x floor",
                "kept us", "x floor");
    for (const char* screen : BROWSER_SCREENS) {
        const double painted = reporter.results[std::string("browser painted: ") + screen];
        const double kept = reporter.results[std::string("browser kept: ") + screen];
        std::printf("%-20s %12.1f %9.2f %12.2f %9.3f\n", screen, painted, ratio(painted), kept,
                    ratio(kept));
    }
    measure_played_levels(floor_us);
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("\nPeak resident memory of this benchmark run: %.1f MB\n",
                usage.ru_maxrss / 1024.0);
    std::printf("\nStart-up to the first presented frame, median of %d:\n", START_RUNS);
    const double game_ms =
        measure_start_up("/proc/self/exe", {"--first-frame"}, "the game", START_RUNS);
    measure_start_up("/proc/self/exe", {"--sdl-frame"}, "SDL in this program", START_RUNS);
    const double reference_ms = measure_start_up(
        TAMSEL_SDL_REFERENCE, {std::to_string(SCREEN_WIDTH), std::to_string(SCREEN_HEIGHT)},
        "SDL2 alone (reference)", START_RUNS);
    if (game_ms > 0 && reference_ms > 0) {
        std::printf("the game / the reference: %.2f x (goal: 1.3 x or less)\n",
                    game_ms / reference_ms);
    }
    measure_start_up_with_histories("/proc/self/exe");
    fs::remove_all(bench_log_dir());
    return 0;
}
