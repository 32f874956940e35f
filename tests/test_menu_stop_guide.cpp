// The buttons beside the game's flow: the desktop menu's (start, continue,
// guide, records), continuing from the player's own logs, the stop button
// with its dialog, and the guide scrolled like a document. Flow first, then
// what the window shows, then the browser overlay's side.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "log_file_faults.h"
#include "page_plan.h"
#include "records_progress.h"
#include "rehearsal_log.h"
#include "test_support.h"
#include "trial_log.h"

namespace fs = std::filesystem;

namespace {

const std::string ANSWERS_HEADER =
    "session_started_at,answered_at,level,question,questions_in_level,promise,errand,expected,"
    "chosen,correct,outcome,response_ms,input\r\n";
const std::string SESSIONS_HEADER =
    "game,status,started_at,ended_at,duration_seconds,language,levels_cleared,correct_actions,"
    "wrong_actions,hints_used,restarts,score\r\n";

// One answer row of level `level`, question `question` of `of`.
std::string answer_row(int level, int question, int of, const std::string& errand = "") {
    return "2024-03-05T10:00:00,2024-03-05T10:00:09," + std::to_string(level) + "," +
           std::to_string(question) + "," + std::to_string(of) + ",0," + errand +
           ",3,3,1,answer_right,900,key\r\n";
}

std::string session_row(const std::string& status, int levels_cleared) {
    return "tamsel_54_time_based_prospective," + status +
           ",2024-03-05T10:00:00,2024-03-05T10:09:00,540,ko," + std::to_string(levels_cleared) +
           ",10,0,0,0,10\r\n";
}

void write_text(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

fs::path answers_path(const Game& game) {
    return fs::path(game.trial_log.path());
}

fs::path sessions_path(const Game& game) {
    return fs::path(game.session_logger.log_path());
}

// Level `level_index`'s study screen taken, then every question answered
// right, up to the end of its last feedback period.
void play_level_right(Game& game) {
    while (game.state == GAME_STATES::PLAYING || game.state == GAME_STATES::FEEDBACK) {
        if (game.state == GAME_STATES::PLAYING) {
            if (game.level_study_active()) {
                wait_out_study_guard(game);
                push_key(SDLK_SPACE);
            } else {
                game.keyboard_focus_index = right_option(game);
                push_key(SDLK_SPACE);
            }
        }
        game.step_frame();
    }
}

Rect button_rect(const Game& game, MenuAction action) {
    for (const MenuButton& button : game.flow.current_menu_buttons()) {
        if (button.action == action) return button.rect;
    }
    ADD_FAILURE() << "no such menu button";
    return Rect{};
}

void click(const Rect& rect) {
    push_mouse(rect.centerx(), rect.centery());
}

}  // namespace

// ---- Continuing ----------------------------------------------------------------

class Continuing : public GameTest<> {
  protected:
    // A game made after earlier games left their rows in its folder.
    void remake_with(const std::string& sessions, const std::string& answers) {
        game.reset();
        write_text(log_dir / "tamsel_54_time_based_prospective_sessions.csv", sessions);
        write_text(log_dir / "tamsel_54_time_based_prospective_trials.csv", answers);
        game = make_test_game(log_dir);
    }
};

TEST_F(Continuing, OffersTheLevelAfterTheHighestFinishedButSpaceStillStartsLevelOne) {
    EXPECT_EQ(game->flow.continue_level, 1);
    for (const MenuButton& button : game->flow.current_menu_buttons()) {
        EXPECT_NE(button.action, MenuAction::Continue) << "nothing to continue";
    }
    remake_with(SESSIONS_HEADER + session_row("stopped", 1),
                ANSWERS_HEADER + answer_row(1, 6, 6) + answer_row(2, 6, 6) + answer_row(3, 7, 7) +
                    answer_row(4, 3, 7));
    ASSERT_EQ(game->flow.continue_level, 4);
    const auto buttons = game->flow.current_menu_buttons();
    ASSERT_GE(buttons.size(), 2u);
    EXPECT_EQ(buttons[1].action, MenuAction::Continue);
    EXPECT_EQ(buttons[1].label, "4단계부터 이어하기");

    push_key(SDLK_SPACE);
    game->step_frame();
    EXPECT_EQ(game->state, GAME_STATES::PLAYING);
    EXPECT_EQ(game->level_manager.current_level, 0);
    push_key(SDLK_ESCAPE);
    push_key(SDLK_ESCAPE);
    click(Rect{5, 5, 1, 1});  // away from the buttons: the plain start
    game->step_frame();
    EXPECT_EQ(game->level_manager.current_level, 0);
}

TEST_F(Continuing, AContinuedGameWritesRowsAsOneBegunThere) {
    remake_with(SESSIONS_HEADER, ANSWERS_HEADER + answer_row(6, 7, 7));
    ASSERT_EQ(game->flow.continue_level, 7);
    click(button_rect(*game, MenuAction::Continue));
    game->step_frame();
    ASSERT_EQ(game->state, GAME_STATES::PLAYING);
    EXPECT_EQ(game->level_manager.current_level, 6);
    EXPECT_EQ(game->total_trials, 0);
    play_level_right(*game);
    ASSERT_EQ(game->state, GAME_STATES::LEVEL_COMPLETE);
    const int questions = game->level_manager.get_level_info().total_questions;
    game->_finish_session("stopped");

    // The earlier game's file has an older header: it stays as it was, and
    // this game's rows go beside it.
    EXPECT_EQ(read_file(log_dir / "tamsel_54_time_based_prospective_trials.csv"),
              ANSWERS_HEADER + answer_row(6, 7, 7));
    EXPECT_EQ(answers_path(*game).filename(), "tamsel_54_time_based_prospective_trials_2.csv");
    const auto answers = csv_rows(read_file(answers_path(*game)));
    ASSERT_EQ(answers.size(), 1u + static_cast<size_t>(questions));
    EXPECT_EQ(answers.back()[2], "7");
    EXPECT_EQ(answers.back()[3], std::to_string(questions));
    const auto sessions = csv_rows(read_file(sessions_path(*game)));
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[1][1], "stopped");
    EXPECT_EQ(sessions[1][6], "1");  // levels_cleared
    EXPECT_EQ(sessions[1][7], std::to_string(questions));
    // The level just finished raises the offer at once.
    EXPECT_EQ(game->flow.continue_level, 8);
}

