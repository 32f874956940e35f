// A long run of seeded random input: every kind of event the game takes, in
// batches of one frame each, with the game's invariants checked after every
// event and every frame. The seed is fixed (54) unless TAMSEL_RANDOM_SEED gives
// another; TAMSEL_RANDOM_FRAMES and TAMSEL_RANDOM_EVENTS set the run's length
// (tools/test/long_run.sh runs a long one).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "test_support.h"
#include "web_dom_overlay.h"

namespace fs = std::filesystem;

namespace {

long long env_number(const char* name, long long fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atoll(text) : fallback;
}

std::vector<std::string> split_row(const std::string& row) {
    std::vector<std::string> fields;
    std::string field;
    std::stringstream stream(row);
    while (std::getline(stream, field, ',')) fields.push_back(field);
    if (!row.empty() && row.back() == ',') fields.emplace_back();
    return fields;
}

// Makes one random event of any kind the game takes.
class EventSource {
  public:
    explicit EventSource(std::uint64_t seed) : rng_(seed) {}

    SDL_Event next() {
        SDL_Event event{};
        // Quits are rare: each one ends the program, which the run then
        // starts again.
        if (pick(0, 999) == 0) {
            event.type = SDL_QUIT;
            return event;
        }
        const int kind = pick(0, 98);
        if (kind < 45) {
            static const SDL_Keycode keys[] = {SDLK_SPACE, SDLK_RETURN, SDLK_ESCAPE,   SDLK_i,
                                               SDLK_LEFT,  SDLK_RIGHT,  SDLK_UP,       SDLK_DOWN,
                                               SDLK_a,     SDLK_TAB,    SDLK_KP_ENTER, SDLK_F1};
            // Space and Return most often, so that games actually progress.
            const int k = pick(0, 9) < 5 ? pick(0, 1) : pick(0, 11);
            event.type = SDL_KEYDOWN;
            event.key.keysym.sym = keys[k];
        } else if (kind < 75) {
            event.type = SDL_MOUSEBUTTONDOWN;
            event.button.button = static_cast<Uint8>(pick(0, 9) < 8 ? SDL_BUTTON_LEFT : pick(2, 5));
            event.button.x = pick(-300, 1800);
            event.button.y = pick(-300, 1200);
        } else if (kind < 88) {
            event.type = SDL_FINGERDOWN;
            std::uniform_real_distribution<float> spread(-0.5f, 1.5f);
            event.tfinger.x = spread(rng_);
            event.tfinger.y = spread(rng_);
        } else if (kind < 96) {
            event.type = SDL_MOUSEWHEEL;
            event.wheel.y = pick(0, 3) == 0 ? pick(-2000000000, 2000000000) : pick(-5, 5);
        } else {
            event.type = SDL_KEYUP;
            event.key.keysym.sym = SDLK_SPACE;
        }
        return event;
    }

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

  private:
    std::mt19937_64 rng_;
};

// Watches the log file and the open session: every new row must have 12
// fields and count exactly the answers given in its session.
class SessionWatch {
  public:
    // A new program on the same log: the file offset carries over.
    void attach(const Game& game) {
        game_ = &game;
        was_active_ = false;
        last_trials_ = 0;
        answers_ = 0;
    }

    void after_step(const std::string& where) {
        if (game_->session_active && !was_active_) answers_ = 0;
        if (game_->total_trials > last_trials_) answers_ += game_->total_trials - last_trials_;
        last_trials_ = game_->total_trials;
        was_active_ = game_->session_active;
        read_new_rows(where);
    }

    long long rows() const { return rows_; }

  private:
    void read_new_rows(const std::string& where) {
        const fs::path path = game_->session_logger.log_path();
        std::error_code ec;
        const auto size = fs::file_size(path, ec);
        if (ec || size == offset_) return;
        std::ifstream file(path, std::ios::binary);
        file.seekg(static_cast<std::streamoff>(offset_));
        std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        offset_ = size;
        std::size_t start = 0;
        for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos;
             start = end + 2) {
            const std::string row = text.substr(start, end - start);
            const std::vector<std::string> fields = split_row(row);
            ASSERT_EQ(fields.size(), 12u) << where << ": " << row;
            if (fields[0] == "game") continue;  // the header
            ++rows_;
            const long long counted = std::atoll(fields[7].c_str()) + std::atoll(fields[8].c_str());
            EXPECT_EQ(counted, answers_) << where << ": " << row;
            answers_ = 0;
        }
        EXPECT_EQ(start, text.size()) << where << ": a row without its line end";
    }

    const Game* game_ = nullptr;
    bool was_active_ = false;
    int last_trials_ = 0;
    long long answers_ = 0;
    long long rows_ = 0;
    std::uintmax_t offset_ = 0;
};

// A page whose player presses its buttons at random, sometimes sending texts
// no state accepts, and which checks every payload it is handed.
class RandomPage : public GameUiPage {
  public:
    explicit RandomPage(std::uint64_t seed) : rng_(seed) {}

