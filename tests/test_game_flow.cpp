#include <gtest/gtest.h>

#include <algorithm>

#include "test_support.h"

namespace fs = std::filesystem;

class GameFlowTest : public GameTest<> {};

TEST_F(GameFlowTest, StartsOnTheMenuAndSpaceOpensTheStudyScreen) {
    EXPECT_TRUE(game->step_frame());
    EXPECT_EQ(game->state, GAME_STATES::MENU);
    game->total_score = 3;
    game->total_trials = 9;
    push_key(SDLK_SPACE);
    game->step_frame();
    EXPECT_EQ(game->state, GAME_STATES::PLAYING);
    EXPECT_TRUE(game->level_study_active());
    EXPECT_EQ(game->study_index, 0);
    EXPECT_EQ(game->study_screens.size(), 1u);
    EXPECT_EQ(game->total_score, 0);
    EXPECT_EQ(game->total_trials, 0);
    EXPECT_EQ(game->level_manager.current_level, 0);
}

TEST_F(GameFlowTest, TwoSpacesInOneFrameReachTheFirstQuestion) {
    reach_first_question(*game);
    EXPECT_EQ(game->keyboard_focus_index, 0);
    EXPECT_EQ(game->level_manager.get_level_info().question, 1);
}

TEST_F(GameFlowTest, TransitionsByKeysAndPresses) {
    struct Step {
        std::function<void()> input;
        std::string_view expected;
    };
    auto key = [](SDL_Keycode k) { return [k] { push_key(k); }; };
    auto click = [](int x, int y) { return [x, y] { push_mouse(x, y); }; };
    const Step steps[] = {
        {key(SDLK_ESCAPE), GAME_STATES::MENU},  // ignored in the menu
        {key(SDLK_i), GAME_STATES::LICENSE},
        {key(SDLK_SPACE), GAME_STATES::LICENSE},   // ignored on the guide
        {key(SDLK_RETURN), GAME_STATES::LICENSE},  // ignored on the guide
        {key(SDLK_i), GAME_STATES::LICENSE},
        {key(SDLK_ESCAPE), GAME_STATES::MENU},
        {key(SDLK_i), GAME_STATES::LICENSE},
        {click(5, 5), GAME_STATES::MENU},
        {click(5, 5), GAME_STATES::PLAYING},  // study screen
        {key(SDLK_i), GAME_STATES::PLAYING},
        {key(SDLK_ESCAPE), GAME_STATES::PLAYING},  // asks first
        {key(SDLK_ESCAPE), GAME_STATES::MENU},     // Escape in the question stops
        {key(SDLK_RETURN), GAME_STATES::PLAYING},
        {[this] {
             wait_out_study_guard(*game);
             push_mouse(5, 5);
         },
         GAME_STATES::PLAYING},                   // leaves the study screen
        {click(720, 300), GAME_STATES::PLAYING},  // the board: no option
        {click(720, 500), GAME_STATES::PLAYING},  // the gap between options
        {click(720, 30), GAME_STATES::PLAYING},   // the top bar
        {key(SDLK_KP_ENTER), GAME_STATES::PLAYING},
        {click(200, 450), GAME_STATES::FEEDBACK},
        {key(SDLK_SPACE), GAME_STATES::FEEDBACK},  // one answer per question
        {click(200, 450), GAME_STATES::FEEDBACK},
        {key(SDLK_ESCAPE), GAME_STATES::FEEDBACK},
        {key(SDLK_ESCAPE), GAME_STATES::MENU},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i].input();
        game->handle_events();
        EXPECT_EQ(game->state, steps[i].expected) << "step " << i;
    }
    EXPECT_EQ(game->total_trials, 1);
}

TEST_F(GameFlowTest, OtherMouseButtonsAndKeysDoNothing) {
    push_mouse(10, 10, SDL_BUTTON_RIGHT);
    // The click that SDL makes up for a finger tap: the finger event counts.
    SDL_Event touch_click{};
    touch_click.type = SDL_MOUSEBUTTONDOWN;
    touch_click.button.button = SDL_BUTTON_LEFT;
    touch_click.button.which = SDL_TOUCH_MOUSEID;
    SDL_PushEvent(&touch_click);
    push_key(SDLK_a);
    push_key(SDLK_KP_ENTER);
    game->step_frame();
    EXPECT_EQ(game->state, GAME_STATES::MENU);
}