TEST_F(Continuing, FinishingLevelTwentyCompletesAGameOfFewerThan170Answers) {
    remake_with(SESSIONS_HEADER + session_row("completed", 20), ANSWERS_HEADER);
    ASSERT_EQ(game->flow.continue_level, TOTAL_LEVELS);
    game->flow.menu_focus_index = 1;  // the continue button, beside the start
    push_key(SDLK_RETURN);
    game->step_frame();
    ASSERT_EQ(game->level_manager.current_level, TOTAL_LEVELS - 1);
    play_level_right(*game);
    EXPECT_EQ(game->state, GAME_STATES::GAME_COMPLETE);
    const auto sessions = csv_rows(read_file(sessions_path(*game)));
    ASSERT_EQ(sessions.size(), 3u);
    EXPECT_EQ(sessions[2][1], "completed");
    EXPECT_LT(std::stoi(sessions[2][7]) + std::stoi(sessions[2][8]), 170);
}

TEST_F(Continuing, ALevelIsFinishedWithItsLastAnswerEvenWhenStoppedDuringItsToast) {
    push_key(SDLK_SPACE);
    game->step_frame();
    const size_t questions = game->level_manager.trials.size();
    // Every answer of level 1; the game ends during the last one's toast.
    while (!(game->state == GAME_STATES::FEEDBACK &&
             game->level_manager.current_trial_index + 1 == static_cast<int>(questions))) {
        if (game->state == GAME_STATES::PLAYING) {
            if (game->level_study_active()) {
                wait_out_study_guard(*game);
            } else {
                game->keyboard_focus_index = right_option(*game);
            }
            push_key(SDLK_SPACE);
        }
        game->step_frame();
        ASSERT_NE(game->state, GAME_STATES::LEVEL_COMPLETE);
    }
    EXPECT_EQ(game->flow.continue_level, 2);
    game->_finish_session("stopped");
    const auto sessions = csv_rows(read_file(sessions_path(*game)));
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[1][6], "1");  // levels_cleared
    // The next start offers what this one counted.
    remake_with(read_file(sessions_path(*game)), read_file(answers_path(*game)));
    EXPECT_EQ(game->flow.continue_level, 2);
}

// The line at the foot of the screen, or nothing.
std::string foot_notice(const Game& game) {
    for (const DrawCommand& command : game.shown_commands()) {
        if (const auto* text = std::get_if<cmd::Text>(&command)) {
            if (text->text == RECORD_NOTICES::NOT_KEPT || text->text == RECORD_NOTICES::NOT_READ) {
                return text->text;
            }
        }
    }
    return {};
}

TEST_F(Continuing, TheMenuSaysWhenRecordsAreNotKeptUntilTheyAre) {
    // Every write fails as a full disk would: the rows wait in memory.
    set_append_fault_for_tests([] { return true; });
    reach_first_question(*game);
    game->keyboard_focus_index = right_option(*game);
    push_key(SDLK_SPACE);
    game->step_frame();
    push_key(SDLK_ESCAPE);
    push_key(SDLK_ESCAPE);
    game->step_frame();
    EXPECT_EQ(game->state, GAME_STATES::MENU);
    EXPECT_EQ(foot_notice(*game), RECORD_NOTICES::NOT_KEPT);
    // Painted at the foot, in the toasts' dark red.
    bool red = false;
    for (int y = SCREEN_HEIGHT - 66; y < SCREEN_HEIGHT && !red; ++y) {
        for (int x = 40; x < SCREEN_WIDTH - 40 && !red; ++x) {
            red = pixel_at(game->screen, x, y) == COLORS::ERROR_INK;
        }
    }
    EXPECT_TRUE(red) << "the notice is not drawn in its colour";

    // The disk takes them again: the next session's end writes them all.
    set_append_fault_for_tests(nullptr);
    reach_first_question(*game);
    push_key(SDLK_ESCAPE);
    push_key(SDLK_ESCAPE);
    game->step_frame();
    ASSERT_EQ(game->state, GAME_STATES::MENU);
    EXPECT_EQ(foot_notice(*game), "");
    EXPECT_EQ(csv_rows(read_file(sessions_path(*game))).size(), 3u);
}

#ifndef _WIN32
TEST_F(Continuing, AnOldLogThatCannotBeReadIsSaidAndTheGameStarts) {
    game.reset();
    fs::remove(log_dir / "tamsel_54_time_based_prospective_trials.csv");
    ASSERT_EQ(mkfifo((log_dir / "tamsel_54_time_based_prospective_trials.csv").c_str(), 0600), 0);
    game = make_test_game(log_dir);
    ASSERT_EQ(game->unreadable_logs.size(), 1u);
    game->step_frame();
    EXPECT_EQ(foot_notice(*game), RECORD_NOTICES::NOT_READ);
}
#endif

TEST_F(Continuing, AFreshPlayerEarnsTheOfferByFinishingALevel) {
    push_key(SDLK_SPACE);
    game->step_frame();
    play_level_right(*game);
    ASSERT_EQ(game->state, GAME_STATES::LEVEL_COMPLETE);
    EXPECT_EQ(game->flow.continue_level, 2);
}

// ---- The desktop menu's buttons ------------------------------------------------

class MenuButtons : public GameTest<> {};