    bool available() override { return true; }
    bool set_state(const std::string& payload) override {
        ++payloads;
        for (unsigned char c : payload) {
            if (c < 0x20 || c > 0x7e) {
                bad_payload = payload;
                return true;
            }
        }
        if (!nlohmann::json::accept(payload)) bad_payload = payload;
        return true;
    }
    JsValue consume_action() override {
        const int kind = pick(0, 19);
        JsValue value;
        if (kind < 12) return value;  // undefined: nothing pressed
        static const char* const texts[] = {"start", "next",  "menu",     "",          "7",
                                            "Start", "next ", "\xff\xfe", "다음 단계", "menu\n"};
        if (kind < 18) {
            value.kind = JsValue::Kind::String;
            value.text = texts[pick(0, 9)];
        } else if (kind == 18) {
            value.kind = JsValue::Kind::Number;
            value.number = pick(-2, 2);
        } else {
            value.kind = pick(0, 1) == 0 ? JsValue::Kind::Null : JsValue::Kind::Failure;
        }
        return value;
    }
    bool set_toast_kind(std::string_view kind) override {
        if (kind != "right" && kind != "wrong") bad_payload = "toast kind " + std::string(kind);
        return true;
    }
    void focus_canvas() override {}

    long long payloads = 0;
    std::string bad_payload;

  private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    std::mt19937_64 rng_;
};

void check_invariants(const Game& game, const std::string& where) {
    const auto& states = GAME_STATES::ALL;
    ASSERT_NE(std::find(states.begin(), states.end(), game.state), states.end()) << where;
    ASSERT_GE(game.total_score, 0) << where;
    ASSERT_LE(game.total_score, game.total_trials) << where;
    if (!game.option_rects.empty()) {
        ASSERT_GE(game.keyboard_focus_index, 0) << where;
        ASSERT_LT(game.keyboard_focus_index, static_cast<int>(game.option_rects.size())) << where;
    }
    ASSERT_GE(game.license_scroll_offset, 0) << where;
    const bool open_state = game.state == GAME_STATES::PLAYING ||
                            game.state == GAME_STATES::FEEDBACK ||
                            game.state == GAME_STATES::LEVEL_COMPLETE;
    ASSERT_EQ(game.session_active, open_state) << where;
    ASSERT_EQ(game.session_logger.active(), open_state) << where;
}

}  // namespace

void run_random_inputs(bool web) {
    // A fixed seed by default, so that every run of the suite tries the same
    // inputs and a failure comes back on the next run; another seed explores.
    const auto seed = static_cast<std::uint64_t>(env_number("TAMSEL_RANDOM_SEED", 54));
    const long long frames = env_number("TAMSEL_RANDOM_FRAMES", 4000);
    const long long min_events = env_number("TAMSEL_RANDOM_EVENTS", 20000);
    SCOPED_TRACE("replay with TAMSEL_RANDOM_SEED=" + std::to_string(seed));
    // Printed before the run too: a crash ends the run before the figures.
    std::printf("random inputs (%s): seed %llu (TAMSEL_RANDOM_SEED sets another)\n",
                web ? "browser" : "desktop", static_cast<unsigned long long>(seed));
    std::fflush(stdout);

    const fs::path log_dir = make_temp_dir("random");
    RandomPage page(seed);
    std::shared_ptr<BrowserOverlayBridge> bridge;
    auto start_program = [&](std::uint64_t program_seed) {
        auto game =
            make_test_game(log_dir, {{1440, 900}, web, static_cast<unsigned>(program_seed)});
        if (web) bridge = install_web_dom_overlay(*game, "tamsel_54", &page);
        return game;
    };
    auto game = start_program(seed);
    EventSource events(seed);
    SessionWatch watch;
    watch.attach(*game);
    long long restarts = 0;
    const int per_frame =
        static_cast<int>(std::max<long long>(1, (2 * min_events + frames - 1) / frames));

    long long sent = 0;
    long long frames_run = 0;
    const auto started = std::chrono::steady_clock::now();
    for (long long frame = 0; frame < frames || sent < min_events; ++frame) {
        // One frame: its events handled one by one in queue order, as the
        // loop's event step would (a quit drops the rest of the batch), then
        // the update and the draw.
        const int batch = events.pick(0, per_frame);
        bool quit = false;
        for (int i = 0; i < batch && !quit; ++i) {
            SDL_Event event = events.next();
            SDL_PushEvent(&event);
            ++sent;
            quit = !game->handle_events();
            const std::string where =
                "frame " + std::to_string(frame) + " event " + std::to_string(i);
            watch.after_step(where);
            // After a quit the session is closed whatever the state shows.
            if (quit) {
                ASSERT_FALSE(game->session_active) << where;
            } else {
                check_invariants(*game, where);
            }
            if (::testing::Test::HasFatalFailure()) return;
        }
        game->update();
        game->draw();
        const std::string where = "frame " + std::to_string(frame) + " after update";
        watch.after_step(where);
        if (quit) {
            // The program ends after this frame; the next run starts afresh.
            game.reset();
            game = start_program(seed + ++restarts);
            watch.attach(*game);
        } else {
            check_invariants(*game, where);
        }
        ASSERT_EQ(page.bad_payload, "") << where;
        if (::testing::Test::HasFatalFailure()) return;
        ++frames_run;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf(
        "random inputs (%s): seed %llu, %lld events, %lld frames, %lld rows, %lld restarts, %lld "
        "payloads, %.1f s\n",
        web ? "browser" : "desktop", static_cast<unsigned long long>(seed), sent, frames_run,
        watch.rows(), restarts, page.payloads, seconds);
    game.reset();
    fs::remove_all(log_dir);
}

TEST(RandomInputs, DesktopGameKeepsItsInvariants) {
    run_random_inputs(false);
}

TEST(RandomInputs, BrowserGameWithPageActionsKeepsItsInvariants) {
    run_random_inputs(true);
}