TEST_F(GameFlowTest, QuitDropsTheRestOfTheBatchAndTheFrameCompletes) {
    push_quit();
    push_key(SDLK_SPACE);
    EXPECT_FALSE(game->step_frame());
    EXPECT_EQ(game->state, GAME_STATES::MENU);
    // The key behind the quit never arrives.
    EXPECT_TRUE(game->step_frame());
    EXPECT_EQ(game->state, GAME_STATES::MENU);
}

TEST_F(GameFlowTest, FeedbackLastsItsReadingTimeAndEndsInTheFrameAfter) {
    reach_first_question(*game);
    game->keyboard_focus_index = right_option(*game);
    push_key(SDLK_SPACE);
    game->step_frame();  // frame 1: the answer
    EXPECT_EQ(game->state, GAME_STATES::FEEDBACK);
    // "잘하셨습니다.": six syllables of 20 frames.
    EXPECT_EQ(game->flow.feedback_length, 120);
    EXPECT_EQ(game->feedback_timer, 119);
    EXPECT_EQ(game->total_trials, 1);
    for (int frame = 2; frame <= 119; ++frame) {
        game->step_frame();
        ASSERT_EQ(game->state, GAME_STATES::FEEDBACK) << frame;
    }
    game->step_frame();  // frame 120
    EXPECT_EQ(game->state, GAME_STATES::PLAYING);
    EXPECT_EQ(game->level_manager.get_level_info().question, 2);
    EXPECT_EQ(game->feedback_timer, 0);
}

TEST_F(GameFlowTest, FeedbackTextAndColourFollowTheJudgement) {
    reach_first_question(*game);
    game->keyboard_focus_index = right_option(*game);
    push_key(SDLK_RETURN);
    game->step_frame();
    EXPECT_EQ(game->feedback_text, "잘하셨습니다.");
    EXPECT_EQ(game->feedback_color, COLORS::SUCCESS_INK);
    EXPECT_EQ(game->flow.feedback_kind, ToastKind::Right);
    EXPECT_EQ(game->total_score, 1);
    run_until_not_feedback(*game);
    game->_handle_choice(wrong_option(*game));
    EXPECT_EQ(game->feedback_color, COLORS::ERROR_INK);
    EXPECT_EQ(game->flow.feedback_kind, ToastKind::Wrong);
    EXPECT_EQ(game->total_score, 1);
    EXPECT_EQ(game->total_trials, 2);
}

TEST_F(GameFlowTest, ChoicesOutsideTheQuestionOrTheOptionsAreIgnored) {
    game->_handle_choice(0);  // menu
    push_key(SDLK_SPACE);
    game->step_frame();
    game->_handle_choice(0);  // study screen
    game->_advance_study();
    game->_handle_choice(-1);
    game->_handle_choice(4);
    EXPECT_EQ(game->state, GAME_STATES::PLAYING);
    EXPECT_EQ(game->total_trials, 0);
    EXPECT_EQ(game->level_manager.score, 0);
}

// Escape during the toast asks, and the toast waits for the answer; the
// default answer goes on playing where the toast stood.
TEST_F(GameFlowTest, EscapeDuringFeedbackAsksAndHoldsTheToast) {
    reach_first_question(*game);
    push_key(SDLK_SPACE);
    game->step_frame();
    push_key(SDLK_ESCAPE);
    game->step_frame();
    EXPECT_EQ(game->state, GAME_STATES::FEEDBACK);
    EXPECT_TRUE(game->flow.stop_dialog_open);
    const int held_at = game->feedback_timer;
    for (int i = 0; i < 300; ++i) game->step_frame();
    EXPECT_EQ(game->feedback_timer, held_at);
    push_key(SDLK_RETURN);  // "아니요, 계속할게요" has the focus
    game->step_frame();
    EXPECT_FALSE(game->flow.stop_dialog_open);
    EXPECT_EQ(game->state, GAME_STATES::FEEDBACK);
    EXPECT_EQ(game->total_trials, 1);
}