TEST_F(MenuButtons, ArrowsMoveTheFocusAndSpacePressesIt) {
    int records_opened = 0;
    game->flow.open_records = [&] { ++records_opened; };
    game->flow.note_level_finished(2);
    const auto buttons = game->flow.current_menu_buttons();
    ASSERT_EQ(buttons.size(), 6u);
    const MenuAction order[] = {MenuAction::Start,    MenuAction::Continue, MenuAction::Guide,
                                MenuAction::Settings, MenuAction::Records,  MenuAction::BeginPlan};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(buttons[i].action, order[i]) << i;
    // Start and continue side by side, guide, settings and records below,
    // and the plan's own button last, alone under them.
    EXPECT_EQ(buttons[0].rect.y, buttons[1].rect.y);
    EXPECT_GT(buttons[2].rect.y, buttons[0].rect.bottom());
    EXPECT_GT(buttons[5].rect.y, buttons[4].rect.bottom());
    EXPECT_EQ(buttons[5].rect.centerx(), SCREEN_WIDTH / 2);
    EXPECT_EQ(game->flow.menu_focus_index, 0);

    struct Step {
        SDL_Keycode key;
        int focus;
    };
    const Step steps[] = {{SDLK_UP, 0},   {SDLK_DOWN, 2},  {SDLK_DOWN, 5}, {SDLK_DOWN, 5},
                          {SDLK_UP, 3},   {SDLK_RIGHT, 4}, {SDLK_UP, 1},   {SDLK_LEFT, 0},
                          {SDLK_DOWN, 2}, {SDLK_RIGHT, 3}, {SDLK_RIGHT, 4}};
    for (const Step& step : steps) {
        push_key(step.key);
        game->handle_events();
        EXPECT_EQ(game->flow.menu_focus_index, step.focus) << step.key;
    }
    push_key(SDLK_SPACE);
    game->handle_events();
    EXPECT_EQ(records_opened, 1);
    EXPECT_EQ(game->state, GAME_STATES::MENU);
    EXPECT_EQ(game->flow.menu_focus_index, 4);

    push_key(SDLK_LEFT);
    push_key(SDLK_LEFT);
    push_key(SDLK_RETURN);  // the guide
    game->handle_events();
    EXPECT_EQ(game->state, GAME_STATES::LICENSE);
    push_key(SDLK_ESCAPE);
    game->handle_events();
    // Back on the menu the focus is on the plain start again.
    EXPECT_EQ(game->flow.menu_focus_index, 0);
    push_key(SDLK_SPACE);
    game->handle_events();
    EXPECT_EQ(game->state, GAME_STATES::PLAYING);
    EXPECT_EQ(game->level_manager.current_level, 0);
}

TEST_F(MenuButtons, APressOnAButtonPressesItAndAPressAwayStarts) {
    int records_opened = 0;
    game->flow.open_records = [&] { ++records_opened; };
    const struct {
        MenuAction button;
        std::string_view state;
        int records;
    } cases[] = {
        {MenuAction::Guide, GAME_STATES::LICENSE, 0},
        {MenuAction::Records, GAME_STATES::MENU, 1},
        {MenuAction::Start, GAME_STATES::PLAYING, 1},
    };
    for (const auto& c : cases) {
        game->state = std::string(GAME_STATES::MENU);
        game->_finish_session("stopped");
        click(button_rect(*game, c.button));
        game->handle_events();
        EXPECT_EQ(game->state, c.state);
        EXPECT_EQ(records_opened, c.records);
    }
    // The gap between two buttons is away from them.
    game->state = std::string(GAME_STATES::MENU);
    game->_finish_session("stopped");
    const Rect guide = button_rect(*game, MenuAction::Guide);
    push_mouse(guide.right() + 4, guide.centery());
    game->handle_events();
    EXPECT_EQ(game->state, GAME_STATES::PLAYING);
}

TEST_F(MenuButtons, WithoutRecordsThereIsNoRecordsButton) {
    const auto buttons = game->flow.current_menu_buttons();
    ASSERT_EQ(buttons.size(), 4u);
    EXPECT_EQ(buttons[1].action, MenuAction::Guide);
    EXPECT_EQ(buttons[2].action, MenuAction::Settings);
    EXPECT_EQ(buttons[3].action, MenuAction::BeginPlan);
    // One button in a row stands centred, and so does a pair.
    EXPECT_EQ(buttons[0].rect.centerx(), SCREEN_WIDTH / 2);
    EXPECT_EQ((buttons[1].rect.x + buttons[2].rect.right()) / 2, SCREEN_WIDTH / 2);
}

TEST(MenuButtonsWeb, TheBrowserMenuIsThePagesAndTheArrowsLeaveSpaceToStart) {
    const fs::path dir = make_temp_dir("web-menu");
    auto game = make_test_game(dir, {.web = true});
    game->flow.note_level_finished(5);
    EXPECT_TRUE(game->flow.current_menu_buttons().empty());
    push_key(SDLK_DOWN);
    push_key(SDLK_SPACE);
    game->handle_events();
    EXPECT_EQ(game->state, GAME_STATES::PLAYING);
    EXPECT_EQ(game->level_manager.current_level, 0);
    EXPECT_FALSE(game->flow.stop_button());
    game.reset();
    fs::remove_all(dir);
}

// ---- Stopping --------------------------------------------------------------------

class Stopping : public GameTest<> {
  protected:
    void open_dialog() {
        const std::optional<Rect> stop = game->flow.stop_button();
        ASSERT_TRUE(stop);
        click(*stop);
        game->step_frame();
        ASSERT_TRUE(game->flow.stop_dialog_open);
    }
};

TEST_F(Stopping, OnTheStudyScreenThePressAsksAndNeverAdvances) {
    push_key(SDLK_SPACE);
    game->step_frame();
    ASSERT_TRUE(game->level_study_active());
    const int guard = game->flow.study_guard_frames;
    open_dialog();
    EXPECT_TRUE(game->level_study_active());
    // The guard stands still while the dialog is open.
    for (int i = 0; i < 100; ++i) game->step_frame();
    EXPECT_EQ(game->flow.study_guard_frames, guard);
    // Space answers the focused "go on"; the run goes on, still studying.
    push_key(SDLK_SPACE);
    game->step_frame();
    EXPECT_FALSE(game->flow.stop_dialog_open);
    EXPECT_TRUE(game->level_study_active());
    EXPECT_EQ(game->flow.study_guard_frames, guard - 1);

    open_dialog();
    click(stop_dialog_layout().yes);
    game->step_frame();
    EXPECT_EQ(game->state, GAME_STATES::MENU);
    EXPECT_FALSE(game->session_active);
    const auto sessions = csv_rows(read_file(sessions_path(*game)));
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[1][1], "stopped");
}

