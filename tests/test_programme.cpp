// The training programme: the level rule over the records' history, the
// plan's days, and the flow's own sessions of the plan beside the plain
// game.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "bank_draw.h"
#include "flow_harness.h"
#include "game_flow.h"
#include "intentions.h"
#include "programme_history.h"
#include "progress_from_logs.h"
#include "question_bank.h"
#include "test_support.h"

namespace {

using namespace std::chrono;

PlanDate date(int y, unsigned m, unsigned d) {
    return sys_days{year{y} / month{m} / day{d}};
}

TEST(LevelRule, FollowsThePromisesOfTheLastTwoLevelsFinished) {
    struct Case {
        const char* what;
        std::vector<FinishedLevel> finished;
        int first_level;
        int level;
        LevelReason reason;
    };
    const Case cases[] = {
        {"nothing finished: level 1", {}, 1, 1, LevelReason::First},
        {"nothing finished: the caregiver's level", {}, 5, 5, LevelReason::Caregiver},
        {"one level, all kept", {{3, 2, 2, ""}}, 1, 4, LevelReason::Up},
        {"80 % exactly goes up", {{6, 5, 4, ""}}, 1, 7, LevelReason::Up},
        {"3 of 4 stays", {{3, 2, 1, ""}, {4, 2, 2, ""}}, 1, 4, LevelReason::Same},
        {"50 % exactly stays", {{6, 2, 1, ""}}, 1, 6, LevelReason::Same},
        {"1 of 3 goes down", {{5, 1, 0, ""}, {5, 2, 1, ""}}, 1, 4, LevelReason::Down},
        {"never below the first", {{1, 1, 0, ""}}, 1, 1, LevelReason::Bottom},
        {"past the last level into the stages",
         {{20, 3, 3, ""}, {20, 3, 3, ""}},
         1,
         21,
         LevelReason::Up},
        {"stage 21 kept well: stage 22", {{20, 3, 3, ""}, {21, 3, 3, ""}}, 1, 22, LevelReason::Up},
        {"never above the last stage", {{22, 3, 3, ""}, {22, 3, 3, ""}}, 1, 22, LevelReason::Top},
        {"stage 21 kept badly: back to level 20",
         {{21, 3, 1, ""}, {21, 3, 1, ""}},
         1,
         20,
         LevelReason::Down},
        {"stage 22 kept badly: stage 21",
         {{22, 3, 0, ""}, {22, 3, 2, ""}},
         1,
         21,
         LevelReason::Down},
        {"stage 22 between: stage 22 again",
         {{22, 3, 2, ""}, {22, 3, 2, ""}},
         1,
         22,
         LevelReason::Same},
        {"only the last two count",
         {{9, 3, 0, ""}, {9, 3, 3, ""}, {9, 3, 3, ""}},
         1,
         10,
         LevelReason::Up},
        {"the caregiver's level gives way to the records", {{2, 1, 1, ""}}, 9, 3, LevelReason::Up},
    };
    for (const Case& c : cases) {
        const LevelChoice choice = choose_programme_level(c.finished, c.first_level);
        EXPECT_EQ(choice.level, c.level) << c.what;
        EXPECT_EQ(choice.reason, c.reason) << c.what;
    }
    // What the level-complete screen says, in plain words.
    EXPECT_EQ(level_choice_lines({9, LevelReason::Up, 4, 4, 2})[0], "다음은 9단계입니다.");
    EXPECT_EQ(level_choice_lines({4, LevelReason::Same, 4, 3, 2})[0],
              "이 단계를 한 번 더 해 보겠습니다.");
    // Into a stage, the player hears what changes.
    EXPECT_EQ(level_choice_lines({21, LevelReason::Up, 6, 6, 2})[0],
              "다음은 21단계입니다. 문항 번호가 숨겨집니다.");
}

// Answer rows as the game writes them: `levels` finished in order from
// `first` in one session, every promise kept unless `missed_from` says from
// which level on they are missed; `stop_after` questions of one more level
// end the session in it.
struct PlayedSession {
    std::string started_at;
    int first = 1;
    int last = 20;
    int missed_from = 99;
    int stop_after = 0;
    std::string plan_begun;
    int plan_session = 0;
};

PlayedSession plain(std::string started_at, int first, int last, int missed_from = 99,
                    int stop_after = 0) {
    return PlayedSession{std::move(started_at), first, last, missed_from, stop_after, "", 0};
}

std::string answers_text(const std::vector<PlayedSession>& sessions) {
    std::string text = csv_row(trial_log_columns());
    int minute = 0;
    for (const PlayedSession& played : sessions) {
        auto level_rows = [&](int level, int questions) {
            const LevelConfig config = get_level_config(level - 1);
            for (int q = 1; q <= questions; ++q) {
                TrialAnswer answer;
                answer.level = level;
                answer.question = q;
                answer.questions_in_level = config.total;
                // The promises on the last questions of the level.
                answer.promise = q > config.total - config.reminders;
                answer.errand = answer.promise ? "약 먹기" : "";
                answer.expected = answer.promise ? "알림" : "사과";
                const bool kept = level < played.missed_from;
                answer.chosen = answer.promise && !kept ? "배" : answer.expected;
                answer.correct = answer.chosen == answer.expected;
                answer.plan_begun = played.plan_begun;
                answer.plan_session = played.plan_session;
                answer.level_reason = played.plan_begun.empty() ? "" : "same";
                ++minute;
                const int hour = 10 + minute / 60;
                const std::string at = played.started_at.substr(0, 11) + std::to_string(hour) +
                                       ":" + std::to_string(minute % 60 / 10) +
                                       std::to_string(minute % 10) + ":00";
                text += trial_row(played.started_at, at, answer, "알림");
            }
        };
        for (int level = played.first; level <= played.last; ++level) {
            level_rows(level, get_level_config(level - 1).total);
        }
        if (played.stop_after > 0) level_rows(played.last + 1, played.stop_after);
    }
    return text;
}

TEST(ProgrammeHistory, ContinuesWhereThePlainGameStoppedAndRulesByTheLastLevels) {
    struct Case {
        const char* what;
        std::vector<PlayedSession> sessions;
        int continue_level;
        int rule_level;
        LevelReason reason;
    };
    const std::string day1 = "2024-03-01T10:00:00", day2 = "2024-03-02T10:00:00";
    const Case cases[] = {
        {"nothing played", {}, 1, 1, LevelReason::First},
        {"a whole game: the plan goes on into the stages",
         {plain(day1, 1, 20)},
         20,
         21,
         LevelReason::Up},
        {"a whole game, then a session stopped inside level 13",
         {plain(day1, 1, 20), plain(day2, 1, 12, 99, 3)},
         13,
         13,
         LevelReason::Up},
        {"a whole game, then a session stopped after level 13",
         {plain(day1, 1, 20), plain(day2, 1, 13)},
         14,
         14,
         LevelReason::Up},
        {"plain games before the plan: promises missed at level 3",
         {plain(day1, 1, 3, 2)},
         4,
         2,
         LevelReason::Down},
        {"a session of the plan does not move the plain game's place",
         {plain(day1, 1, 5), PlayedSession{day2, 8, 8, 99, 0, "2024-03-02", 1}},
         6,
         9,
         LevelReason::Up},
    };
    for (const Case& c : cases) {
        const ProgrammeHistory history = history_from_answers(answers_text(c.sessions), "game");
        EXPECT_EQ(history.plain_continue_level(), c.continue_level) << c.what;
        const LevelChoice choice = choose_programme_level(history.last_finished(), 1);
        EXPECT_EQ(choice.level, c.rule_level) << c.what;
        EXPECT_EQ(choice.reason, c.reason) << c.what;
        // The summary keeps it whole.
        EXPECT_EQ(ProgrammeHistory::from_text(history.text()), history) << c.what;
    }
    EXPECT_FALSE(ProgrammeHistory::from_text("h1;f/3/x/1/"));
    EXPECT_FALSE(ProgrammeHistory::from_text("an older summary"));
}

TEST(PlanSchedule, TheCourseTheBoostersAndTheNextSession) {
    TrainingPlan plan;
    plan.begun = "2024-03-05";  // a Tuesday
    const std::vector<PlanDate> course = course_dates(plan);
    ASSERT_EQ(course.size(), 12u);
    EXPECT_EQ(course.front(), date(2024, 3, 6));
    EXPECT_EQ(course[1], date(2024, 3, 8));
    EXPECT_EQ(course.back(), date(2024, 4, 1));
    EXPECT_EQ(booster_date(course.back(), 3), date(2024, 7, 1));
    EXPECT_EQ(booster_date(date(2024, 11, 30), 3), date(2025, 2, 28));

    PlanProgress progress;
    const PlanDate tuesday = date(2024, 3, 5);
    ASSERT_TRUE(today_session(plan, progress, tuesday));
    EXPECT_EQ(session_place(*today_session(plan, progress, tuesday)), "12회 중 1회째");
    // Not a day of the plan, and nothing played: the next is tomorrow.
    EXPECT_EQ(next_due_line(plan, progress, tuesday), "다음 훈련: 3월 6일 수요일 오전 10시");
    progress.sessions_done = 1;
    progress.last_played_on = date(2024, 3, 6);
    EXPECT_EQ(next_due_line(plan, progress, date(2024, 3, 6)),
              "다음 훈련: 3월 8일 금요일 오전 10시");
    EXPECT_EQ(next_due_line(plan, progress, date(2024, 3, 8)), "다음 훈련: 오늘 오전 10시");

    // The course done: nothing until the first booster is due.
    progress.sessions_done = 12;
    progress.course_finished_on = date(2024, 4, 1);
    progress.last_played_on = date(2024, 4, 1);
    EXPECT_FALSE(today_session(plan, progress, date(2024, 6, 30)));
    EXPECT_EQ(next_due_line(plan, progress, date(2024, 4, 1)),
              "다음 복습 훈련: 7월 1일 월요일 오전 10시");
    const std::optional<TodaySession> booster = today_session(plan, progress, date(2024, 7, 2));
    ASSERT_TRUE(booster);
    EXPECT_EQ(booster->kind, PlanSessionKind::Booster);
    EXPECT_EQ(booster->number, 13);
    progress.sessions_done = 13;
    EXPECT_EQ(next_due_line(plan, progress, date(2024, 7, 2)),
              "다음 복습 훈련: 2025년 4월 1일 화요일 오전 10시");
    progress.sessions_done = 14;
    EXPECT_TRUE(plan_done(plan, progress));
    EXPECT_FALSE(today_session(plan, progress, date(2025, 5, 1)));

    EXPECT_EQ(korean_time(14 * 60 + 30), "오후 2시 30분");
    EXPECT_EQ(korean_time(12 * 60), "오후 12시");
}

TEST(BankDraw, NoneTwiceInASessionTheUnseenFirstAtTheLevelsDifficulty) {
    const std::span<const BankItem> bank = question_bank();
    std::mt19937_64 rng{7};
    std::vector<int> easy;
    for (int id = 0; id < static_cast<int>(bank.size()); ++id) {
        if (bank[static_cast<size_t>(id)].difficulty == 1) easy.push_back(id);
    }
    // The player has seen every easy item but the last three.
    const std::vector<int> seen(easy.begin(), easy.end() - 3);
    std::set<int> used;
    const std::vector<QuizQuestion> first = draw_bank_questions(2, 6, seen, used, rng);
    ASSERT_EQ(first.size(), 6u);
    std::set<int> unseen_first;
    for (size_t i = 0; i < 3; ++i) unseen_first.insert(first[i].bank_item);
    EXPECT_EQ(unseen_first, std::set<int>(easy.end() - 3, easy.end()));
    // Then the longest ago seen, still easy.
    EXPECT_EQ(first[3].bank_item, seen[0]);
    for (const QuizQuestion& q : first) {
        EXPECT_EQ(bank[static_cast<size_t>(q.bank_item)].difficulty, 1);
        EXPECT_EQ(q.wrong.size(), BANK_WRONG_COUNT);
    }
    // A long session asks every item once before any comes back, harder
    // ones once the easy are used up.
    std::set<int> asked;
    for (const QuizQuestion& q : first) asked.insert(q.bank_item);
    while (asked.size() < bank.size()) {
        for (const QuizQuestion& q : draw_bank_questions(2, 6, seen, used, rng)) {
            if (asked.size() == bank.size()) break;
            EXPECT_TRUE(asked.insert(q.bank_item).second) << q.bank_item;
        }
    }
    EXPECT_EQ(bank_difficulty_for_level(15), 3);
}

Intent key(Intent::Kind kind, NavKey nav = NavKey::None) {
    return Intent{kind, std::nullopt, nav};
}

Intent press(Point at) {
    return Intent{Intent::Confirm, at, NavKey::None, 0, InputDevice::Mouse};
}

class ProgrammeFlow : public ::testing::Test {
  protected:
    void SetUp() override {
        flow.save_settings = [this](const PlayerSettings& settings) {
            saved.push_back(settings);
            return std::string();
        };
    }
    FlowHarness harness{"programme"};
    FakeClock& time = harness.time;
    LevelManager& levels = harness.levels;
    SessionLogger& logger = harness.logger;
    CsvLogFile& answers = harness.answers;
    CsvLogFile& rehearsals = harness.rehearsals;
    const std::filesystem::path& dir = harness.dir;
    GameFlow& flow = harness.flow;
    std::vector<PlayerSettings> saved;