TEST_F(GameFlowTest, WheelScrollsOnlyTheGuide) {
    push_wheel(-3);
    game->step_frame();
    EXPECT_EQ(game->license_scroll_offset, 0);
    push_key(SDLK_i);
    push_wheel(2);  // away from the user at the top: stays 0
    game->step_frame();
    EXPECT_EQ(game->license_scroll_offset, 0);
    const int last = game->ui_renderer->guide_max_scroll();
    push_wheel(-5);
    push_wheel(2);
    game->step_frame();
    EXPECT_EQ(game->license_scroll_offset, std::min(3, last));
    // The guide stops with its last line whole at the bottom, however far
    // the wheel turns, and comes back at its top.
    push_wheel(-1'000'000);
    game->step_frame();
    EXPECT_EQ(game->license_scroll_offset, last);
    EXPECT_EQ(last, std::max(0, game->ui_renderer->guide_line_count() -
                                    game->ui_renderer->guide_page_lines()));
    push_key(SDLK_ESCAPE);
    push_key(SDLK_i);
    game->step_frame();
    EXPECT_EQ(game->license_scroll_offset, 0);
}

TEST_F(GameFlowTest, ArrowKeysMoveTheFocusOnlyOnAQuestion) {
    push_key(SDLK_UP);
    push_key(SDLK_SPACE);
    push_key(SDLK_DOWN);  // study screen: ignored
    game->step_frame();
    wait_out_study_guard(*game);
    push_key(SDLK_SPACE);
    game->step_frame();
    EXPECT_EQ(game->keyboard_focus_index, 0);
    push_key(SDLK_RIGHT);
    push_key(SDLK_DOWN);
    game->step_frame();
    EXPECT_EQ(game->keyboard_focus_index, 3);
    push_key(SDLK_SPACE);
    push_key(SDLK_LEFT);  // feedback: ignored
    game->step_frame();
    EXPECT_EQ(game->keyboard_focus_index, 3);
    run_until_not_feedback(*game);
    EXPECT_EQ(game->keyboard_focus_index, 0);
}

TEST_F(GameFlowTest, LevelSummaryAndNextLevel) {
    reach_first_question(*game);
    const int total = game->level_manager.get_level_info().total_questions;
    const bool promise_first = game->level_manager.get_current_trial()->is_reminder;
    for (int i = 0; i < total; ++i) {
        game->_handle_choice(i == 0 ? wrong_option(*game) : right_option(*game));
        run_until_not_feedback(*game);
    }
    EXPECT_EQ(game->state, GAME_STATES::LEVEL_COMPLETE);
    ASSERT_EQ(game->summary_lines.size(), 2u);
    EXPECT_EQ(game->summary_lines[0], "이번 단계 점수 5 / 6");
    EXPECT_EQ(game->summary_lines[1],
              promise_first ? "약속 1번 중 0번 지키셨어요" : "약속 1번 중 1번 지키셨어요");
    push_mouse(1, 1);
    game->step_frame();
    EXPECT_EQ(game->state, GAME_STATES::PLAYING);
    EXPECT_TRUE(game->level_study_active());
    EXPECT_EQ(game->level_manager.current_level, 1);
    EXPECT_EQ(game->total_trials, 6);
}