TEST_F(Stopping, OnAQuestionThePressAnswersNothingAndTheDialogTakesItsOwnKeys) {
    reach_first_question(*game);
    open_dialog();
    EXPECT_EQ(game->total_trials, 0);
    // A press on the dialog away from its answers, or on an option behind
    // it, does nothing.
    const Rect option = game->option_rects.at(0);
    click(Rect{option.x + 2, option.y + 2, 1, 1});
    click(Rect{stop_dialog_layout().panel.x + 10, stop_dialog_layout().panel.y + 10, 1, 1});
    game->step_frame();
    EXPECT_TRUE(game->flow.stop_dialog_open);
    EXPECT_EQ(game->total_trials, 0);
    // Left moves to "stop", Right back to "go on".
    push_key(SDLK_LEFT);
    game->handle_events();
    EXPECT_EQ(game->flow.stop_focus_index, 0);
    push_key(SDLK_RIGHT);
    push_key(SDLK_RETURN);
    game->handle_events();
    EXPECT_FALSE(game->flow.stop_dialog_open);
    EXPECT_EQ(game->state, GAME_STATES::PLAYING);
    EXPECT_EQ(game->total_trials, 0);
    // The focus ring of the question is where it was.
    EXPECT_EQ(game->keyboard_focus_index, 0);
}

TEST_F(Stopping, DuringFeedbackTheTimerWaitsAndEscapeStillStops) {
    reach_first_question(*game);
    push_key(SDLK_SPACE);
    game->step_frame();
    ASSERT_EQ(game->state, GAME_STATES::FEEDBACK);
    open_dialog();
    const int timer = game->feedback_timer;
    for (int i = 0; i < 200; ++i) game->step_frame();
    EXPECT_EQ(game->feedback_timer, timer);
    EXPECT_EQ(game->state, GAME_STATES::FEEDBACK);
    push_key(SDLK_ESCAPE);
    game->step_frame();
    EXPECT_FALSE(game->flow.stop_dialog_open);
    EXPECT_EQ(game->state, GAME_STATES::MENU);
    const auto sessions = csv_rows(read_file(sessions_path(*game)));
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[1][1], "stopped");
    EXPECT_EQ(std::stoi(sessions[1][7]) + std::stoi(sessions[1][8]), 1);  // the answer
}

TEST(StoppingClock, TheAnswerClockStandsStillWhileTheDialogIsOpen) {
    const fs::path dir = make_temp_dir("stop-clock");
    FakeClock time;
    auto game = make_test_game(dir, {.clock = time.clock()});
    reach_first_question(*game);
    time.advance(std::chrono::milliseconds(700));
    click(*game->flow.stop_button());
    game->step_frame();
    time.advance(std::chrono::seconds(30));
    click(stop_dialog_layout().no);
    game->step_frame();
    time.advance(std::chrono::milliseconds(500));
    push_key(SDLK_SPACE);
    game->step_frame();
    game->_finish_session("stopped");
    const auto answers = csv_rows(read_file(answers_path(*game)));
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1][11], "1200");
    game.reset();
    fs::remove_all(dir);
}

// ---- The guide, scrolled like a document --------------------------------------

struct GuideCase {
    ScreenSize size;
    // The guide in a face twice as large: longer than the screen. The
    // guide's own text fits at every desktop size.
    bool long_guide;
};

class GuideScrolling : public ::testing::TestWithParam<GuideCase> {
  protected:
    void SetUp() override {
        log_dir = make_temp_dir("guide");
        game = make_test_game(log_dir, {GetParam().size});
        if (GetParam().long_guide) {
            game->ui_renderer->font_small = load_ui_font(FONT_SIZE_SMALL * 2);
        }
        push_key(SDLK_i);
        game->step_frame();
        ASSERT_EQ(game->state, GAME_STATES::LICENSE);
    }
    void TearDown() override {
        game.reset();
        fs::remove_all(log_dir);
    }
    int press(SDL_Keycode key) {
        push_key(key);
        game->step_frame();
        return game->license_scroll_offset;
    }
    fs::path log_dir;
    std::unique_ptr<Game> game;
};

TEST_P(GuideScrolling, KeysAndWheelStopWhereTheLastLineStandsWholeAtTheBottom) {
    const UIRenderer& ui = *game->ui_renderer;
    const int last = ui.guide_max_scroll();
    const int pitch = ui.guide_line_pitch();
    const int lines = ui.guide_line_count();
    // At the last offset the last line stands whole above the band's
    // bottom; one offset less and it would not (unless the text fits).
    const auto last_line_bottom = [&](int offset) { return 110 + pitch * (lines - offset); };
    EXPECT_LE(last_line_bottom(last), ui.guide_band_bottom());
    if (last > 0) {
        EXPECT_GT(last_line_bottom(last - 1), ui.guide_band_bottom());
    }

    const int page = std::max(1, ui.guide_page_lines() - 1);
    EXPECT_EQ(press(SDLK_DOWN), std::min(1, last));
    EXPECT_EQ(press(SDLK_UP), 0);
    EXPECT_EQ(press(SDLK_UP), 0);
    EXPECT_EQ(press(SDLK_PAGEDOWN), std::min(page, last));
    EXPECT_EQ(press(SDLK_PAGEDOWN), std::min(2 * page, last));
    EXPECT_EQ(press(SDLK_HOME), 0);
    EXPECT_EQ(press(SDLK_END), last);
    EXPECT_EQ(press(SDLK_DOWN), last);
    EXPECT_EQ(press(SDLK_PAGEUP), std::max(0, last - page));
    push_wheel(-1'000'000);
    game->step_frame();
    EXPECT_EQ(game->license_scroll_offset, last);
    push_wheel(3);
    game->step_frame();
    EXPECT_EQ(game->license_scroll_offset, std::max(0, last - 3));
    // The keys scroll only the guide: on the menu PageDown does nothing.
    push_key(SDLK_ESCAPE);
    game->step_frame();
    EXPECT_EQ(press(SDLK_PAGEDOWN), std::max(0, last - 3));
    EXPECT_EQ(game->state, GAME_STATES::MENU);
}

