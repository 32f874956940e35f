// The toast after an answer: what it says for each way an answer goes, how
// long it stays, that a press after the usual period moves on and does
// nothing more, the promise count on the level-complete screen, the option a
// press marks and the look of "알림" on every question.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "test_support.h"

namespace fs = std::filesystem;

namespace {

class AnswerFeedback : public GameTest<> {};

int option_labelled(const Game& game, std::string_view label) {
    const Trial& trial = *game.level_manager.get_current_trial();
    for (size_t i = 0; i < trial.options.size(); ++i) {
        if (trial.options[i] == label) return static_cast<int>(i);
    }
    return -1;
}

// Neither the quiz's answer nor "알림".
int slip_option(const Game& game) {
    const Trial& trial = *game.level_manager.get_current_trial();
    for (size_t i = 0; i < trial.options.size(); ++i) {
        if (trial.options[i] != trial.answer && trial.options[i] != REMINDER_OPTION) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Answers rightly until the current question is (or is not) a promised one.
void go_to_question(Game& game, bool promised) {
    while (game.level_manager.get_current_trial()->is_reminder != promised) {
        game._handle_choice(right_option(game));
        run_until_not_feedback(game);
        ASSERT_EQ(game.state, GAME_STATES::PLAYING);
    }
}

std::string errand_now(const Game& game) {
    for (const auto& [slot, errand] : game.level_manager.promises) {
        if (slot == game.level_manager.current_trial_index) return errand;
    }
    return {};
}

double luminance(Color c) {
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

double contrast(Color a, Color b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

// One game per case, made one after the other: two games at once would share
// SDL's and SDL_ttf's set-up, which the first to end takes down.
TEST(AnswerFeedbackText, EachOutcomeSaysWhatHappened) {
    struct Case {
        const char* name;
        bool promised;
        int (*pick)(const Game&);
        AnswerOutcome outcome;
    };
    const Case cases[] = {
        {"right", false, right_option, AnswerOutcome::Right},
        {"quiz slip", false, slip_option, AnswerOutcome::QuizSlip},
        {"false alarm", false, [](const Game& g) { return option_labelled(g, REMINDER_OPTION); },
         AnswerOutcome::FalseAlarm},
        {"promise kept", true, right_option, AnswerOutcome::PromiseKept},
        {"promise missed", true,
         [](const Game& g) {
             return option_labelled(g, g.level_manager.get_current_trial()->answer);
         },
         AnswerOutcome::PromiseMissed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = make_temp_dir("outcome");
        auto g = make_test_game(dir);
        reach_first_question(*g);
        go_to_question(*g, c.promised);
        const Trial trial = *g->level_manager.get_current_trial();
        const std::string errand = errand_now(*g);
        g->_handle_choice(c.pick(*g));
        const bool right =
            c.outcome == AnswerOutcome::Right || c.outcome == AnswerOutcome::PromiseKept;
        EXPECT_EQ(g->flow.feedback_kind, right ? ToastKind::Right : ToastKind::Wrong);
        EXPECT_EQ(g->feedback_color, right ? COLORS::SUCCESS_INK : COLORS::ERROR_INK);
        EXPECT_EQ(g->flow.promises_kept, c.outcome == AnswerOutcome::PromiseKept ? 1 : 0);
        switch (c.outcome) {
            case AnswerOutcome::Right:
                EXPECT_EQ(g->feedback_text, "잘하셨습니다.");
                break;
            case AnswerOutcome::QuizSlip:
                EXPECT_EQ(g->feedback_text, "정답은 '" + trial.answer + "'입니다.");
                break;
            case AnswerOutcome::FalseAlarm:
                EXPECT_EQ(g->feedback_text, "이번은 약속하신 차례가 아니었습니다.");
                break;
            case AnswerOutcome::PromiseKept:
                ASSERT_FALSE(errand.empty());
                EXPECT_EQ(g->feedback_text, "약속하신 '" + errand + "', 잘 기억하셨습니다.");
                break;
            case AnswerOutcome::PromiseMissed:
                ASSERT_FALSE(errand.empty());
                EXPECT_EQ(g->feedback_text, "이번이 약속하신 '" + errand + "' 차례였습니다.");
                break;
        }
        g.reset();
        fs::remove_all(dir);
    }
}

// Every message, with every errand and every answer, stays one line inside
// the smallest and the largest desktop window (the browser's canvas is the
// largest).
TEST(AnswerFeedbackText, EveryMessageFitsOnOneLine) {
    const LanguageManager lang;
    for (const ScreenSize size : {ScreenSize{1100, 740}, ScreenSize{1440, 900}}) {
        const fs::path dir = make_temp_dir("fit");
        auto game = make_test_game(dir, {size});
        TTF_Font* font = game->ui_renderer->font_medium.get();
        int widest = 0;
        std::string widest_text;
        for (const AnswerOutcome outcome :
             {AnswerOutcome::Right, AnswerOutcome::PromiseKept, AnswerOutcome::PromiseMissed,
              AnswerOutcome::FalseAlarm, AnswerOutcome::QuizSlip}) {
            for (const std::string_view errand : ERRANDS) {
                for (const FillerItem& item : FILLERS) {
                    const std::string text = feedback_message(lang, outcome, errand, item.a);
                    ASSERT_EQ(text.find('{'), std::string::npos) << text;
                    int w = 0, h = 0;
                    ASSERT_EQ(TTF_SizeUTF8(font, text.c_str(), &w, &h), 0);
                    const ToastLayout layout = toast_layout(w, h);
                    EXPECT_GE(layout.box.x, 20) << text;
                    EXPECT_LE(layout.box.right(), size.width - 20) << text;
                    if (layout.box.width > widest) {
                        widest = layout.box.width;
                        widest_text = text;
                    }
                }
            }
        }
        std::printf("widest toast at %d x %d: %d px (%s)\n", size.width, size.height, widest,
                    widest_text.c_str());
        game.reset();
        fs::remove_all(dir);
    }
}

// The toast never covers an answer: at the smallest desktop frames (1306 x
// 740 and 1100 x 740, shown in windows of 1284 x 728 and 1024 x 688 on
// 1366 x 768 and 1024 x 768 screens), the others the tests use, and upright.
TEST(AnswerFeedbackText, TheToastNeverCoversAnAnswer) {
    const LanguageManager lang;
    const std::string widest = feedback_message(lang, AnswerOutcome::PromiseMissed, ERRANDS[0], "");
    const struct {
        ScreenSize size;
        bool upright;
    } cases[] = {{{1100, 740}, false},
                 {{1306, 740}, false},
                 {{1440, 810}, false},
                 {{1440, 900}, false},
                 {{1440, 900}, true}};
    for (const auto& c : cases) {
        const fs::path dir = make_temp_dir("toast-room");
        auto game = make_test_game(dir, {c.size});
        if (c.upright) game->_apply_screen_layout(portrait_layout());
        game->_layout(4);
        int w = 0, h = 0;
        ASSERT_EQ(TTF_SizeUTF8(game->ui_renderer->font_medium.get(), widest.c_str(), &w, &h), 0);
        const Rect toast = toast_layout(w, h).box;
        for (const Rect& option : game->option_rects) {
            EXPECT_LT(option.bottom(), toast.y)
                << c.size.width << " x " << c.size.height << (c.upright ? " upright" : "");
            EXPECT_GE(option.height, screen_layout().option_min_height);
        }
        game.reset();
        apply_screen_layout(landscape_layout(FULL_SCREEN_SIZE));
        fs::remove_all(dir);
    }
}

TEST(AnswerFeedbackText, ReadingTimeGrowsWithTheSyllables) {
    const struct {
        const char* text;
        int syllables;
    } cases[] = {{"", 0},
                 {"잘하셨습니다.", 6},
                 {"정답은 '스물네 시간'입니다.", 11},
                 {"약속 2번 중 1번", 7},
                 {"'' . ,!", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(syllable_count(c.text), c.syllables) << c.text;
        EXPECT_EQ(feedback_frames(72, c.text), std::max(72, 20 * c.syllables)) << c.text;
        EXPECT_EQ(feedback_frames(60, c.text), std::max(60, 20 * c.syllables)) << c.text;
    }
}

// Without a press, the toast stays for its whole reading time, in both
// builds; the next question comes in the frame after.
TEST(AnswerFeedbackTiming, TheToastStaysForItsReadingTimeInBothBuilds) {
    for (const bool web : {false, true}) {
        SCOPED_TRACE(web ? "browser" : "desktop");
        const fs::path dir = make_temp_dir("toast_time");
        auto game = make_test_game(dir, {.web = web});
        reach_first_question(*game);
        game->keyboard_focus_index = slip_option(*game);
        push_key(SDLK_SPACE);
        game->step_frame();  // frame 1: the answer
        ASSERT_EQ(game->state, GAME_STATES::FEEDBACK);
        const int length = game->flow.feedback_length;
        EXPECT_EQ(length, std::max(web ? 60 : 72, 20 * syllable_count(game->feedback_text)));
        EXPECT_GT(length, 72);
        for (int frame = 2; frame < length; ++frame) {
            game->step_frame();
            ASSERT_EQ(game->state, GAME_STATES::FEEDBACK) << frame;
        }
        game->step_frame();
        EXPECT_EQ(game->state, GAME_STATES::PLAYING);
        EXPECT_EQ(game->level_manager.get_level_info().question, 2);
        game.reset();
        fs::remove_all(dir);
    }
}

// Before the usual period ends a press does nothing; from the frame in which
// it would have ended, a press (key, click or tap) brings the next screen and
// the frame's further presses are dropped.
TEST(AnswerFeedbackTiming, AfterTheUsualPeriodAPressMovesOnAndDoesNothingElse) {
    const struct {
        const char* name;
        bool web;
        std::function<void(const Game&)> press;
    } cases[] = {
        {"Space, desktop", false, [](const Game&) { push_key(SDLK_SPACE); }},
        {"click, desktop", false,
         [](const Game& g) {
             push_mouse(g.option_rects[1].centerx(), g.option_rects[1].centery());
         }},
        {"tap, browser", true, [](const Game&) { push_finger(0.3f, 0.55f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = make_temp_dir("toast_skip");
        auto game = make_test_game(dir, {.web = c.web});
        reach_first_question(*game);
        push_key(SDLK_SPACE);
        game->step_frame();  // frame 1: the answer
        ASSERT_EQ(game->state, GAME_STATES::FEEDBACK);
        ASSERT_GT(game->flow.feedback_length, game->flow.feedback_duration());
        for (int frame = 2; frame < game->flow.feedback_duration(); ++frame) {
            c.press(*game);
            game->step_frame();
            ASSERT_EQ(game->state, GAME_STATES::FEEDBACK) << frame;
        }
        // The frame in which the usual period ends: a press, then a second
        // one in the same batch (a double click).
        c.press(*game);
        push_key(SDLK_RETURN);
        game->step_frame();
        EXPECT_EQ(game->state, GAME_STATES::PLAYING);
        EXPECT_EQ(game->feedback_timer, 0);
        EXPECT_EQ(game->level_manager.get_level_info().question, 2);
        EXPECT_EQ(game->total_trials, 1);
        // The next frame's press answers as usual.
        push_key(SDLK_SPACE);
        game->step_frame();
        EXPECT_EQ(game->state, GAME_STATES::FEEDBACK);
        EXPECT_EQ(game->total_trials, 2);
        game.reset();
        fs::remove_all(dir);
    }
}

TEST_F(AnswerFeedback, TheLastToastOfALevelGivesWayToTheLevelCompleteScreen) {
    reach_first_question(*game);
    const int total = game->level_manager.get_level_info().total_questions;
    for (int i = 1; i < total; ++i) {
        game->_handle_choice(right_option(*game));
        run_until_not_feedback(*game);
    }
    game->_handle_choice(right_option(*game));
    for (int frame = 1; frame < game->flow.feedback_duration(); ++frame) game->step_frame();
    push_mouse(5, 5);
    push_mouse(5, 5);
    game->step_frame();
    // The second click does not leave the level-complete screen.
    EXPECT_EQ(game->state, GAME_STATES::LEVEL_COMPLETE);
    EXPECT_EQ(game->level_manager.current_level, 0);
}

TEST_F(AnswerFeedback, TheLevelCompleteScreenCountsThePromisesKept) {
    // Level 1 has one promise, level 7 two: all kept, one missed, all missed.
    const struct {
        int level;
        bool keep_first, keep_rest;
        const char* line;
    } cases[] = {{0, true, true, "약속 1번 중 1번 지키셨어요"},
                 {0, false, false, "약속 1번 중 0번 지키셨어요"},
                 {6, true, false, "약속 2번 중 1번 지키셨어요"},
                 {6, true, true, "약속 2번 중 2번 지키셨어요"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        game->flow.reset_totals();
        game->start_level(c.level);
        while (game->level_study_active()) game->_advance_study();
        bool first = true;
        while (game->state == GAME_STATES::PLAYING) {
            const Trial& trial = *game->level_manager.get_current_trial();
            const bool keep = first ? c.keep_first : c.keep_rest;
            if (trial.is_reminder) first = false;
            game->_handle_choice(trial.is_reminder && !keep ? slip_option(*game)
                                                            : right_option(*game));
            run_until_not_feedback(*game);
        }
        ASSERT_EQ(game->state, GAME_STATES::LEVEL_COMPLETE);
        ASSERT_EQ(game->summary_lines.size(), 2u);
        EXPECT_EQ(game->summary_lines[0].rfind("이번 단계 점수 ", 0), 0u);
        EXPECT_EQ(game->summary_lines[1], c.line);
        const FrameCommands& shown = game->shown_commands();
        const auto overlay = std::find_if(shown.begin(), shown.end(), [](const DrawCommand& d) {
            return std::holds_alternative<cmd::LevelComplete>(d);
        });
        ASSERT_NE(overlay, shown.end());
        EXPECT_EQ(std::get<cmd::LevelComplete>(*overlay).lines, game->summary_lines);
    }
}

// A click or a tap on an option moves the focus ring there in the same frame
// as the toast appears.
TEST(AnswerFeedbackPress, APressMarksItsOption) {
    const struct {
        const char* name;
        bool web;
        bool finger;
    } cases[] = {{"click, desktop", false, false},
                 {"tap, desktop", false, true},
                 {"click, browser", true, false},
                 {"tap, browser", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = make_temp_dir("press_marks");
        auto game = make_test_game(dir, {.web = c.web});
        reach_first_question(*game);
        ASSERT_EQ(game->keyboard_focus_index, 0);
        const Rect target = game->option_rects[3];
        if (c.finger) {
            push_finger(static_cast<float>(target.centerx()) / 1440.0f,
                        static_cast<float>(target.centery()) / 900.0f);
        } else {
            push_mouse(target.centerx(), target.centery());
        }
        game->step_frame();
        ASSERT_EQ(game->state, GAME_STATES::FEEDBACK);
        EXPECT_EQ(game->keyboard_focus_index, 3);
        const FrameCommands& shown = game->shown_commands();
        ASSERT_TRUE(std::holds_alternative<cmd::Toast>(shown.back()));
        EXPECT_EQ(std::get<cmd::FocusRing>(shown[shown.size() - 2]).rect, target);
        game.reset();
        fs::remove_all(dir);
    }
}

// "알림" has its own fill, ink and bell on every question, promised or not;
// no other option has them.
TEST_F(AnswerFeedback, AlarmOptionLooksTheSameOnEveryQuestion) {
    reach_first_question(*game);
    bool saw_promised = false;
    bool saw_ordinary = false;
    while (game->state == GAME_STATES::PLAYING) {
        game->draw();
        const bool promised = game->level_manager.get_current_trial()->is_reminder;
        (promised ? saw_promised : saw_ordinary) = true;
        int alarms = 0;
        for (const DrawCommand& command : game->shown_commands()) {
            const auto* button = std::get_if<cmd::Button>(&command);
            if (button == nullptr) continue;
            const bool alarm = button->label == REMINDER_OPTION;
            alarms += alarm ? 1 : 0;
            EXPECT_EQ(button->bell, alarm) << button->label;
            EXPECT_EQ(button->fill, alarm ? COLORS::ALERT_FILL : COLORS::WHITE);
            EXPECT_EQ(button->border, alarm ? COLORS::ALERT_INK : COLORS::PANEL_BORDER);
            EXPECT_EQ(button->style.color, alarm ? COLORS::ALERT_INK : COLORS::BLACK);
        }
        EXPECT_EQ(alarms, 1);
        game->_handle_choice(right_option(*game));
        run_until_not_feedback(*game);
    }
    EXPECT_TRUE(saw_promised);
    EXPECT_TRUE(saw_ordinary);
}

// Toast texts and the alarm's label read at 4.5 : 1 at least.
TEST(AnswerFeedbackColours, TextsReachFourAndAHalfToOne) {
    const struct {
        const char* name;
        Color text, ground;
    } pairs[] = {{"right toast", COLORS::SUCCESS_INK, COLORS::WHITE},
                 {"wrong toast", COLORS::ERROR_INK, COLORS::WHITE},
                 {"알림 label", COLORS::ALERT_INK, COLORS::ALERT_FILL},
                 {"other labels", COLORS::BLACK, COLORS::WHITE}};
    for (const auto& p : pairs) {
        const double ratio = contrast(p.text, p.ground);
        std::printf("%s: %.2f : 1\n", p.name, ratio);
        EXPECT_GE(ratio, 4.5) << p.name;
    }
}