TEST_F(GameFlowTest, WholeGameByPushedEvents) {
    push_key(SDLK_SPACE);
    game->step_frame();
    PlayOptions play;
    play.answer_by = AnswerBy::Mouse;
    play.study_key = SDLK_RETURN;
    play.before_frame = [](const Game& g) {
        [&] { ASSERT_NE(g.state, GAME_STATES::MENU); }();
        if (g.state == GAME_STATES::LEVEL_COMPLETE) {
            EXPECT_LT(g.level_manager.current_level, 19);
        }
        return !::testing::Test::HasFatalFailure();
    };
    const int answered = play_game(*game, play).answers;
    ASSERT_EQ(game->state, GAME_STATES::GAME_COMPLETE);
    EXPECT_EQ(game->level_manager.current_level, 19);
    EXPECT_EQ(answered, 170);
    EXPECT_EQ(game->total_trials, 170);
    EXPECT_EQ(game->total_score, 170);
    EXPECT_EQ(game->summary_lines[0], "이번 단계 점수 12 / 12");
    push_key(SDLK_SPACE);
    game->step_frame();
    EXPECT_EQ(game->state, GAME_STATES::MENU);
    push_key(SDLK_SPACE);
    game->step_frame();
    EXPECT_EQ(game->total_trials, 0);
    EXPECT_EQ(game->level_manager.current_level, 0);
}

struct LayoutCase {
    ScreenSize size;
    Rect board, prompt;
    std::array<Rect, 4> options;
};

TEST(OptionLayout, WorkedValues) {
    const fs::path dir = make_temp_dir("layout");
    const LayoutCase cases[] = {
        {{1440, 900},
         {160, 130, 1120, 280},
         {188, 158, 1064, 224},
         {Rect{160, 436, 548, 126}, Rect{732, 436, 548, 126}, Rect{160, 586, 548, 126},
          Rect{732, 586, 548, 126}}},
        // The lower row ends above the toast's place (its box starts at 654
        // in a frame 740 high), so the answers are shorter than the room
        // between the board and the foot alone would make them.
        {{1100, 740},
         {40, 130, 1020, 280},
         {68, 158, 964, 224},
         {Rect{40, 436, 498, 93}, Rect{562, 436, 498, 93}, Rect{40, 553, 498, 93},
          Rect{562, 553, 498, 93}}},
    };
    for (const LayoutCase& c : cases) {
        auto game = make_test_game(dir, {c.size});
        game->_layout(4);
        EXPECT_EQ(*game->board_rect, c.board);
        EXPECT_EQ(*game->prompt_rect, c.prompt);
        ASSERT_EQ(game->option_rects.size(), 4u);
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(game->option_rects[i], c.options[i]) << i;
        game->_layout(2);
        EXPECT_EQ(game->option_rects.size(), 2u);
    }
    fix_screen_size({1440, 900});
    fs::remove_all(dir);
}

TEST_F(GameFlowTest, UnchangedFramesAreNotPresentedAgainButExposedOnesAre) {
    game->step_frame();
    const long long first = game->presented_frames;
    EXPECT_GE(first, 1);
    for (int i = 0; i < 5; ++i) game->step_frame();
    EXPECT_EQ(game->presented_frames, first) << "the menu did not change";

    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_PushEvent(&exposed);
    game->step_frame();
    EXPECT_EQ(game->presented_frames, first + 1) << "an exposed window is painted again";

    push_key(SDLK_SPACE);
    game->step_frame();
    EXPECT_EQ(game->presented_frames, first + 2) << "the study screen differs";
}

namespace {

// A command kind's place in DrawCommand, to compare a frame's kinds.
template <class Kind>
size_t kind() {
    return DrawCommand(Kind{}).index();
}

}  // namespace