TEST_P(GuideScrolling, ASignShowsWhenMoreLiesBelow) {
    const UIRenderer& ui = *game->ui_renderer;
    const Rect cue = ui.guide_more_cue();
    const int last = ui.guide_max_scroll();
    EXPECT_EQ(last > 0, GetParam().long_guide);
    const auto sign_at = [&] { return pixel_at(game->screen, cue.centerx(), cue.y + 1); };
    game->draw();
    EXPECT_EQ(sign_at(), last > 0 ? COLORS::HEADER : COLORS::BACKGROUND);
    // The sign narrows to its point.
    EXPECT_EQ(pixel_at(game->screen, cue.x + 1, cue.bottom() - 2), COLORS::BACKGROUND);
    EXPECT_EQ(press(SDLK_PAGEDOWN) < last, sign_at() == COLORS::HEADER);
    press(SDLK_END);
    EXPECT_EQ(sign_at(), COLORS::BACKGROUND);
}

INSTANTIATE_TEST_SUITE_P(DesktopSizes, GuideScrolling,
                         ::testing::Values(GuideCase{{1440, 900}, false},
                                           GuideCase{{1100, 740}, false},
                                           GuideCase{{1100, 740}, true}),
                         [](const auto& case_info) {
                             return std::to_string(case_info.param.size.width) + "x" +
                                    std::to_string(case_info.param.size.height) +
                                    (case_info.param.long_guide ? "_long" : "");
                         });

// ---- What the window shows -----------------------------------------------------

class ButtonPixels : public GameTest<::testing::TestWithParam<ScreenSize>> {
  protected:
    TestGameOptions game_options() const override { return {GetParam()}; }
    Color at(int x, int y) const { return pixel_at(game->screen, x, y); }
    // A button's outline and fill, read on its middle row.
    void expect_button(const Rect& rect, Color border, Color fill) const {
        EXPECT_EQ(at(rect.x + 1, rect.centery()), border) << rect.x << "," << rect.y;
        EXPECT_EQ(at(rect.x + 6, rect.centery()), fill) << rect.x << "," << rect.y;
    }
    // The focus ring stands 3 to 6 pixels out from the box.
    Color ring_at(const Rect& rect) const { return at(rect.x - 5, rect.centery()); }
};

TEST_P(ButtonPixels, MenuButtonsWithTheFocusRingAndTheFillTogether) {
    game->flow.open_records = [] {};
    game->flow.note_level_finished(3);
    game->step_frame();
    const auto buttons = game->flow.current_menu_buttons();
    ASSERT_EQ(buttons.size(), 6u);
    expect_button(buttons[0].rect, COLORS::PANEL_BORDER, COLORS::ACCENT);
    for (size_t i = 1; i < buttons.size(); ++i) {
        expect_button(buttons[i].rect, COLORS::PANEL_BORDER, COLORS::WHITE);
    }
    EXPECT_EQ(ring_at(buttons[0].rect), COLORS::HEADER);
    EXPECT_EQ(ring_at(buttons[2].rect), COLORS::BACKGROUND);
    push_key(SDLK_DOWN);
    game->step_frame();
    EXPECT_EQ(ring_at(buttons[0].rect), COLORS::BACKGROUND);
    EXPECT_EQ(ring_at(buttons[2].rect), COLORS::HEADER);
    // The amber fill moves with the ring: what Space will press stands out.
    expect_button(buttons[2].rect, COLORS::PANEL_BORDER, COLORS::ACCENT);
    expect_button(buttons[0].rect, COLORS::PANEL_BORDER, COLORS::WHITE);
    // Each label is drawn inside its button: ink in the middle rows.
    for (const MenuButton& button : buttons) {
        int ink = 0;
        const Color fill = &button == &buttons[2] ? COLORS::ACCENT : COLORS::WHITE;
        for (int x = button.rect.x + 8; x < button.rect.right() - 8; ++x) {
            ink += at(x, button.rect.centery()) != fill;
        }
        EXPECT_GT(ink, 10) << button.label;
    }
}

TEST_P(ButtonPixels, StopButtonAndItsDialog) {
    push_key(SDLK_SPACE);
    game->step_frame();
    ASSERT_TRUE(game->level_study_active());
    const Rect stop = *game->flow.stop_button();
    expect_button(stop, COLORS::PANEL_BORDER, COLORS::WHITE);
    // It stands inside the study board, in its top right corner.
    const Rect board = *game->board_rect;
    EXPECT_EQ(stop.right(), board.right() - 12);
    EXPECT_EQ(stop.y, board.y + 12);

    click(stop);
    game->step_frame();
    const StopDialogLayout dialog = stop_dialog_layout();
    EXPECT_EQ(at(dialog.panel.x + 1, dialog.panel.centery()), COLORS::HEADER);
    EXPECT_EQ(at(dialog.panel.x + 10, dialog.panel.centery()), COLORS::WHITE);
    expect_button(dialog.yes, COLORS::ERROR, COLORS::WHITE);
    expect_button(dialog.no, COLORS::HEADER, COLORS::ACCENT);
    EXPECT_EQ(ring_at(dialog.no), COLORS::HEADER);
    EXPECT_EQ(ring_at(dialog.yes), COLORS::WHITE);
    // Both answers are large: at least twice the stop button's height.
    EXPECT_GE(dialog.yes.height, 2 * stop.height);
    // The question's ink lies in its line, above the answers.
    int ink = 0;
    for (int x = dialog.question.x; x < dialog.question.right(); ++x) {
        ink += at(x, dialog.question.centery()) != COLORS::WHITE;
    }
    EXPECT_GT(ink, 20);
}