    void tick(int frames) {
        for (int i = 0; i < frames; ++i) flow.tick();
    }
    void pass_study() {
        while (flow.level_study_active()) {
            tick(flow.study_guard_frames);
            flow.handle(key(Intent::Confirm));
        }
    }
    // A press on the rehearsal's option `label` once its guard has passed.
    void choose_errand(const std::string& label) {
        ASSERT_TRUE(flow.rehearsal);
        while (flow.rehearsal->counting()) flow.tick();
        const RehearsalPromise& promise = rehearsal_promise();
        const auto at = std::find(promise.options.begin(), promise.options.end(), label);
        ASSERT_NE(at, promise.options.end()) << label;
        const Rect& rect = flow.option_rects.at(static_cast<size_t>(at - promise.options.begin()));
        flow.handle(press(Point{rect.centerx(), rect.centery()}));
    }
    // The promise the rehearsal asks about: the level's own, with the
    // errands the screen offers.
    RehearsalPromise rehearsal_promise() const {
        const RehearsalPromise& shown = flow.rehearsal->promise();
        const auto level_promise =
            std::find_if(levels.promises.begin(), levels.promises.end(),
                         [&](const auto& promise) { return promise.first + 1 == shown.question; });
        EXPECT_NE(level_promise, levels.promises.end());
        if (level_promise != levels.promises.end()) {
            EXPECT_EQ(shown.errand, level_promise->second);
        }
        return shown;
    }
    // The plan begun today, its first session at `stage` (the records show
    // the two levels before it kept whole).
    void begin_plan_at(int stage) {
        ProgrammeHistory history;
        history.take_finished({stage - 1, 3, 3, "2024-03-04T10:00:00"}, "", 0);
        history.take_finished({stage - 1, 3, 3, "2024-03-04T10:05:00"}, "", 0);
        flow.set_history(history);
        flow.press_menu(MenuAction::BeginPlan);
        ASSERT_TRUE(flow.programme);
        ASSERT_EQ(levels.get_level_info().level, stage);
    }
    // The answers log's rows under its header, each as column -> value.
    std::vector<std::map<std::string, std::string>> answer_rows() const {
        const std::vector<std::vector<std::string>> rows = csv_rows(read_file(answers.path()));
        std::vector<std::map<std::string, std::string>> named;
        for (size_t r = 1; r < rows.size(); ++r) {
            std::map<std::string, std::string> row;
            for (size_t c = 0; c < rows[0].size() && c < rows[r].size(); ++c) {
                row[rows[0][c]] = rows[r][c];
            }
            named.push_back(std::move(row));
        }
        return named;
    }
    // The right option of the question up, pressed.
    void answer_right() {
        const Trial* trial = levels.get_current_trial();
        ASSERT_NE(trial, nullptr);
        const std::string right = trial->is_reminder ? std::string(REMINDER_OPTION) : trial->answer;
        const auto at = std::find(trial->options.begin(), trial->options.end(), right);
        const Rect& rect = flow.option_rects.at(static_cast<size_t>(at - trial->options.begin()));
        flow.handle(press(Point{rect.centerx(), rect.centery()}));
        ASSERT_EQ(flow.state, GAME_STATES::FEEDBACK);
        tick(flow.feedback_timer);
    }
    // A message of the rehearsal has had its time.
    void wait_out_message() {
        while (flow.rehearsal && !flow.rehearsal->message().empty()) flow.tick();
    }
    // Every promise rehearsed with the right errand at once.
    void rehearse_right() {
        while (flow.rehearsal) {
            choose_errand(rehearsal_promise().errand);
            wait_out_message();
        }
    }
    // Every question answered by a press on the right option.
    void play_level_right() {
        pass_study();
        rehearse_right();
        while (flow.state == GAME_STATES::PLAYING) {
            const Trial* trial = levels.get_current_trial();
            ASSERT_NE(trial, nullptr);
            const std::string right =
                trial->is_reminder ? std::string(REMINDER_OPTION) : trial->answer;
            const auto at = std::find(trial->options.begin(), trial->options.end(), right);
            const size_t index = static_cast<size_t>(at - trial->options.begin());
            const Rect& rect = flow.option_rects.at(index);
            flow.handle(press(Point{rect.centerx(), rect.centery()}));
            ASSERT_EQ(flow.state, GAME_STATES::FEEDBACK);
            tick(flow.feedback_timer);
        }
    }
    std::vector<MenuAction> menu_actions() const {
        std::vector<MenuAction> actions;
        for (const MenuButton& button : flow.current_menu_buttons()) {
            actions.push_back(button.action);
        }
        return actions;
    }
    std::vector<std::vector<std::string>> rehearsal_rows() const {
        return csv_rows(read_file(rehearsals.path()));
    }
    // A point on the menu that no button covers.
    static Point away_from_buttons() { return Point{20, 20}; }
};

TEST_F(ProgrammeFlow, BeforeAPlanTheMenuIsThePlainOneWithThePlansButtonLast) {
    const std::vector<MenuAction> actions = menu_actions();
    ASSERT_FALSE(actions.empty());
    EXPECT_EQ(actions.front(), MenuAction::Start);
    EXPECT_EQ(actions.back(), MenuAction::BeginPlan);
    EXPECT_EQ(flow.menu_focus_index, 0);
    // A press away from the buttons starts the plain game, as ever.
    flow.handle(press(away_from_buttons()));
    EXPECT_EQ(flow.state, GAME_STATES::PLAYING);
    EXPECT_FALSE(flow.programme);
    EXPECT_TRUE(saved.empty());
}

TEST_F(ProgrammeFlow, TodaysSessionsFollowThePlayerAndEndWithTheLevelInProgress) {
    flow.press_menu(MenuAction::BeginPlan);
    // The plan begins today, kept with the settings, and its first session
    // starts at level 1.
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].plan.begun, "2024-03-05");
    ASSERT_TRUE(flow.programme);
    EXPECT_EQ(flow.programme->today.number, 1);
    EXPECT_EQ(flow.programme->choice.reason, LevelReason::First);
    EXPECT_EQ(levels.current_level, 0);
    // Its questions come from the bank, each once.
    std::set<int> items;
    for (const Trial& trial : levels.trials) {
        ASSERT_TRUE(trial.bank_item);
        items.insert(*trial.bank_item);
    }
    EXPECT_EQ(items.size(), levels.trials.size());

    play_level_right();
    ASSERT_EQ(flow.state, GAME_STATES::LEVEL_COMPLETE);
    EXPECT_NE(
        std::find(flow.summary_lines.begin(), flow.summary_lines.end(), "다음은 2단계입니다."),
        flow.summary_lines.end());
    flow.handle(key(Intent::Confirm));
    EXPECT_EQ(levels.current_level, 1);

    // The day's time is played before this level ends: it is the last.
    flow.programme->length_frames = 1;
    play_level_right();
    ASSERT_EQ(flow.state, GAME_STATES::LEVEL_COMPLETE);
    EXPECT_TRUE(flow.programme_session_over());
    EXPECT_NE(std::find(flow.summary_lines.begin(), flow.summary_lines.end(),
                        "다음 훈련: 3월 6일 수요일 오전 10시"),
              flow.summary_lines.end());
    const std::vector<std::vector<std::string>> rows = csv_rows(read_file(logger.log_path()));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][1], "completed");
    // Each answer says which plan, which session, why its level and which
    // bank item.
    const std::vector<std::vector<std::string>> answered = csv_rows(read_file(answers.path()));
    ASSERT_GT(answered.size(), 1u);
    const std::vector<std::string>& head = answered[0];
    auto column = [&](const std::string& name) {
        return static_cast<size_t>(std::find(head.begin(), head.end(), name) - head.begin());
    };
    const std::vector<std::string>& last = answered.back();
    EXPECT_EQ(last.at(column("plan_begun")), "2024-03-05");
    EXPECT_EQ(last.at(column("plan_session")), "1");
    EXPECT_EQ(last.at(column("level_reason")), "up");
    EXPECT_EQ(last.at(column("bank_item")), std::to_string(*levels.trials.back().bank_item));
    EXPECT_EQ(answered[1].at(column("level_reason")), "first");
    flow.handle(key(Intent::Confirm));
    ASSERT_EQ(flow.state, GAME_STATES::MENU);

    // Now today's session comes first, holds the focus, and a press away
    // from the buttons does nothing.
    const std::vector<MenuButton> buttons = flow.current_menu_buttons();
    ASSERT_FALSE(buttons.empty());
    EXPECT_EQ(buttons[0].action, MenuAction::Today);
    EXPECT_EQ(buttons[0].label, "오늘의 훈련 (12회 중 2회째)");
    const std::vector<MenuAction> actions = menu_actions();
    EXPECT_EQ(std::count(actions.begin(), actions.end(), MenuAction::BeginPlan), 0);
    EXPECT_EQ(flow.menu_focus_index, 0);
    flow.handle(press(away_from_buttons()));
    EXPECT_EQ(flow.state, GAME_STATES::MENU);

    // Space starts it: two levels kept whole, one level up.
    flow.handle(key(Intent::Confirm));
    ASSERT_TRUE(flow.programme);
    EXPECT_EQ(flow.programme->today.number, 2);
    EXPECT_EQ(flow.programme->choice.reason, LevelReason::Up);
    EXPECT_EQ(levels.current_level, 2);
    // The plain game's place is its own.
    EXPECT_EQ(flow.continue_level, 1);
}