// What a screen shows can be read off its frame's commands: the question
// screen's board, prompt, four labelled options, the stop button and the
// focus ring; an arrow moves only the ring; a wrong answer adds the toast
// last.
TEST_F(GameFlowTest, AFramesCommandsSayWhatTheScreenShows) {
    reach_first_question(*game);
    const FrameCommands question = game->shown_commands();
    const Trial& trial = *game->level_manager.get_current_trial();
    std::vector<size_t> kinds;
    for (const DrawCommand& c : question) kinds.push_back(c.index());
    EXPECT_EQ(kinds,
              (std::vector<size_t>{kind<cmd::Clear>(), kind<cmd::TopBar>(), kind<cmd::Panel>(),
                                   kind<cmd::Text>(), kind<cmd::Button>(), kind<cmd::Button>(),
                                   kind<cmd::Button>(), kind<cmd::Button>(), kind<cmd::Button>(),
                                   kind<cmd::FocusRing>()}));
    EXPECT_EQ(std::get<cmd::TopBar>(question[1]).left, (Lines{"단계 1", "문항 1 / 6"}));
    EXPECT_EQ(std::get<cmd::Panel>(question[2]).rect, question_board());
    EXPECT_EQ(std::get<cmd::Text>(question[3]).text, trial.prompt);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(std::get<cmd::Button>(question[4 + i]).label, trial.options[i]);
        EXPECT_EQ(std::get<cmd::Button>(question[4 + i]).rect, game->option_rects[i]);
    }
    EXPECT_EQ(std::get<cmd::Button>(question[8]).rect, game->flow.stop_button());
    EXPECT_EQ(std::get<cmd::FocusRing>(question[9]).rect, game->option_rects[0]);

    push_key(SDLK_RIGHT);
    game->step_frame();
    const FrameCommands moved = game->shown_commands();
    ASSERT_EQ(moved.size(), question.size());
    EXPECT_TRUE(std::equal(question.begin(), question.end() - 1, moved.begin()));
    EXPECT_EQ(std::get<cmd::FocusRing>(moved.back()).rect, game->option_rects[1]);

    game->_handle_choice(wrong_option(*game));
    game->step_frame();
    ASSERT_TRUE(std::holds_alternative<cmd::Toast>(game->shown_commands().back()));
    const auto& toast = std::get<cmd::Toast>(game->shown_commands().back());
    EXPECT_EQ(toast.text, game->feedback_text);
    EXPECT_EQ(toast.color, COLORS::ERROR_INK);
    EXPECT_EQ(toast.kind, ToastKind::Wrong);
}

// A double click, a double tap or two quick Spaces must not pass the promises
// unseen: a study screen takes no press in its first half second, however it
// was opened.
TEST_F(GameFlowTest, AStudyScreenIgnoresPressesInItsFirstHalfSecond) {
    struct Case {
        const char* what;
        std::function<void()> press;
    };
    const Case presses[] = {
        {"Space", [] { push_key(SDLK_SPACE); }},
        {"Return", [] { push_key(SDLK_RETURN); }},
        {"a click", [] { push_mouse(700, 300); }},
        {"a tap", [] { push_finger(0.5f, 0.4f); }},
    };
    for (const Case& c : presses) {
        game->state = std::string(GAME_STATES::MENU);
        c.press();
        c.press();  // the second press of the double click, in the same frame
        game->step_frame();
        ASSERT_TRUE(game->level_study_active()) << c.what;
        // Still ignored in the last guarded frame...
        for (int frame = 1; frame < STUDY_GUARD_FRAMES; ++frame) {
            c.press();
            game->step_frame();
            ASSERT_TRUE(game->level_study_active()) << c.what << ", frame " << frame;
        }
        // ...and taken from the next one on.
        c.press();
        game->step_frame();
        EXPECT_FALSE(game->level_study_active()) << c.what;
    }

    // The next level's study screen is guarded the same way.
    game->state = std::string(GAME_STATES::LEVEL_COMPLETE);
    push_mouse(5, 5);
    push_mouse(5, 5);
    game->step_frame();
    EXPECT_TRUE(game->level_study_active());
    EXPECT_EQ(game->level_manager.current_level, 1);
}

TEST_F(GameFlowTest, AHeldKeyRepeatsWithoutPressing) {
    auto push_repeat = [](SDL_Keycode key) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        event.key.state = SDL_PRESSED;
        event.key.repeat = 1;
        SDL_PushEvent(&event);
    };
    push_repeat(SDLK_SPACE);
    push_repeat(SDLK_i);
    game->step_frame();
    EXPECT_EQ(game->state, GAME_STATES::MENU);
    reach_first_question(*game);
    push_repeat(SDLK_RIGHT);
    push_repeat(SDLK_RETURN);
    game->step_frame();
    EXPECT_EQ(game->keyboard_focus_index, 0);
    EXPECT_EQ(game->state, GAME_STATES::PLAYING);
    push_repeat(SDLK_ESCAPE);
    game->step_frame();
    EXPECT_EQ(game->state, GAME_STATES::PLAYING);
}