INSTANTIATE_TEST_SUITE_P(DesktopSizes, ButtonPixels,
                         ::testing::Values(ScreenSize{1440, 900}, ScreenSize{1100, 740}),
                         [](const auto& size_info) {
                             return std::to_string(size_info.param.width) + "x" +
                                    std::to_string(size_info.param.height);
                         });

// ---- The browser page's side ------------------------------------------------------

namespace {

// The page's __keltoGameUi as far as continuing and stopping go.
struct ProgressPage : GameUiPage {
    // The store's logs by file name; missing while "still being read".
    std::map<std::string, std::string> stored;
    std::vector<int> continue_levels;
    std::deque<std::string> actions;
    bool dialog_open = false;
    int stored_log_calls = 0;
    // The logs asked for, by file name, in order.
    std::vector<std::string> asked;
    std::vector<std::string> payloads;
    // The plan the page's settings hold (its lines), the plans the game
    // handed it to keep, and the menu's offers of the plan.
    std::string plan;
    std::vector<std::string> stored_plans;
    std::vector<std::string> programmes;

    bool available() override { return true; }
    bool set_state(const std::string& payload) override {
        payloads.push_back(payload);
        return true;
    }
    bool set_toast_kind(std::string_view) override { return true; }
    JsValue consume_action() override {
        if (actions.empty()) return JsValue{};
        JsValue value{JsValue::Kind::String, false, 0.0, actions.front()};
        actions.pop_front();
        return value;
    }
    void focus_canvas() override {}
    std::optional<std::string> stored_log(std::string_view file) override {
        ++stored_log_calls;
        asked.emplace_back(file);
        const auto found = stored.find(std::string(file));
        if (found == stored.end()) return std::nullopt;
        return found->second;
    }
    bool set_continue_level(int level) override {
        continue_levels.push_back(level);
        return true;
    }
    bool stop_dialog_open() override { return dialog_open; }
    std::string plan_settings() override { return plan; }
    bool store_plan(const std::string& lines) override {
        stored_plans.push_back(lines);
        plan = lines;
        return true;
    }
    bool set_programme(const std::string& json) override {
        programmes.push_back(json);
        return true;
    }
    // What the page's own reading of the store says; the texts by default.
    int progress = GameUiPage::GAME_READS;
    int stored_progress() override { return progress; }
};

}  // namespace

class PageProgress : public ::testing::Test {
  protected:
    void SetUp() override {
        log_dir = make_temp_dir("page-progress");
        game = make_test_game(log_dir, {.web = true});
        install_web_dom_overlay(*game, "tamsel_54", &page);
    }
    void TearDown() override {
        game.reset();
        fs::remove_all(log_dir);
    }
    fs::path log_dir;
    std::unique_ptr<Game> game;
    ProgressPage page;
};

TEST_F(PageProgress, TheStoreIsReadOnceAndTheOfferHandedWhenItChanges) {
    game->step_frame();
    EXPECT_EQ(page.continue_levels, std::vector<int>{1});
    EXPECT_EQ(game->flow.continue_level, 1);
    // The store answers later; until then the game keeps asking.
    page.stored["tamsel_54_time_based_prospective_sessions.csv"] = "";
    game->step_frame();
    EXPECT_EQ(page.continue_levels, std::vector<int>{1});
    page.stored["tamsel_54_time_based_prospective_trials.csv"] =
        ANSWERS_HEADER + answer_row(5, 7, 7);
    game->step_frame();
    EXPECT_EQ(page.continue_levels, (std::vector<int>{1, 6}));
    const int calls = page.stored_log_calls;
    for (int i = 0; i < 5; ++i) game->step_frame();
    EXPECT_EQ(page.stored_log_calls, calls) << "read once";
    EXPECT_EQ(page.continue_levels.size(), 2u) << "handed only when it changes";
    // The payload keeps its members: nothing about continuing in it.
    const auto payload = nlohmann::json::parse(page.payloads.back());
    EXPECT_EQ(payload.size(), 17u);

    page.actions.push_back("continue");
    game->step_frame();
    EXPECT_EQ(game->state, GAME_STATES::PLAYING);
    EXPECT_EQ(game->level_manager.current_level, 5);
    EXPECT_EQ(game->total_trials, 0);
}

TEST_F(PageProgress, ALevelThePageReadItselfIsTakenWithoutTheTexts) {
    page.progress = GameUiPage::STILL_READING;
    for (int i = 0; i < 3; ++i) game->step_frame();
    EXPECT_EQ(game->flow.continue_level, 1);
    page.progress = 9;
    game->step_frame();
    EXPECT_EQ(game->flow.continue_level, 10);
    EXPECT_EQ(page.continue_levels, (std::vector<int>{1, 10}));
    // The history's rules are the game's: the answers log crosses (once the
    // page has it), the session log never.
    EXPECT_EQ(std::count(page.asked.begin(), page.asked.end(),
                         "tamsel_54_time_based_prospective_sessions.csv"),
              0)
        << "the session log stays with the page";
}

TEST_F(PageProgress, ThePlainGameContinuesWhereTheAnswersSayItStopped) {
    // The page's worker read level 9 finished; the answers, which only the
    // game reads by the programme's rules, show the plain game last stopped
    // in level 4 (after 1 to 3 whole). Logs of an older version without
    // answer rows keep the highest level's offer.
    struct Case {
        std::string answers;
        int offered;
    };
    for (const Case& c : {Case{ANSWERS_HEADER + answer_row(1, 6, 6) + answer_row(2, 6, 6) +
                                   answer_row(3, 7, 7) + answer_row(4, 3, 7),
                               4},
                          Case{"", 10}}) {
        ProgressPage fresh;
        fresh.progress = 9;
        game.reset();  // one game at a time
        game = make_test_game(log_dir, {.web = true});
        install_web_dom_overlay(*game, "tamsel_54", &fresh);
        game->step_frame();
        EXPECT_TRUE(fresh.programmes.empty()) << "no offer of the plan before the history";
        fresh.stored["tamsel_54_time_based_prospective_trials.csv"] = c.answers;
        for (int i = 0; i < 3; ++i) game->step_frame();
        EXPECT_EQ(game->flow.continue_level, c.offered);
        EXPECT_EQ(fresh.continue_levels.back(), c.offered);
        EXPECT_EQ(fresh.programmes.size(), 1u) << "the offer, once the history is known";
        game.reset();
    }
}