TEST(Intentions, SaidAsWhenThenWithTheRightParticle) {
    EXPECT_EQ(intention_line(3, "약 먹기"),
              "3번째 문제가 나오면, '알림'을 누르고 약 먹기를 떠올리세요.");
    EXPECT_EQ(rehearsal_pairing(3, "약 먹기"), "3번째 문제에서는 '약 먹기'를 하시기로 했습니다.");
    // After a final consonant the object takes 을.
    EXPECT_EQ(rehearsal_pairing(5, "약속 확인"),
              "5번째 문제에서는 '약속 확인'을 하시기로 했습니다.");
    std::mt19937_64 rng{3};
    for (std::string_view errand : ERRANDS) {
        const std::vector<std::string> options = rehearsal_options(errand, rng);
        ASSERT_EQ(options.size(), 4u);
        EXPECT_EQ(std::count(options.begin(), options.end(), std::string(errand)), 1);
        EXPECT_EQ(std::set<std::string>(options.begin(), options.end()).size(), 4u);
        for (const std::string& option : options) {
            EXPECT_NE(std::find(ERRANDS.begin(), ERRANDS.end(), option), ERRANDS.end());
        }
    }
}

TEST_F(ProgrammeFlow, StudyScreenSaysWhenThenInAPlanAndThePlainOneOtherwise) {
    flow.press_menu(MenuAction::Start);
    ASSERT_EQ(flow.study_screens.size(), 1u);
    EXPECT_EQ(flow.study_screens[0].lines.at(0).find("번째 문제에서 '"), 1u);
    EXPECT_EQ(flow.study_screens[0].lines.back(), STUDY_CLOSING_LINE);
    pass_study();
    // The plain game goes straight to its first question.
    EXPECT_FALSE(flow.rehearsal);
    flow.go_to_menu(MenuRoute::Stopped);

    flow.press_menu(MenuAction::BeginPlan);
    ASSERT_EQ(flow.study_screens.size(), 1u);
    const StudyScreen& study = flow.study_screens[0];
    ASSERT_EQ(study.lines.size(), 2 * levels.promises.size() + 2);
    for (size_t i = 0; i < levels.promises.size(); ++i) {
        const auto& [slot, errand] = levels.promises[i];
        EXPECT_EQ(study.lines[2 * i] + " " + study.lines[2 * i + 1],
                  intention_line(slot + 1, errand));
    }
    EXPECT_EQ(study.lines.back(), INTENTION_TEXTS::PICTURE_IT);
}