// Escape during the feedback toast, then a new game at once: the new study
// screen shows no toast from the run before.
TEST_F(GameFlowTest, ANewGameStartsWithoutTheLastRunsToast) {
    reach_first_question(*game);
    game->_handle_choice(wrong_option(*game));
    push_key(SDLK_ESCAPE);
    push_key(SDLK_ESCAPE);
    game->step_frame();
    ASSERT_EQ(game->state, GAME_STATES::MENU);
    push_key(SDLK_SPACE);
    game->step_frame();
    EXPECT_TRUE(game->level_study_active());
    EXPECT_EQ(game->feedback_timer, 0);
    EXPECT_TRUE(game->feedback_text.empty());
}

// A window resized beyond what a surface can be made for (the issue: SDL has
// freed the old surface already) is left undrawn, the session goes on, and
// drawing resumes once the window has a usable size again.
TEST_F(GameFlowTest, AResizeWithoutASurfaceSkipsDrawingAndKeepsTheGame) {
    push_key(SDLK_SPACE);
    game->step_frame();
    ASSERT_TRUE(game->session_active);
    SDL_SetWindowSize(game->window(), 0x30000000, 100);  // a row of over 2 GB
    game->step_frame();
    EXPECT_EQ(game->screen, nullptr);
    const long long presented = game->presented_frames;
    for (int i = 0; i < 3; ++i) game->step_frame();
    EXPECT_EQ(game->presented_frames, presented);
    EXPECT_TRUE(game->session_active);
    EXPECT_EQ(game->state, GAME_STATES::PLAYING);

    SDL_SetWindowSize(game->window(), 1440, 900);
    game->step_frame();
    ASSERT_NE(game->screen, nullptr);
    EXPECT_EQ(game->ui_renderer->screen, game->screen);
    EXPECT_EQ(game->presented_frames, presented + 1);
}

// Both completion screens lead back to the menu by Escape and by their
// button; between two levels that stops the run, after the last it was
// already written as completed.
TEST_F(GameFlowTest, CompletionScreensLeadBackToTheMenu) {
    for (const bool by_button : {false, true}) {
        push_key(SDLK_SPACE);
        game->step_frame();
        reach_first_question(*game);
        answer_rest_of_level_right(*game);
        ASSERT_EQ(game->state, GAME_STATES::LEVEL_COMPLETE);
        const std::optional<Rect> back = game->flow.completion_menu_button();
        ASSERT_TRUE(back);
        if (by_button) {
            push_mouse(back->centerx(), back->centery());
        } else {
            push_key(SDLK_ESCAPE);
        }
        game->step_frame();
        EXPECT_EQ(game->state, GAME_STATES::MENU) << by_button;
        EXPECT_FALSE(game->session_active) << by_button;
    }
}

// A run continued at the last level says so, not "the whole game".
TEST_F(GameFlowTest, TheGameCompleteScreenTellsWhatTheRunPlayed) {
    game->flow.note_level_finished(TOTAL_LEVELS - 1);
    game->flow.continue_game();
    reach_first_question(*game);
    const int total = game->level_manager.get_level_info().total_questions;
    answer_rest_of_level_right(*game);
    ASSERT_EQ(game->state, GAME_STATES::GAME_COMPLETE);
    const int promised = static_cast<int>(game->level_manager.promises.size());
    const Lines lines = game->flow.game_complete_lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "20단계부터 1개 단계를 하셨어요");
    EXPECT_EQ(lines[1], "전체 점수 " + std::to_string(total) + " / " + std::to_string(total));
    EXPECT_EQ(lines[2], "약속 " + std::to_string(promised) + "번 중 " + std::to_string(promised) +
                            "번 지키셨어요");
    push_key(SDLK_ESCAPE);
    game->step_frame();
    EXPECT_EQ(game->state, GAME_STATES::MENU);
}