// The training plan on the page's menu: the offer handed once per change,
// the page's "today" and its settings.
class PagePlan : public ::testing::Test {
  protected:
    void SetUp() override {
        log_dir = make_temp_dir("page-plan");
        page.stored["tamsel_54_time_based_prospective_sessions.csv"] = "";
        page.stored["tamsel_54_time_based_prospective_trials.csv"] = "";
        game = make_test_game(log_dir, {.web = true, .clock = time.clock()});
        install_web_dom_overlay(*game, "tamsel_54", &page);
    }
    void TearDown() override {
        game.reset();
        fs::remove_all(log_dir);
    }
    nlohmann::json programme() const { return nlohmann::json::parse(page.programmes.back()); }
    FakeClock time;  // Tuesday 5 March 2024, 10:00
    fs::path log_dir;
    std::unique_ptr<Game> game;
    ProgressPage page;
};

TEST_F(PagePlan, TodayWithNoPlanBeginsTheDefaultPlanAndItsFirstSession) {
    for (int i = 0; i < 3; ++i) game->step_frame();
    ASSERT_EQ(page.programmes.size(), 1u);
    EXPECT_EQ(programme(),
              nlohmann::json::parse(
                  R"({"today": "", "begin": "훈련 시작하기", "dueLine": "", "report": null})"));

    page.actions = {"today"};
    game->step_frame();
    EXPECT_EQ(game->state, GAME_STATES::PLAYING);
    ASSERT_TRUE(game->flow.programme);
    EXPECT_EQ(game->flow.programme->today.number, 1);
    // The begun plan went to the page's store in the settings file's words.
    ASSERT_EQ(page.stored_plans.size(), 1u);
    EXPECT_EQ(page.stored_plans[0],
              "plan_begun=2024-03-05\nplan_days=mon,wed,fri\nplan_time=10:00\nplan_weeks=4\n"
              "plan_minutes=15\nfirst_level=1\n");
    for (int i = 0; i < 5; ++i) game->step_frame();
    // Once the plan runs, the menu would offer its session instead.
    ASSERT_EQ(page.programmes.size(), 2u) << "handed once per change";
    EXPECT_EQ(programme()["begin"], "");
    // With the plan as the report shows it, and its calendar to download.
    EXPECT_EQ(programme()["report"]["place"], "훈련 12회 중 0회를 마치셨습니다.");
    EXPECT_EQ(programme()["report"]["calendar"].get<std::string>().rfind("BEGIN:VCALENDAR", 0), 0u);
    EXPECT_EQ(game->flow.player_settings.plan.begun, "2024-03-05") << "the page's copy is the same";
}

TEST_F(PagePlan, APlanThePageHoldsPutsTodaysSessionFirstAndEndsWithTheMenu) {
    page.plan =
        "plan_begun=2024-03-05\nplan_days=tue,thu\nplan_time=09:30\nplan_weeks=2\n"
        "plan_minutes=5\nfirst_level=3\n";
    game->step_frame();
    game->step_frame();
    const TrainingPlan& plan = game->flow.player_settings.plan;
    EXPECT_EQ(plan.begun, "2024-03-05");
    EXPECT_EQ(plan.weeks, 2);
    EXPECT_EQ(plan.time_of_day, 9 * 60 + 30);
    ASSERT_EQ(page.programmes.size(), 1u);
    EXPECT_EQ(programme()["today"], "오늘의 훈련 (4회 중 1회째)");
    EXPECT_EQ(programme()["begin"], "");

    // The plain start stays the plain game; a key on the canvas presses the
    // page's first button, today's session.
    push_key(SDLK_SPACE);
    game->step_frame();
    ASSERT_TRUE(game->flow.programme);
    EXPECT_EQ(game->flow.programme->today.number, 1);
    EXPECT_EQ(game->level_manager.current_level, 2) << "the plan's first level";
    EXPECT_TRUE(page.stored_plans.empty()) << "nothing begun";

    // The session's minutes played within its first level: the level-complete
    // dialog leads only to the menu, and "next" is dropped.
    game->flow.programme->length_frames = 1;
    play_level_right(*game);
    ASSERT_EQ(game->state, GAME_STATES::LEVEL_COMPLETE);
    const auto modal = nlohmann::json::parse(page.payloads.back());
    EXPECT_EQ(modal["primaryAction"], "menu");
    EXPECT_EQ(modal["secondaryAction"], "");
    page.actions = {"next"};
    game->step_frame();
    EXPECT_EQ(game->state, GAME_STATES::LEVEL_COMPLETE);
    page.actions = {"menu"};
    game->step_frame();
    EXPECT_EQ(game->state, GAME_STATES::MENU);

    // The caregiver ends the plan on the page: the menu offers to begin one.
    page.plan =
        "plan_begun=\nplan_days=tue,thu\nplan_time=09:30\nplan_weeks=2\n"
        "plan_minutes=5\nfirst_level=3\n";
    game->step_frame();
    EXPECT_FALSE(game->flow.player_settings.plan.running());
    EXPECT_EQ(programme()["begin"], "훈련 시작하기");
    EXPECT_EQ(programme()["today"], "");
}