TEST_F(ProgrammeFlow, ARightRehearsalHearsSoAndTheQuestionsClockStartsAfterIt) {
    flow.press_menu(MenuAction::BeginPlan);
    pass_study();
    ASSERT_TRUE(flow.rehearsal);
    EXPECT_EQ(flow.state, GAME_STATES::PLAYING);
    // Escape asks to stop, as on the study screen; the rehearsal stays.
    flow.handle(key(Intent::Back));
    EXPECT_TRUE(flow.stop_dialog_open);
    flow.close_stop_dialog(false);
    ASSERT_TRUE(flow.rehearsal);
    // Arrows and Space choose as on a question.
    while (flow.rehearsal->counting()) flow.tick();
    const RehearsalPromise promise = rehearsal_promise();
    const size_t right = static_cast<size_t>(
        std::find(promise.options.begin(), promise.options.end(), promise.errand) -
        promise.options.begin());
    // A walk that reaches every button of a row or of a grid of two columns.
    for (const NavKey step : {NavKey::Right, NavKey::Right, NavKey::Right, NavKey::Down,
                              NavKey::Left, NavKey::Left, NavKey::Left}) {
        if (flow.rehearsal->focus() == static_cast<int>(right)) break;
        flow.handle(key(Intent::MoveFocus, step));
    }
    ASSERT_EQ(flow.rehearsal->focus(), static_cast<int>(right));
    time.advance(seconds(20));
    flow.handle(key(Intent::Confirm));
    EXPECT_EQ(flow.rehearsal->message(), INTENTION_TEXTS::RIGHT);
    wait_out_message();
    rehearse_right();
    ASSERT_FALSE(flow.rehearsal);
    // Nothing of the rehearsal counts against the level.
    EXPECT_EQ(flow.total_trials, 0);
    EXPECT_EQ(flow.total_score, 0);
    EXPECT_EQ(levels.current_trial_index, 0);
    // The first question's time counts from when it came up.
    time.advance(milliseconds(1500));
    const Trial* trial = levels.get_current_trial();
    ASSERT_NE(trial, nullptr);
    flow.handle_choice(0);
    const std::vector<std::vector<std::string>> answered = csv_rows(read_file(answers.path()));
    ASSERT_EQ(answered.size(), 2u);
    const std::vector<std::string>& head = answered[0];
    const size_t column =
        static_cast<size_t>(std::find(head.begin(), head.end(), "response_ms") - head.begin());
    EXPECT_EQ(answered[1].at(column), "1500");
}

TEST_F(ProgrammeFlow, ThreeWrongRehearsalsShowThePairingAndTheLevelGoesOn) {
    flow.press_menu(MenuAction::BeginPlan);
    // A level with one promise: the first.
    ASSERT_EQ(levels.promises.size(), 1u);
    pass_study();
    const RehearsalPromise promise = rehearsal_promise();
    const auto wrong = std::find_if(promise.options.begin(), promise.options.end(),
                                    [&](const std::string& o) { return o != promise.errand; });
    for (int attempt = 1; attempt <= 3; ++attempt) {
        ASSERT_TRUE(flow.rehearsal) << attempt;
        EXPECT_TRUE(flow.rehearsal->message().empty()) << attempt;
        choose_errand(*wrong);
    }
    EXPECT_EQ(flow.rehearsal->message(), rehearsal_pairing(promise.question, promise.errand));
    wait_out_message();
    EXPECT_FALSE(flow.rehearsal);
    EXPECT_EQ(flow.state, GAME_STATES::PLAYING);
    EXPECT_EQ(flow.total_trials, 0);
    EXPECT_EQ(flow.total_score, 0);
    // No answer row: at most the header.
    EXPECT_LE(csv_rows(read_file(answers.path())).size(), 1u);
    // Each try is a row of the rehearsals log: unmarked at first only from
    // the fourth session on, so marked here throughout.
    const std::vector<std::vector<std::string>> rows = rehearsal_rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], rehearsal_log_columns());
    for (int attempt = 1; attempt <= 3; ++attempt) {
        const std::vector<std::string>& row = rows[static_cast<size_t>(attempt)];
        ASSERT_EQ(row.size(), rehearsal_log_columns().size());
        EXPECT_EQ(row[0], rows[1][0]);
        EXPECT_FALSE(row[0].empty());
        const std::vector<std::string> rest(row.begin() + 2, row.end());
        EXPECT_EQ(rest, (std::vector<std::string>{"1", "2024-03-05", "1",
                                                  std::to_string(promise.question), promise.errand,
                                                  *wrong, "0", "1", std::to_string(attempt)}));
    }
    // The next start reads it back: the plan's last session had a wrong
    // choice.
    const ProgressFromLogs read = read_progress_from_folders({dir.string()}, "programme");
    EXPECT_TRUE(read.history.last_session_rehearsal_wrong("2024-03-05"));
    EXPECT_FALSE(read.history.last_session_rehearsal_wrong("2024-01-01"));
}