// The page hands the rehearsals log over with the answers log: a wrong
// rehearsal in the plan's last session marks the right errand from the
// start of session 4, which otherwise marks it only after a slip.
TEST(PagePlanRehearsals, AWrongOneInTheStoredLogMarksTheNextSessionFromTheStart) {
    const std::string begun = "2024-03-01";
    std::string answers;
    for (size_t i = 0; i < trial_log_columns().size(); ++i) {
        answers += (i == 0 ? "" : ",") + trial_log_columns()[i];
    }
    answers += "\r\n";
    // Sessions 1 to 3, each finishing level 1 (its sixth question of six).
    for (int n = 1; n <= 3; ++n) {
        const std::string day = "2024-03-0" + std::to_string(n + 1);
        answers += day + "T10:00:00," + day + "T10:05:00,1,6,6,0,,3,3,1,answer_right,900,key,0," +
                   begun + "," + std::to_string(n) + ",first,,,\r\n";
    }
    std::string head;
    for (const std::string& column : rehearsal_log_columns()) {
        head += (head.empty() ? "" : ",") + column;
    }
    const auto row = [&](int session, bool correct) {
        return "2024-03-04T10:00:00,2024-03-04T10:00:30,1," + begun + "," +
               std::to_string(session) + ",3,약 먹기," + (correct ? "약 먹기" : "물 마시기") + "," +
               (correct ? "1" : "0") + ",1,1\r\n";
    };
    struct Case {
        std::optional<std::string> rehearsals;
        bool marked;
    };
    for (const Case& c : {Case{std::nullopt, false}, Case{head + "\r\n", false},
                          Case{head + "\r\n" + row(3, false) + row(3, true), true},
                          // An earlier session's slip is not the last session's.
                          Case{head + "\r\n" + row(2, false) + row(3, true), false}}) {
        const fs::path log_dir = make_temp_dir("page-rehearsals");
        FakeClock time;  // Tuesday 5 March 2024, 10:00
        ProgressPage page;
        page.stored["tamsel_54_time_based_prospective_sessions.csv"] = "";
        page.stored["tamsel_54_time_based_prospective_trials.csv"] = answers;
        if (c.rehearsals)
            page.stored["tamsel_54_time_based_prospective_rehearsals.csv"] = *c.rehearsals;
        page.plan = "plan_begun=" + begun +
                    "\nplan_days=mon,tue,wed,thu,fri,sat,sun\nplan_time=10:00\nplan_weeks=4\n"
                    "plan_minutes=15\nfirst_level=1\n";
        auto game = make_test_game(log_dir, {.web = true, .clock = time.clock()});
        install_web_dom_overlay(*game, "tamsel_54", &page);
        for (int i = 0; i < 3; ++i) game->step_frame();
        page.actions = {"today"};
        game->step_frame();
        ASSERT_TRUE(game->flow.programme) << c.rehearsals.value_or("(none)");
        EXPECT_EQ(game->flow.programme->today.number, 4);
        EXPECT_EQ(game->flow.programme->marked_from_start, c.marked)
            << c.rehearsals.value_or("(none)");
        game.reset();
        fs::remove_all(log_dir);
    }
}

TEST(PagePlanLines, ValuesOutsideWhatACaregiverMaySetKeepTheirDefaults) {
    const TrainingPlan defaults;
    // Each line alone, as written, read back; a value off the limits or its
    // steps, or not a value at all, is the default's.
    struct Case {
        std::string line;
        bool understood;
    };
    for (const Case& c :
         {Case{"plan_weeks=12", true}, Case{"plan_weeks=13", false}, Case{"plan_weeks=0", false},
          Case{"plan_minutes=25", true}, Case{"plan_minutes=27", false},
          Case{"plan_minutes=65", false}, Case{"plan_time=21:30", true},
          Case{"plan_time=22:00", false}, Case{"plan_time=10:15", false},
          Case{"plan_days=sat,sun", true}, Case{"plan_days=", false}, Case{"first_level=20", true},
          Case{"first_level=21", false}, Case{"plan_begun=2024-02-30", false},
          Case{"plan_weeks=4x", false}}) {
        const TrainingPlan read = plan_from_setting_lines(c.line + "\r\n");
        EXPECT_EQ(read != defaults, c.understood) << c.line;
        if (c.understood) {
            const std::string lines = plan_setting_lines(read);
            EXPECT_NE(lines.find(c.line + "\n"), std::string::npos) << lines;
            EXPECT_EQ(plan_from_setting_lines(lines), read) << c.line;
        }
    }
}

TEST_F(PageProgress, ContinueAndStopAreTakenOnlyWhereTheyMeanSomething) {
    page.stored["tamsel_54_time_based_prospective_sessions.csv"] = "";
    page.stored["tamsel_54_time_based_prospective_trials.csv"] = "";
    // Nothing to continue: the action is dropped.
    page.actions = {"continue", "stop"};
    game->step_frame();
    game->step_frame();
    EXPECT_EQ(game->state, GAME_STATES::MENU);
    EXPECT_FALSE(game->session_active);

    page.actions = {"start"};
    game->step_frame();
    ASSERT_TRUE(game->session_active);
    page.actions = {"continue"};  // during play: dropped
    game->step_frame();
    EXPECT_EQ(game->level_manager.current_level, 0);
    page.actions = {"stop"};
    game->step_frame();
    EXPECT_EQ(game->state, GAME_STATES::MENU);
    const auto sessions = csv_rows(read_file(sessions_path(*game)));
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[1][1], "stopped");
}

TEST_F(PageProgress, ThePagesOpenDialogHoldsTheGame) {
    page.actions = {"start"};
    game->step_frame();
    wait_out_study_guard(*game);
    push_key(SDLK_SPACE);
    game->step_frame();
    push_key(SDLK_SPACE);
    game->step_frame();
    ASSERT_EQ(game->state, GAME_STATES::FEEDBACK);
    page.dialog_open = true;
    game->step_frame();
    const int timer = game->feedback_timer;
    for (int i = 0; i < 200; ++i) game->step_frame();
    EXPECT_EQ(game->feedback_timer, timer);
    EXPECT_TRUE(game->flow.held());
    page.dialog_open = false;
    run_until_not_feedback(*game);
    EXPECT_EQ(game->state, GAME_STATES::PLAYING);
    EXPECT_FALSE(game->flow.held());
    // On the menu an open dialog (left over) holds nothing.
    page.dialog_open = true;
    page.actions = {"stop"};
    game->step_frame();
    EXPECT_EQ(game->state, GAME_STATES::MENU);
    EXPECT_FALSE(game->flow.held());
}