TEST_F(ProgrammeFlow, MarkedInTheFirstSessionsLaterOnlyAfterASlipAndAllTheSessionAfterOne) {
    // Sessions 1 to 3 of a plan begun a week ago are done.
    flow.player_settings.plan.begun = "2024-02-26";
    std::vector<PlayedSession> played;
    for (int session = 1; session <= 3; ++session) {
        played.push_back(PlayedSession{"2024-02-2" + std::to_string(5 + session) + "T10:00:00", 1,
                                       1, 99, 0, "2024-02-26", session});
    }
    flow.set_history(history_from_answers(answers_text(played), "game"));

    // Session 4: nothing marked until a wrong choice.
    flow.start_today();
    ASSERT_TRUE(flow.programme);
    ASSERT_EQ(flow.programme->today.number, 4);
    pass_study();
    ASSERT_TRUE(flow.rehearsal);
    EXPECT_FALSE(flow.rehearsal->marked());
    const RehearsalPromise promise = rehearsal_promise();
    const auto wrong = std::find_if(promise.options.begin(), promise.options.end(),
                                    [&](const std::string& o) { return o != promise.errand; });
    choose_errand(*wrong);
    EXPECT_TRUE(flow.rehearsal->marked());
    choose_errand(promise.errand);
    wait_out_message();
    rehearse_right();
    // The rows say the first try was unmarked, the second marked.
    const std::vector<std::vector<std::string>> rows = rehearsal_rows();
    ASSERT_GE(rows.size(), 3u);
    const std::vector<std::string> first(rows[1].begin() + 8, rows[1].end());
    const std::vector<std::string> second(rows[2].begin() + 8, rows[2].end());
    EXPECT_EQ(first, (std::vector<std::string>{"0", "0", "1"}));
    EXPECT_EQ(second, (std::vector<std::string>{"1", "1", "2"}));
    flow.go_to_menu(MenuRoute::Stopped);

    // Session 4 had a wrong choice: the next one marks from the start, for
    // each of its promises.
    flow.start_today();
    ASSERT_TRUE(flow.programme);
    pass_study();
    while (flow.rehearsal) {
        EXPECT_TRUE(flow.rehearsal->marked());
        choose_errand(rehearsal_promise().errand);
        wait_out_message();
    }
}

TEST_F(ProgrammeFlow, TheFirstSessionsMarkTheRightErrandFromTheStart) {
    flow.press_menu(MenuAction::BeginPlan);
    pass_study();
    ASSERT_TRUE(flow.rehearsal);
    EXPECT_TRUE(flow.rehearsal->marked());
    // The marked errand carries the word besides its green frame; the
    // others are dimmed.
    FrameCommands frame;
    flow.rehearsal->describe(frame, "1단계");
    int marked = 0, dimmed = 0;
    for (const DrawCommand& command : frame) {
        if (const auto* button = std::get_if<cmd::Button>(&command)) {
            if (button->label.starts_with(INTENTION_TEXTS::MARK)) {
                ++marked;
                EXPECT_EQ(button->label,
                          std::string(INTENTION_TEXTS::MARK) + rehearsal_promise().errand);
            } else if (button->style.color == COLORS::DARK_GRAY) {
                ++dimmed;
            }
        }
    }
    EXPECT_EQ(marked, 1);
    EXPECT_EQ(dimmed, 3);
}

TEST_F(ProgrammeFlow, StagesHideTheQuestionNumberAndRecordEveryLookAtIt) {
    begin_plan_at(HIDDEN_COUNTER_STAGE);
    // Level 20's promises and questions, from the bank.
    EXPECT_EQ(levels.trials.size(), 12u);
    EXPECT_EQ(levels.promises.size(), 3u);
    EXPECT_FALSE(levels.cue_slot);
    pass_study();
    // Not during the study screen or the rehearsal.
    EXPECT_FALSE(flow.counter_button());
    flow.handle(key(Intent::CheckCounter));
    EXPECT_EQ(flow.counter_checks, 0);
    rehearse_right();

    // The first question: the number hidden, the button there.
    ASSERT_TRUE(flow.counter_hidden());
    EXPECT_FALSE(flow.counter_shown());
    const std::optional<Rect> button = flow.counter_button();
    ASSERT_TRUE(button);
    // The C key shows it for 120 frames, then it hides again.
    flow.handle(key(Intent::CheckCounter));
    EXPECT_TRUE(flow.counter_shown());
    EXPECT_TRUE(flow.counting_frames());
    tick(COUNTER_VIEW_FRAMES - 1);
    EXPECT_TRUE(flow.counter_shown());
    tick(1);
    EXPECT_FALSE(flow.counter_shown());
    // A press on the button is a look too; a look while the stop dialog
    // asks is none.
    flow.handle(press(Point{button->centerx(), button->centery()}));
    flow.open_stop_dialog();
    flow.check_counter();
    flow.close_stop_dialog(false);
    EXPECT_EQ(flow.counter_checks, 2);
    answer_right();
    // The toast's time is the answered question's: no look counts, and
    // the next question starts with its number hidden and no look.
    EXPECT_EQ(flow.counter_checks, 0);
    EXPECT_FALSE(flow.counter_shown());
    flow.check_counter();
    flow.check_counter();
    flow.check_counter();
    tick(10);
    answer_right();
    // The third question is answered without a look.
    answer_right();

    const std::vector<std::map<std::string, std::string>> rows = answer_rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].at("level"), "21");
    EXPECT_EQ(rows[0].at("counter_checks"), "2");
    EXPECT_EQ(rows[1].at("counter_checks"), "3");
    EXPECT_EQ(rows[2].at("counter_checks"), "0");
    // Played through, the level's promises say their kind: all by number.
    while (flow.state == GAME_STATES::PLAYING) answer_right();
    ASSERT_EQ(flow.state, GAME_STATES::LEVEL_COMPLETE);
    int promises = 0;
    for (const auto& row : answer_rows()) {
        EXPECT_EQ(row.at("promise_kind"), row.at("promise") == "1" ? "number" : "");
        promises += row.at("promise") == "1";
    }
    EXPECT_EQ(promises, 3);
    // All kept: stage 22 next.
    EXPECT_EQ(flow.programme->choice.level, EVENT_PROMISE_STAGE);

    // The plain game shows the number and records no looks.
    flow.go_to_menu(MenuRoute::CompletionLeft);
    flow.press_menu(MenuAction::Start);
    pass_study();
    EXPECT_FALSE(flow.counter_hidden());
    EXPECT_TRUE(flow.counter_shown());
    EXPECT_FALSE(flow.counter_button());
    flow.handle(key(Intent::CheckCounter));
    EXPECT_EQ(flow.counter_checks, 0);
    answer_right();
    EXPECT_EQ(answer_rows().back().at("counter_checks"), "");
}

TEST_F(ProgrammeFlow, StageTwentyTwoTiesOnePromiseToATopicThatComesOnlyWhereItFalls) {
    begin_plan_at(EVENT_PROMISE_STAGE);
    EXPECT_TRUE(flow.counter_hidden());
    // Drawn afresh for several levels: each time one promise of three is
    // tied to a topic, whose questions come exactly there.
    for (int draw = 0; draw < 8; ++draw) {
        if (draw > 0) flow.start_level(EVENT_PROMISE_STAGE - 1);
        ASSERT_TRUE(levels.cue_slot) << draw;
        ASSERT_EQ(levels.promises.size(), 3u);
        const int slot = *levels.cue_slot;
        EXPECT_TRUE(std::any_of(levels.promises.begin(), levels.promises.end(),
                                [&](const auto& promise) { return promise.first == slot; }));
        const Trial& cue = levels.trials.at(static_cast<size_t>(slot));
        ASSERT_TRUE(cue.bank_item);
        ASSERT_TRUE(cue.is_reminder);
        const QuizTopic topic = question_bank()[static_cast<size_t>(*cue.bank_item)].topic;
        EXPECT_EQ(flow.cue_topic, topic_name(topic));
        for (size_t i = 0; i < levels.trials.size(); ++i) {
            const BankItem& item =
                question_bank()[static_cast<size_t>(*levels.trials[i].bank_item)];
            EXPECT_EQ(item.topic == topic, static_cast<int>(i) == slot) << draw << " " << i;
        }
        // The study screen says it last, when-then, by its topic.
        const std::vector<std::string>& lines = flow.study_screens.at(0).lines;
        const std::string cued = lines.at(4) + " " + lines.at(5);
        const std::string errand =
            std::find_if(levels.promises.begin(), levels.promises.end(), [&](const auto& promise) {
                return promise.first == slot;
            })->second;
        EXPECT_EQ(cued, std::string(topic_name(topic)) + "에 관한 문제가 나오면, '알림'을 누르고 " +
                            intention_lines(1, errand).second)
            << draw;
    }
    // Rehearsed like the others, last: asked by its topic.
    pass_study();
    ASSERT_TRUE(flow.rehearsal);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(flow.rehearsal->promise().topic.empty());
        choose_errand(rehearsal_promise().errand);
        wait_out_message();
    }
    ASSERT_TRUE(flow.rehearsal);
    EXPECT_EQ(flow.rehearsal->promise().topic, flow.cue_topic);
    EXPECT_EQ(flow.rehearsal->promise().question, *levels.cue_slot + 1);
    FrameCommands frame;
    flow.rehearsal->describe(frame, "22단계");
    const std::string asked = flow.cue_topic + "에 관한 문제가 나오면 하실 일은 무엇인가요?";
    EXPECT_TRUE(std::any_of(frame.begin(), frame.end(), [&](const DrawCommand& command) {
        const auto* text = std::get_if<cmd::Text>(&command);
        return text != nullptr && text->text == asked;
    }));
    choose_errand(rehearsal_promise().errand);
    wait_out_message();
    // Played through: the topic's promise is recorded as one.
    while (flow.state == GAME_STATES::PLAYING) answer_right();
    int topic = 0, number = 0;
    for (const auto& row : answer_rows()) {
        topic += row.at("promise_kind") == "topic";
        number += row.at("promise_kind") == "number";
        if (row.at("promise_kind") == "topic") {
            EXPECT_EQ(row.at("question"), std::to_string(*levels.cue_slot + 1));
            EXPECT_EQ(row.at("outcome"), "promise_kept");
        }
    }
    EXPECT_EQ(topic, 1);
    EXPECT_EQ(number, 2);
}

TEST(Intentions, APromiseTiedToATopicIsSaidByIt) {
    const PromiseCue cue{4, "음식"};
    EXPECT_EQ(intention_lines(cue, "물 마시기").first,
              "음식에 관한 문제가 나오면, '알림'을 누르고");
    EXPECT_EQ(rehearsal_question(cue), "음식에 관한 문제가 나오면 하실 일은 무엇인가요?");
    EXPECT_EQ(rehearsal_pairing(cue, "물 마시기"),
              "음식에 관한 문제가 나오면 '물 마시기'를 하시기로 했습니다.");
}

// The player's own errands come up in the plan's sessions, before the
// game's eight, and with the eight among the rehearsal's wrong choices;
// the plain game draws exactly what it draws without them.
TEST_F(ProgrammeFlow, ThePlansPromisesUseThePlayersOwnErrandsAndThePlainGameNever) {
    const std::vector<std::string> own{"혈압약 먹기", "화분에 물 주기"};
    flow.player_settings.plan.own_errands = own;
    const auto is_own = [&own](const std::string& errand) {
        return std::find(own.begin(), own.end(), errand) != own.end();
    };
    FlowHarness twin("programme-twin");
    for (int round = 0; round < 6; ++round) {
        flow.press_menu(MenuAction::Start);
        twin.flow.press_menu(MenuAction::Start);
        EXPECT_EQ(levels.promises, twin.levels.promises) << round;
        EXPECT_EQ(flow.study_screens.at(0).lines, twin.flow.study_screens.at(0).lines);
        for (const auto& [slot, errand] : levels.promises) EXPECT_FALSE(is_own(errand));
        flow.go_to_menu(MenuRoute::Stopped);
        twin.flow.go_to_menu(MenuRoute::Stopped);
    }

    // Levels of three promises: both own errands in each, the third one of
    // the eight; every own errand said on the study screen and rehearsed.
    flow.player_settings.plan.first_level = 18;
    flow.press_menu(MenuAction::BeginPlan);
    std::set<std::string> wrong_choices;
    for (int level = 0; level < 4; ++level) {
        ASSERT_EQ(levels.promises.size(), 3u);
        const auto own_count =
            std::count_if(levels.promises.begin(), levels.promises.end(),
                          [&](const auto& promise) { return is_own(promise.second); });
        EXPECT_EQ(own_count, 2) << level;
        for (const auto& [slot, errand] : levels.promises) {
            const std::string said = intention_lines(slot + 1, errand).second;
            EXPECT_NE(std::find(flow.study_screens[0].lines.begin(),
                                flow.study_screens[0].lines.end(), said),
                      flow.study_screens[0].lines.end());
        }
        pass_study();
        while (flow.rehearsal) {
            const RehearsalPromise promise = rehearsal_promise();
            for (const std::string& option : promise.options) {
                if (option != promise.errand) wrong_choices.insert(option);
            }
            choose_errand(promise.errand);
            wait_out_message();
        }
        flow.go_to_menu(MenuRoute::Stopped);
        flow.press_menu(MenuAction::BeginPlan);
    }
    // The wrong choices come from the own errands and the eight together.
    EXPECT_TRUE(std::any_of(wrong_choices.begin(), wrong_choices.end(), is_own));
    EXPECT_TRUE(std::any_of(wrong_choices.begin(), wrong_choices.end(),
                            [&](const std::string& e) { return !is_own(e); }));
}

// The page draws the menu's buttons: a key presses its first one, today's
// session while one is due and the plain start when none is (the course
// done, the booster not yet); a press that misses them does nothing.
TEST(ProgrammePage, AKeyPressesThePagesFirstButton) {
    FlowOptions options;
    options.buttons_on_page = true;
    FlowHarness harness{"programme_page", options};
    GameFlow& flow = harness.flow;
    flow.player_settings.plan.begun = "2024-01-01";
    ProgrammeHistory history;
    for (int session = 1; session <= 12; ++session) {
        history.take_finished({3, 2, 2, "2024-03-04T10:00:00"}, "2024-01-01", session);
    }
    flow.set_history(history);
    ASSERT_FALSE(flow.programme_offer().today) << "the course done, no booster due";
    flow.handle(press(Point{20, 20}));
    EXPECT_EQ(flow.state, GAME_STATES::MENU);
    flow.handle(key(Intent::Confirm));
    EXPECT_EQ(flow.state, GAME_STATES::PLAYING);
    EXPECT_FALSE(flow.programme) << "the plain game";
    flow.finish_session("stopped");
}

}  // namespace
