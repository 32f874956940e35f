// The player's settings: the file kept beside the logs, the desktop's
// settings screen, and the feedback's pace as the flow counts it in frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "errands_page.h"
#include "page_plan.h"
#include "plan_page.h"
#include "plan_schedule.h"
#include "player_settings.h"
#include "render_cache.h"
#include "settings_screen.h"
#include "test_support.h"
#include "web_dom_overlay.h"

namespace fs = std::filesystem;

namespace {

void click(const Rect& rect) {
    push_mouse(rect.centerx(), rect.centery());
}

Rect menu_button(const Game& game, MenuAction action) {
    for (const MenuButton& button : game.flow.current_menu_buttons()) {
        if (button.action == action) return button.rect;
    }
    ADD_FAILURE() << "no such menu button";
    return Rect{};
}

void write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Text as SDL delivers it while its text input is on: committed, or an
// input method's syllable being composed.
void push_text(const std::string& text, bool composing = false) {
    SDL_Event event{};
    event.type = composing ? SDL_TEXTEDITING : SDL_TEXTINPUT;
    char* into = composing ? event.edit.text : event.text.text;
    text.copy(into, SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
    SDL_PushEvent(&event);
}

}  // namespace

// ---- The file --------------------------------------------------------------------

TEST(SettingsFile, ReadsWhatItWritesAndKeepsTheDefaultForWhatItCannotRead) {
    for (const PaceChoice& choice : FEEDBACK_PACES) {
        const PlayerSettings settings{choice.pace, {}};
        const SettingsRead read = parse_settings(settings_text(settings));
        EXPECT_EQ(read.settings, settings) << choice.key;
        EXPECT_TRUE(read.problems.empty()) << choice.key;
    }
    const struct {
        const char* text;
        FeedbackPace pace;
        size_t problems;
    } cases[] = {
        {"", FeedbackPace::Normal, 0},
        // Written by hand on Windows, with spaces and a name from a later
        // version.
        {"# tamsel_54 settings\r\n feedback_pace = 2 \r\nvoice=on\r\n", FeedbackPace::Slowest, 0},
        {"feedback_pace=3\n", FeedbackPace::Normal, 1},
        {"feedback_pace=press\nnonsense\n", FeedbackPace::UntilPress, 1},
    };
    for (const auto& c : cases) {
        const SettingsRead read = parse_settings(c.text);
        EXPECT_EQ(read.settings.feedback_pace, c.pace) << c.text;
        EXPECT_EQ(read.problems.size(), c.problems) << c.text;
    }
}

TEST(SettingsFile, APlanComesBackAsItWentAndAFileFromBeforePlansReadsAsNone) {
    const auto plan = [](std::string begun, std::array<bool, 7> days, int time, int weeks,
                         int minutes, int first_level) {
        return TrainingPlan{std::move(begun), days, time, weeks, minutes, first_level, {}};
    };
    const PlayerSettings cases[] = {
        {},
        {FeedbackPace::Slower,
         plan("2026-12-20", {true, false, true, false, true, false, false}, 10 * 60, 4, 15, 1)},
        // The limits themselves, and every day of the week.
        {FeedbackPace::UntilPress,
         plan("2028-02-29", {true, true, true, true, true, true, true}, 6 * 60, 1, 5, 20)},
        {FeedbackPace::Normal,
         plan("", {false, false, false, false, false, false, true}, 21 * 60 + 30, 12, 60, 7)},
        {FeedbackPace::Slowest, plan("2027-01-04", {false, true, false, false, false, true, false},
                                     14 * 60 + 30, 6, 35, 12)},
    };
    for (const PlayerSettings& settings : cases) {
        const std::string text = settings_text(settings);
        const SettingsRead read = parse_settings(text);
        EXPECT_EQ(read.settings, settings) << text;
        EXPECT_TRUE(read.problems.empty()) << text;
        // The day it began is written only while a plan runs.
        EXPECT_EQ(text.find("plan_begun=") != std::string::npos, settings.plan.running()) << text;
    }
    EXPECT_EQ(settings_text(cases[1]),
              "# tamsel_54 settings\nfeedback_pace=1.5\nplan_begun=2026-12-20\n"
              "plan_days=mon,wed,fri\nplan_time=10:00\nplan_weeks=4\nplan_minutes=15\n"
              "first_level=1\n");

    // The previous version wrote the pace alone.
    const SettingsRead old = parse_settings("# tamsel_54 settings\nfeedback_pace=2\n");
    EXPECT_EQ(old.settings.feedback_pace, FeedbackPace::Slowest);
    EXPECT_EQ(old.settings.plan, TrainingPlan{});
    EXPECT_FALSE(old.settings.plan.running());
    EXPECT_TRUE(old.problems.empty());
}

// The player's own errands: one line each, in their order, back as they
// went, also beside a plan; a file without the lines has none, and a line
// the settings screen would have refused is left out and told.
TEST(SettingsFile, OwnErrandsComeBackInTheirOrderAndAFileWithoutThemHasNone) {
    PlayerSettings settings;
    settings.plan.begun = "2026-12-20";
    settings.plan.own_errands = {"혈압약 먹기", "손주에게 전화하기", "Tea (2)!"};
    const std::string text = settings_text(settings);
    EXPECT_TRUE(
        text.ends_with("first_level=1\nown_errand=혈압약 먹기\n"
                       "own_errand=손주에게 전화하기\nown_errand=Tea (2)!\n"))
        << text;
    const SettingsRead read = parse_settings(text);
    EXPECT_EQ(read.settings, settings);
    EXPECT_TRUE(read.problems.empty());
    // The page's hand-over carries them in the same lines.
    EXPECT_EQ(plan_from_setting_lines(plan_setting_lines(settings.plan)), settings.plan);

    const SettingsRead older = parse_settings(
        "# tamsel_54 settings\nfeedback_pace=1\nplan_days=mon,wed,fri\nplan_time=10:00\n"
        "plan_weeks=4\nplan_minutes=15\nfirst_level=1\n");
    EXPECT_TRUE(older.settings.plan.own_errands.empty());
    EXPECT_TRUE(older.problems.empty());

    std::string edited =
        "# tamsel_54 settings\nown_errand=  화분에 물 주기 \nown_errand=약 먹기\n"
        "own_errand=알림 듣기\nown_errand=화분에 물 주기\n";
    for (int i = 1; i <= 12; ++i) edited += "own_errand=할 일 " + std::to_string(i) + "\n";
    const SettingsRead read_edited = parse_settings(edited);
    std::vector<std::string> kept{"화분에 물 주기"};
    for (int i = 1; i <= 11; ++i) kept.push_back("할 일 " + std::to_string(i));
    EXPECT_EQ(read_edited.settings.plan.own_errands, kept);
    EXPECT_EQ(read_edited.problems.size(), 1u);
    EXPECT_EQ(plan_from_setting_lines(edited.substr(edited.find('\n') + 1)).own_errands, kept);
}

TEST(SettingsFile, APlanLineNotUnderstoodKeepsItsDefaultAndIsTold) {
    const struct {
        const char* line;
        const char* problem;
    } cases[] = {
        {"plan_begun=2026-02-29", "a plan begun on a day that is not a date: 2026-02-29"},
        {"plan_begun=2026-13-01", "a plan begun on a day that is not a date: 2026-13-01"},
        {"plan_begun=20.12.2026", "a plan begun on a day that is not a date: 20.12.2026"},
        {"plan_begun=", "a plan begun on a day that is not a date: "},
        {"plan_days=", "plan days not understood: "},
        {"plan_days=mon,funday", "plan days not understood: mon,funday"},
        {"plan_days=Mon", "plan days not understood: Mon"},
        {"plan_time=10:15", "a plan time off its half hours or outside its limits: 10:15"},
        {"plan_time=05:30", "a plan time off its half hours or outside its limits: 05:30"},
        {"plan_time=22:00", "a plan time off its half hours or outside its limits: 22:00"},
        {"plan_time=10", "a plan time off its half hours or outside its limits: 10"},
        {"plan_weeks=0", "plan weeks outside their limits: 0"},
        {"plan_weeks=13", "plan weeks outside their limits: 13"},
        {"plan_weeks=-4", "plan weeks outside their limits: -4"},
        {"plan_weeks=4.5", "plan weeks outside their limits: 4.5"},
        {"plan_minutes=12", "plan minutes off their steps or outside their limits: 12"},
        {"plan_minutes=0", "plan minutes off their steps or outside their limits: 0"},
        {"plan_minutes=65", "plan minutes off their steps or outside their limits: 65"},
        {"plan_minutes=99999999999",
         "plan minutes off their steps or outside their limits: 99999999999"},
        {"first_level=0", "a first level the game does not have: 0"},
        {"first_level=21", "a first level the game does not have: 21"},
        {"first_level=one", "a first level the game does not have: one"},
    };
    for (const auto& c : cases) {
        // Between two good lines, which are read all the same.
        const SettingsRead read =
            parse_settings(std::string("feedback_pace=2\n") + c.line + "\nplan_weeks=6\n");
        PlayerSettings expected;
        expected.feedback_pace = FeedbackPace::Slowest;
        expected.plan.weeks = 6;
        EXPECT_EQ(read.settings, expected) << c.line;
        EXPECT_EQ(read.problems, std::vector<std::string>{c.problem}) << c.line;
    }
}

TEST(SettingsFile, IsKeptInTheFirstFolderThatTakesItAndNeverReplacesAForeignFile) {
    const fs::path logs = make_temp_dir("settings_logs");
    const fs::path own = make_temp_dir("settings_own");
    const std::vector<std::string> dirs{(logs / "not yet made").string(), own.string()};

    EXPECT_EQ(load_settings(dirs).settings, PlayerSettings{});
    // The log folder is made when missing, as the logs' own is.
    EXPECT_EQ(save_settings(dirs, {FeedbackPace::Slower, {}}), "");
    EXPECT_EQ(load_settings(dirs).settings.feedback_pace, FeedbackPace::Slower);
    EXPECT_EQ(save_settings(dirs, {FeedbackPace::UntilPress, {}}), "");
    EXPECT_EQ(load_settings(dirs).settings.feedback_pace, FeedbackPace::UntilPress);
    EXPECT_FALSE(fs::exists(own / SETTINGS_FILE_NAME));

    // Something else under the settings' name is left as it is: the next
    // folder takes the settings, and is read from then on.
    const fs::path foreign = own / "foreign";
    fs::create_directories(foreign);
    write(foreign / SETTINGS_FILE_NAME, "a note the player keeps\n");
    const std::vector<std::string> taken{foreign.string(), own.string()};
    EXPECT_EQ(save_settings(taken, {FeedbackPace::Slowest, {}}), "");
    EXPECT_EQ(read_file(foreign / SETTINGS_FILE_NAME), "a note the player keeps\n");
    EXPECT_EQ(load_settings({own.string()}).settings.feedback_pace, FeedbackPace::Slowest);
    // With no folder to take it, the answer says why.
    EXPECT_NE(save_settings({foreign.string()}, {}), "");
    fs::remove_all(logs);
    fs::remove_all(own);
}

// ---- The screen --------------------------------------------------------------------

class SettingsFlow : public GameTest<> {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        game->flow.save_settings = [this](const PlayerSettings& settings) {
            saved.push_back(settings);
            return refusal;
        };
    }
    std::vector<PlayerSettings> saved;
    std::string refusal;
};

TEST_F(SettingsFlow, TheMenuOpensItAndEachChoiceIsKeptAtOnce) {
    click(menu_button(*game, MenuAction::Settings));
    game->step_frame();
    ASSERT_TRUE(game->flow.settings_screen);
    EXPECT_EQ(game->state, GAME_STATES::MENU);
    // The pace in force has the focus; Space on it changes nothing.
    EXPECT_EQ(game->flow.settings_screen->focus(), 0);
    push_key(SDLK_SPACE);
    game->step_frame();
    EXPECT_TRUE(saved.empty());

    // Keys: right, then Space, chooses the slower pace.
    push_key(SDLK_RIGHT);
    push_key(SDLK_SPACE);
    game->step_frame();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved.back().feedback_pace, FeedbackPace::Slower);
    EXPECT_EQ(game->flow.player_settings.feedback_pace, FeedbackPace::Slower);
    // A press: "until I press".
    click(settings_layout().paces[3]);
    game->step_frame();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(game->flow.player_settings.feedback_pace, FeedbackPace::UntilPress);
    // A press away from the controls does nothing; the guide key neither.
    push_mouse(2, 2);
    push_key(SDLK_i);
    game->step_frame();
    EXPECT_TRUE(game->flow.settings_screen);
    EXPECT_EQ(game->state, GAME_STATES::MENU);

    // Escape goes back to the menu, which then starts as before.
    push_key(SDLK_ESCAPE);
    game->step_frame();
    EXPECT_FALSE(game->flow.settings_screen);
    EXPECT_EQ(saved.size(), 2u);
    push_key(SDLK_SPACE);
    game->step_frame();
    EXPECT_EQ(game->state, GAME_STATES::PLAYING);
    EXPECT_EQ(game->flow.player_settings.feedback_pace, FeedbackPace::UntilPress);
}

TEST_F(SettingsFlow, ItsOwnButtonLeadsBackAndARefusedSaveIsSaid) {
    refusal = "the folder is read-only";
    game->flow.open_settings();
    click(settings_layout().paces[2]);
    game->step_frame();
    EXPECT_EQ(game->flow.player_settings.feedback_pace, FeedbackPace::Slowest);
    FrameCommands frame;
    game->_describe_frame(frame);
    bool said = false;
    for (const DrawCommand& command : frame) {
        if (const auto* text = std::get_if<cmd::Text>(&command)) {
            said = said || text->text == SETTINGS_TEXTS::NOT_SAVED;
        }
    }
    EXPECT_TRUE(said);
    click(settings_layout().back);
    game->step_frame();
    EXPECT_FALSE(game->flow.settings_screen);
    EXPECT_EQ(game->state, GAME_STATES::MENU);
}

// ---- The training plan's page ----------------------------------------------------------

// A plan as its settings file's lines, for a failure that explains itself.
void PrintTo(const TrainingPlan& plan, std::ostream* out) {
    PlayerSettings settings;
    settings.plan = plan;
    *out << settings_text(settings);
}

namespace {

// One input to the settings screen: an arrow, Space, Escape, or a press on a
// place of the plan's page.
struct Step {
    enum Kind { Arrow, Space, Escape, Press } kind;
    NavKey key = NavKey::None;
    // Where a press lands.
    Point at{0, 0};
};
Step arrow(NavKey key) {
    return {Step::Arrow, key};
}
constexpr Step SPACE{Step::Space};
constexpr Step ESCAPE{Step::Escape};
Step on(const Rect& rect) {
    return {Step::Press, NavKey::None, {rect.centerx(), rect.centery()}};
}

Rect plan_day(int day) {
    return plan_page_layout().days[static_cast<size_t>(day)];
}
// The stepper's "-" or "+": 0 the time, 1 the weeks, 2 the minutes, 3 the
// first level.
Rect less(int stepper) {
    return plan_page_layout().steppers[static_cast<size_t>(stepper)].less;
}
Rect more(int stepper) {
    return plan_page_layout().steppers[static_cast<size_t>(stepper)].more;
}

std::vector<Step> times(int count, const Step& step) {
    return std::vector<Step>(static_cast<size_t>(count), step);
}

// What a run of steps did: the results that were not Stay.
struct StepsDone {
    int changes = 0;
    bool closed = false;
};
StepsDone run_steps(SettingsScreen& screen, const std::vector<Step>& steps) {
    StepsDone run;
    for (const Step& step : steps) {
        SettingsScreen::Result result = SettingsScreen::Result::Stay;
        switch (step.kind) {
            case Step::Arrow:
                screen.move_focus(step.key);
                break;
            case Step::Space:
                result = screen.confirm();
                break;
            case Step::Escape:
                result = screen.back();
                break;
            case Step::Press:
                result = screen.press(step.at);
                break;
        }
        if (result == SettingsScreen::Result::Changed) ++run.changes;
        if (result == SettingsScreen::Result::Close) run.closed = true;
    }
    return run;
}

std::vector<std::string> texts_of(const SettingsScreen& screen) {
    FrameCommands frame;
    screen.describe(frame);
    std::vector<std::string> texts;
    for (const DrawCommand& command : frame) {
        if (const auto* text = std::get_if<cmd::Text>(&command)) texts.push_back(text->text);
        if (const auto* button = std::get_if<cmd::Button>(&command)) {
            texts.push_back(button->label);
        }
    }
    return texts;
}

bool says(const SettingsScreen& screen, std::string_view text) {
    const std::vector<std::string> texts = texts_of(screen);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TrainingPlan plan_of_days(std::array<bool, 7> days) {
    TrainingPlan plan;
    plan.days = days;
    return plan;
}

// The screen as the smallest desktop frame lays it out.
class PlanPage : public ::testing::Test {
  protected:
    void SetUp() override { fix_screen_size({1100, 740}); }
    void TearDown() override { fix_screen_size(FULL_SCREEN_SIZE); }
};

}  // namespace

TEST_F(PlanPage, KeysAndPressesGiveThePlanTheyShouldAndEveryChangeIsHandedBack) {
    const Step to_plan = on(settings_layout().plan);
    const TrainingPlan usual;
    TrainingPlan tuesday_too = usual;
    tuesday_too.days[1] = true;
    // Keys alone: down to the plan's button, Space; 월 off; right to 일,
    // on; down to the time's "+" under it, a half hour later.
    TrainingPlan by_keys = plan_of_days({false, false, true, false, true, false, true});
    by_keys.time_of_day = 10 * 60 + 30;
    TrainingPlan at_limits;
    at_limits.time_of_day = PLAN_LIMITS::LATEST_TIME;
    at_limits.weeks = PLAN_LIMITS::MAX_WEEKS;
    at_limits.minutes = PLAN_LIMITS::MIN_MINUTES;
    at_limits.first_level = PLAN_LIMITS::MIN_FIRST_LEVEL;
    TrainingPlan other_ends;
    other_ends.time_of_day = PLAN_LIMITS::EARLIEST_TIME;
    other_ends.weeks = PLAN_LIMITS::MIN_WEEKS;
    other_ends.minutes = PLAN_LIMITS::MAX_MINUTES;
    other_ends.first_level = PLAN_LIMITS::MAX_FIRST_LEVEL;
    TrainingPlan stepped;
    stepped.weeks = 6;
    stepped.minutes = 20;
    stepped.first_level = 3;

    const auto steps = [](std::initializer_list<std::vector<Step>> parts) {
        std::vector<Step> all;
        for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const struct {
        const char* what;
        std::vector<Step> steps;
        TrainingPlan plan;
        int changes;
    } cases[] = {
        {"a press on a day", {to_plan, on(plan_day(1))}, tuesday_too, 1},
        {"the same day twice", {to_plan, on(plan_day(1)), on(plan_day(1))}, usual, 2},
        {"keys alone",
         steps({{arrow(NavKey::Down), arrow(NavKey::Down), SPACE, SPACE},
                times(6, arrow(NavKey::Right)),
                {SPACE, arrow(NavKey::Down), SPACE}}),
         by_keys, 3},
        // Pressed past their limits, the steppers stop there; the presses
        // past them change nothing and hand back nothing.
        {"to one end",
         steps({{to_plan},
                times(30, on(more(0))),
                times(15, on(more(1))),
                times(5, on(less(2))),
                times(3, on(less(3)))}),
         at_limits, 23 + 8 + 2},
        {"to the other",
         steps({{to_plan},
                times(30, on(less(0))),
                times(5, on(less(1))),
                times(12, on(more(2))),
                times(25, on(more(3)))}),
         other_ends, 8 + 3 + 9 + 19},
        {"a step each way",
         steps({{to_plan, on(more(1)), on(more(1)), on(less(1)), on(more(1)), on(more(2))},
                times(2, on(more(3)))}),
         stepped, 7},
        // Off the controls, and Escape back to the first page, where 화's
        // place is on the pace in force: nothing changes.
        {"presses beside the controls",
         {to_plan,
          {Step::Press, NavKey::None, {2, 2}},
          {Step::Press, NavKey::None, {plan_day(0).right() + 4, plan_day(0).centery()}},
          ESCAPE,
          on(plan_day(1))},
         usual,
         0},
    };
    for (const auto& c : cases) {
        SettingsScreen screen(PlayerSettings{});
        const StepsDone run = run_steps(screen, c.steps);
        EXPECT_EQ(screen.settings().plan, c.plan) << c.what;
        EXPECT_EQ(run.changes, c.changes) << c.what;
        EXPECT_FALSE(run.closed) << c.what;
    }
}

TEST_F(PlanPage, ArrowsGoRowByRowAndAlongEachRowInReadingOrder) {
    TrainingPlan running;
    running.begun = "2026-12-20";
    const std::vector<PlanControl> with_end = plan_page_controls(running);
    const std::vector<PlanControl> without = plan_page_controls(TrainingPlan{});
    const auto index_of = [](const std::vector<PlanControl>& controls, PlanControl::Kind kind,
                             int index) {
        for (size_t i = 0; i < controls.size(); ++i) {
            if (controls[i].kind == kind && controls[i].index == index) return static_cast<int>(i);
        }
        ADD_FAILURE() << "no such control";
        return -1;
    };
    using K = PlanControl;
    const struct {
        const char* what;
        bool end_shown;
        K::Kind from;
        int from_index;
        FocusStep step;
        K::Kind to;
        int to_index;
    } cases[] = {
        {"일, down: the time's + under it, not the way back", false, K::Day, 6, FocusStep::Down,
         K::More, 0},
        {"월, down", false, K::Day, 0, FocusStep::Down, K::Less, 0},
        {"along the days", false, K::Day, 2, FocusStep::Right, K::Day, 3},
        {"the time's +, right: on to the weeks' -", false, K::More, 0, FocusStep::Right, K::Less,
         1},
        {"the weeks' -, left: back to the time's +", false, K::Less, 1, FocusStep::Left, K::More,
         0},
        {"the time's -, left: back to 일", false, K::Less, 0, FocusStep::Left, K::Day, 6},
        {"the weeks' +, down", false, K::More, 1, FocusStep::Down, K::More, 2},
        {"the first level's -, down, no plan running", false, K::Less, 3, FocusStep::Down, K::Back,
         0},
        {"the first level's -, down, a plan running", true, K::Less, 3, FocusStep::Down, K::EndPlan,
         0},
        {"the first level's +, down", true, K::More, 3, FocusStep::Down, K::Back, 0},
        {"the way back, up", true, K::Back, 0, FocusStep::Up, K::More, 3},
        {"the end, right: the way back", true, K::EndPlan, 0, FocusStep::Right, K::Back, 0},
        {"월 goes nowhere left", false, K::Day, 0, FocusStep::Left, K::Day, 0},
        {"월 goes nowhere up", false, K::Day, 0, FocusStep::Up, K::Day, 0},
        {"the way back goes nowhere right", true, K::Back, 0, FocusStep::Right, K::Back, 0},
    };
    for (const auto& c : cases) {
        const std::vector<PlanControl>& controls = c.end_shown ? with_end : without;
        const int from = index_of(controls, c.from, c.from_index);
        EXPECT_EQ(move_plan_focus(controls, from, c.step), index_of(controls, c.to, c.to_index))
            << c.what;
    }
}

TEST_F(PlanPage, TheLastDayLeftOnStaysOnAndTheLineSaysWhy) {
    PlayerSettings settings;
    settings.plan = plan_of_days({false, false, true, false, false, false, false});
    SettingsScreen screen(settings);
    run_steps(screen, {on(settings_layout().plan)});
    ASSERT_EQ(screen.page(), SettingsScreen::Page::Plan);
    EXPECT_FALSE(says(screen, PLAN_TEXTS::LAST_DAY));
    // By a press and by Space on it alike.
    for (const Step& step : {on(plan_day(2)), SPACE}) {
        if (step.kind == Step::Space)
            run_steps(screen, {arrow(NavKey::Right), arrow(NavKey::Left)});
        EXPECT_EQ(run_steps(screen, {step}).changes, 0);
        EXPECT_EQ(screen.settings().plan, settings.plan);
        EXPECT_TRUE(says(screen, PLAN_TEXTS::LAST_DAY));
    }
    EXPECT_TRUE(says(screen, "일주일에 1번, 4주 동안, 모두 4회"));
    // Another day on: the line goes, and then the first may go off.
    EXPECT_EQ(run_steps(screen, {on(plan_day(5)), on(plan_day(2))}).changes, 2);
    EXPECT_EQ(screen.settings().plan.days,
              (std::array<bool, 7>{false, false, false, false, false, true, false}));
    EXPECT_FALSE(says(screen, PLAN_TEXTS::LAST_DAY));
}

TEST_F(PlanPage, TheEndButtonIsThereWhileAPlanRunsAndEndsIt) {
    PlayerSettings settings;
    settings.plan.begun = "2026-12-20";
    settings.plan.weeks = 6;
    SettingsScreen screen(settings);
    run_steps(screen, {on(settings_layout().plan)});
    EXPECT_TRUE(says(screen, PLAN_TEXTS::END_PLAN));
    EXPECT_TRUE(says(screen, "2026년 12월 20일에 시작한 계획으로 훈련하고 계십니다."));
    EXPECT_TRUE(says(screen, "일주일에 3번, 6주 동안, 모두 18회"));
    // Reached by keys: down from the first level's "-" in the left column.
    const StepsDone ended = run_steps(screen, {on(less(3)), arrow(NavKey::Down), SPACE});
    EXPECT_EQ(ended.changes, 1);
    EXPECT_EQ(screen.settings().plan.begun, "");
    // The rest of the plan stays as it was set.
    EXPECT_EQ(screen.settings().plan.weeks, 6);
    EXPECT_FALSE(says(screen, PLAN_TEXTS::END_PLAN));
    EXPECT_TRUE(says(screen, PLAN_TEXTS::NOT_RUNNING));
    // A press where it stood does nothing now; the focus went to the way
    // back, and Space there goes to the first page, on the plan's button.
    EXPECT_EQ(run_steps(screen, {on(plan_page_layout().end_plan)}).changes, 0);
    EXPECT_EQ(run_steps(screen, {SPACE}).changes, 0);
    EXPECT_EQ(screen.page(), SettingsScreen::Page::Pace);
    EXPECT_EQ(screen.focus(), static_cast<int>(FEEDBACK_PACES.size()));
    // Escape on the first page closes the screen.
    EXPECT_TRUE(run_steps(screen, {ESCAPE}).closed);

    // No plan running: no end button, and its place is no control.
    SettingsScreen none(PlayerSettings{});
    run_steps(none, {on(settings_layout().plan)});
    EXPECT_FALSE(says(none, PLAN_TEXTS::END_PLAN));
    const StepsDone pressed = run_steps(none, {on(plan_page_layout().end_plan)});
    EXPECT_EQ(pressed.changes, 0);
    EXPECT_EQ(none.page(), SettingsScreen::Page::Plan);
}

TEST_F(SettingsFlow, ThePlansPageSavesEachChangeAndEscapeGoesBackAPageAtATime) {
    game->flow.player_settings.plan.begun = "2026-12-20";
    click(menu_button(*game, MenuAction::Settings));
    game->step_frame();
    click(settings_layout().plan);
    game->step_frame();
    ASSERT_TRUE(game->flow.settings_screen);
    EXPECT_EQ(game->flow.settings_screen->page(), SettingsScreen::Page::Plan);
    EXPECT_TRUE(saved.empty());
    // 토 on, by a press; the minutes up, by keys.
    click(plan_page_layout().days[5]);
    game->step_frame();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_TRUE(saved.back().plan.days[5]);
    for (int i = 0; i < 4; ++i) push_key(SDLK_DOWN);
    push_key(SDLK_UP);
    push_key(SDLK_SPACE);
    game->step_frame();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved.back().plan.minutes, 20);
    click(plan_page_layout().end_plan);
    game->step_frame();
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_FALSE(saved.back().plan.running());
    EXPECT_EQ(game->flow.player_settings, saved.back());

    // Escape: the first page, then the menu.
    push_key(SDLK_ESCAPE);
    game->step_frame();
    ASSERT_TRUE(game->flow.settings_screen);
    EXPECT_EQ(game->flow.settings_screen->page(), SettingsScreen::Page::Pace);
    push_key(SDLK_ESCAPE);
    game->step_frame();
    EXPECT_FALSE(game->flow.settings_screen);
    EXPECT_EQ(saved.size(), 3u);
}

// ---- The player's own errands' page ---------------------------------------------------

namespace {

// What the errands' page says, its texts and its buttons' labels.
bool frame_says(const Game& game, std::string_view said) {
    FrameCommands frame;
    game._describe_frame(frame);
    for (const DrawCommand& command : frame) {
        if (const auto* text = std::get_if<cmd::Text>(&command); text && text->text == said) {
            return true;
        }
    }
    return false;
}

}  // namespace

TEST_F(SettingsFlow, TheErrandsPageWritesWithTheKeyboardAndItsInputMethodAndKeepsEachChange) {
    click(menu_button(*game, MenuAction::Settings));
    game->step_frame();
    EXPECT_FALSE(SDL_IsTextInputActive());
    click(settings_layout().errands);
    game->step_frame();
    ASSERT_TRUE(game->flow.settings_screen);
    const SettingsScreen& screen = *game->flow.settings_screen;
    ASSERT_EQ(screen.page(), SettingsScreen::Page::Errands);
    // The field has the focus, and the keyboard writes in it.
    EXPECT_TRUE(screen.text_entry());
    game->step_frame();
    EXPECT_TRUE(SDL_IsTextInputActive());
    EXPECT_TRUE(frame_says(*game, ERRANDS_TEXTS::NONE_YET));

    // A syllable composed shows as it is composed, then is committed; Space
    // and letters are text, not the keys they are elsewhere.
    push_text("혈압약");
    push_text("ㅁ", true);
    game->step_frame();
    EXPECT_EQ(screen.errands_state().entry, "혈압약");
    EXPECT_EQ(screen.errands_state().composing, "ㅁ");
    EXPECT_TRUE(frame_says(*game, "혈압약ㅁ_"));
    // Backspace while composing is the input method's own.
    push_key(SDLK_BACKSPACE);
    push_text("머", true);
    game->step_frame();
    EXPECT_EQ(screen.errands_state().entry, "혈압약");
    push_text("", true);
    push_key(SDLK_SPACE);
    push_key(SDLK_i);
    push_text(" 먹기x");
    game->step_frame();
    EXPECT_EQ(game->state, GAME_STATES::MENU);
    EXPECT_EQ(screen.errands_state().entry, "혈압약 먹기x");
    EXPECT_TRUE(saved.empty());
    // Backspace takes a whole character, Return adds.
    push_key(SDLK_BACKSPACE);
    push_key(SDLK_RETURN);
    game->step_frame();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved.back().plan.own_errands, std::vector<std::string>{"혈압약 먹기"});
    EXPECT_EQ(game->flow.player_settings.plan.own_errands, saved.back().plan.own_errands);
    EXPECT_TRUE(frame_says(*game, "혈압약 먹기"));
    EXPECT_TRUE(screen.errands_state().entry.empty());

    // A refusal is said on the screen and keeps nothing; the text stays to
    // be mended.
    push_text("약 먹기");
    push_key(SDLK_RETURN);
    game->step_frame();
    EXPECT_EQ(saved.size(), 1u);
    EXPECT_TRUE(frame_says(*game, errand_refusal_text(ErrandRefusal::Duplicate)));
    EXPECT_EQ(screen.errands_state().entry, "약 먹기");
    // Backspace held down deletes on.
    SDL_Event held{};
    held.type = SDL_KEYDOWN;
    held.key.keysym.sym = SDLK_BACKSPACE;
    held.key.repeat = 1;
    for (int i = 0; i < 4; ++i) SDL_PushEvent(&held);
    // A press on "넣기" while the last syllable is still composed adds it
    // with the rest, and the input method starts afresh, so that the
    // syllable does not come back into the emptied field.
    push_text("손주에게 전화하");
    push_text("기", true);
    click(errands_page_layout().add);
    game->step_frame();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved.back().plan.own_errands,
              (std::vector<std::string>{"혈압약 먹기", "손주에게 전화하기"}));
    EXPECT_EQ(screen.field_resets(), 1);
    // After an errand is added the focus is back in the field for the next.
    EXPECT_TRUE(screen.text_entry());
    game->step_frame();
    EXPECT_TRUE(SDL_IsTextInputActive());

    // Removed by a press on its button (the keyboard is keys again), and by
    // keys: Escape leaves the field for the way back, its text kept; down
    // to the add button, down to the first errand's, Space.
    click(errands_page_layout().removes[1]);
    game->step_frame();
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved.back().plan.own_errands, std::vector<std::string>{"혈압약 먹기"});
    EXPECT_FALSE(screen.text_entry());
    game->step_frame();
    EXPECT_FALSE(SDL_IsTextInputActive());
    click(errands_page_layout().field);
    game->step_frame();
    EXPECT_TRUE(SDL_IsTextInputActive());
    push_text("화분에 물 주기");
    push_key(SDLK_ESCAPE);
    game->step_frame();
    EXPECT_FALSE(screen.text_entry());
    EXPECT_EQ(screen.errands_state().entry, "화분에 물 주기");
    game->step_frame();
    EXPECT_FALSE(SDL_IsTextInputActive());
    push_key(SDLK_DOWN);
    push_key(SDLK_DOWN);
    game->step_frame();
    EXPECT_EQ(screen.focus(), 2);
    push_key(SDLK_SPACE);
    game->step_frame();
    ASSERT_EQ(saved.size(), 4u);
    EXPECT_TRUE(saved.back().plan.own_errands.empty());

    // Escape: the first page, the focus on its button; then the menu.
    push_key(SDLK_ESCAPE);
    game->step_frame();
    ASSERT_TRUE(game->flow.settings_screen);
    EXPECT_EQ(game->flow.settings_screen->page(), SettingsScreen::Page::Pace);
    EXPECT_EQ(game->flow.settings_screen->focus(), static_cast<int>(FEEDBACK_PACES.size()) + 1);
    push_key(SDLK_ESCAPE);
    game->step_frame();
    EXPECT_FALSE(game->flow.settings_screen);
    EXPECT_EQ(saved.size(), 4u);
}

TEST(ErrandsPage, AThirteenthAndAnUndrawableOneAreRefusedWithWhy) {
    PlayerSettings twelve;
    for (int i = 1; i <= 12; ++i) twelve.plan.own_errands.push_back("할 일 " + std::to_string(i));
    // The faces here cannot draw 뷁.
    SettingsScreen screen(
        twelve, [](std::string_view text) { return text.find("뷁") == std::string_view::npos; });
    run_steps(screen, {on(settings_layout().errands)});
    ASSERT_TRUE(screen.text_entry());
    screen.type("화분에 물 주기");
    EXPECT_EQ(screen.confirm(), SettingsScreen::Result::Stay);
    EXPECT_TRUE(says(screen, errand_refusal_text(ErrandRefusal::Full)));
    // One gone, there is room.
    const StepsDone removed = run_steps(screen, {on(errands_page_layout().removes[11])});
    EXPECT_EQ(removed.changes, 1);
    run_steps(screen, {on(errands_page_layout().field)});
    EXPECT_EQ(screen.confirm(), SettingsScreen::Result::Changed);
    EXPECT_EQ(screen.settings().plan.own_errands.back(), "화분에 물 주기");
    run_steps(screen, {on(errands_page_layout().removes[11])});
    run_steps(screen, {on(errands_page_layout().field)});
    screen.type("뷁 먹기");
    EXPECT_EQ(screen.confirm(), SettingsScreen::Result::Stay);
    EXPECT_TRUE(says(screen, errand_refusal_text(ErrandRefusal::Undrawable)));
    EXPECT_EQ(screen.settings().plan.own_errands.size(), 11u);
    // The field takes no more than it can show.
    for (int i = 0; i < 5; ++i) screen.type("가나다라마");
    EXPECT_EQ(screen.errands_state().entry, "뷁 먹기가나다라마가나다");
    screen.delete_back();
    screen.delete_back();
    EXPECT_EQ(screen.errands_state().entry, "뷁 먹기가나다라마가");
}

// ---- The pace in frames ----------------------------------------------------------

TEST(FeedbackPace, EveryLengthIsAnExactCountOfFrames) {
    const struct {
        FeedbackPace pace;
        int frames;
        int paced;
    } cases[] = {
        {FeedbackPace::Normal, 72, 72},   {FeedbackPace::Slower, 72, 108},
        {FeedbackPace::Slower, 30, 45},   {FeedbackPace::Slower, 61, 92},
        {FeedbackPace::Slowest, 60, 120}, {FeedbackPace::UntilPress, 30, 60},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(paced_frames(c.pace, c.frames), c.paced) << pace_key(c.pace) << " " << c.frames;
    }
}

class PacedFlow : public GameTest<::testing::TestWithParam<bool>> {
  protected:
    TestGameOptions game_options() const override {
        TestGameOptions options;
        options.web = GetParam();
        return options;
    }
    // Frames from a wrong answer on the first question to the next question
    // (at most three times the toast's own length), and that length: the
    // build's period or the text's reading time.
    struct Toast {
        int frames;
        int own;
    };
    Toast toast_frames(FeedbackPace pace) {
        game->_finish_session("stopped");
        game->state = std::string(GAME_STATES::MENU);
        game->flow.player_settings.feedback_pace = pace;
        game->_start_new_game();
        EXPECT_EQ(game->flow.study_guard_frames, paced_frames(pace, STUDY_GUARD_FRAMES));
        int guard = 0;
        while (game->flow.study_guard_frames > 0) {
            game->step_frame();
            ++guard;
        }
        EXPECT_EQ(guard, paced_frames(pace, STUDY_GUARD_FRAMES));
        game->_advance_study();
        game->_handle_choice(wrong_option(*game));
        const int own = feedback_frames(game->flow.feedback_duration(), game->feedback_text);
        return {run_until_not_feedback(*game, 3 * own), own};
    }
};

TEST_P(PacedFlow, TheToastAndTheStudyGuardFollowThePace) {
    const Toast normal = toast_frames(FeedbackPace::Normal);
    EXPECT_EQ(normal.frames, normal.own);
    EXPECT_GE(normal.own, game->flow.feedback_duration());
    const Toast slower = toast_frames(FeedbackPace::Slower);
    EXPECT_EQ(slower.frames, (3 * slower.own + 1) / 2);
    const Toast slowest = toast_frames(FeedbackPace::Slowest);
    EXPECT_EQ(slowest.frames, 2 * slowest.own);
}

TEST_P(PacedFlow, UntilPressTheToastWaitsWithoutCountingAndAPressMovesOn) {
    const Toast waiting = toast_frames(FeedbackPace::UntilPress);
    EXPECT_EQ(waiting.frames, 3 * waiting.own);
    EXPECT_EQ(game->state, GAME_STATES::FEEDBACK);
    EXPECT_TRUE(game->flow.feedback_waiting());
    // Nothing is counting: the loop may wait for the next event.
    EXPECT_FALSE(game->flow.counting_frames());
    FrameCommands frame;
    game->_describe_frame(frame);
    EXPECT_TRUE(std::any_of(frame.begin(), frame.end(), [](const DrawCommand& command) {
        return std::holds_alternative<cmd::Toast>(command);
    }));
    push_key(SDLK_SPACE);
    game->step_frame();
    EXPECT_EQ(game->state, GAME_STATES::PLAYING);
    EXPECT_FALSE(game->level_study_active());
}

INSTANTIATE_TEST_SUITE_P(Builds, PacedFlow, ::testing::Bool(), [](const auto& build_info) {
    return build_info.param ? "browser" : "desktop";
});

// ---- What the window shows ----------------------------------------------------------

class SettingsPixels : public GameTest<::testing::TestWithParam<ScreenSize>> {
  protected:
    TestGameOptions game_options() const override { return {GetParam()}; }
    Color at(int x, int y) const { return pixel_at(game->screen, x, y); }
};

TEST_P(SettingsPixels, TheChosenPaceIsFilledAndEveryLabelFitsItsButton) {
    game->flow.player_settings.feedback_pace = FeedbackPace::Slowest;
    game->flow.open_settings();
    game->step_frame();
    const SettingsLayout layout = settings_layout();
    std::vector<Rect> controls = layout.paces;
    controls.push_back(layout.plan);
    controls.push_back(layout.back);
    for (size_t i = 0; i < controls.size(); ++i) {
        const Rect& rect = controls[i];
        EXPECT_GE(rect.x, 0);
        EXPECT_LE(rect.right(), SCREEN_WIDTH);
        EXPECT_LE(rect.bottom(), SCREEN_HEIGHT);
        EXPECT_GE(rect.height, 72) << i;
        for (size_t j = i + 1; j < controls.size(); ++j) {
            EXPECT_FALSE(rect.x < controls[j].right() && controls[j].x < rect.right() &&
                         rect.y < controls[j].bottom() && controls[j].y < rect.bottom())
                << i << " and " << j;
        }
    }
    EXPECT_GE(layout.paces.front().y, layout.heading.bottom());
    EXPECT_GE(layout.back.y, layout.hint.bottom());
    for (size_t i = 0; i < FEEDBACK_PACES.size(); ++i) {
        const Rect& rect = layout.paces[i];
        const bool chosen = FEEDBACK_PACES[i].pace == FeedbackPace::Slowest;
        EXPECT_EQ(at(rect.x + 6, rect.centery()), chosen ? COLORS::ACCENT : COLORS::WHITE) << i;
        int width = 0;
        ASSERT_EQ(TTF_SizeUTF8(game->ui_renderer->font_small.get(),
                               std::string(FEEDBACK_PACES[i].label).c_str(), &width, nullptr),
                  0);
        EXPECT_LE(width, rect.width - 20) << FEEDBACK_PACES[i].label;
    }
    // The focus starts on the pace in force.
    const Rect& focused = layout.paces[2];
    EXPECT_EQ(at(focused.x - 5, focused.centery()), COLORS::HEADER);
}

namespace {

// Every control of the plan's page inside the frame, at least 72 high and
// clear of every other; every text in its box, measured in the faces the
// page is drawn in (the longest each can say).
void expect_plan_page_fits(TTF_Font* small, TTF_Font* medium, const std::string& where) {
    TrainingPlan running;
    running.begun = "2026-12-20";
    const std::vector<PlanControl> controls = plan_page_controls(running);
    for (size_t i = 0; i < controls.size(); ++i) {
        const Rect& rect = controls[i].rect;
        EXPECT_TRUE(rect.x >= 0 && rect.y >= 0 && rect.right() <= SCREEN_WIDTH &&
                    rect.bottom() <= SCREEN_HEIGHT)
            << where << ": control " << i;
        EXPECT_GE(rect.height, 72) << where << ": control " << i;
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const Rect& other = controls[j].rect;
            EXPECT_FALSE(rect.x < other.right() && other.x < rect.right() &&
                         rect.y < other.bottom() && other.y < rect.bottom())
                << where << ": controls " << i << " and " << j;
        }
    }
    const PlanPageLayout layout = plan_page_layout();
    // On as many lines as the box has room for, each inside it.
    const auto fits = [&](TTF_Font* font, std::string_view text, const Rect& box, int room) {
        const std::vector<std::string>& lines = wrapped_lines(text, font, box.width - room);
        for (const std::string& line : lines) {
            int width = 0;
            ASSERT_EQ(TTF_SizeUTF8(font, line.c_str(), &width, nullptr), 0);
            EXPECT_LE(width, box.width - room) << where << ": " << text;
        }
        EXPECT_LE(static_cast<int>(lines.size()) * TTF_FontLineSkip(font), box.height)
            << where << ": " << text;
        EXPECT_TRUE(box.y >= 0 && box.bottom() <= SCREEN_HEIGHT) << where << ": " << text;
    };
    for (size_t i = 0; i < layout.days.size(); ++i) {
        fits(medium, PLAN_TEXTS::DAY_NAMES[i], layout.days[i], 20);
    }
    const std::string_view names[] = {PLAN_TEXTS::TIME, PLAN_TEXTS::WEEKS, PLAN_TEXTS::MINUTES,
                                      PLAN_TEXTS::FIRST_LEVEL};
    const std::string longest[] = {korean_time(12 * 60 + 30), "12주", "60분", "20단계"};
    for (int i = 0; i < PLAN_STEPPER_COUNT; ++i) {
        const PlanStepperRects& stepper = layout.steppers[static_cast<size_t>(i)];
        fits(small, names[i], stepper.label, 32);
        fits(medium, longest[i], stepper.value, 32);
    }
    fits(small, PLAN_TEXTS::DAYS, layout.days_label, 32);
    fits(medium, "일주일에 7번, 12주 동안, 모두 84회", layout.summary, 32);
    const std::string running_line = "2026년 12월 20일" + std::string(PLAN_TEXTS::RUNNING);
    for (const std::string_view note : {std::string_view(running_line), PLAN_TEXTS::NOT_RUNNING,
                                        PLAN_TEXTS::LAST_DAY, SETTINGS_TEXTS::NOT_SAVED}) {
        fits(small, note, layout.note, 32);
    }
    fits(small, PLAN_TEXTS::END_PLAN, layout.end_plan, 20);
    fits(small, PLAN_TEXTS::BACK, layout.back, 20);
    EXPECT_GE(layout.days.front().y, layout.title.bottom()) << where;
    EXPECT_GE(layout.summary.y, layout.steppers.back().less.bottom()) << where;
    EXPECT_GE(std::min(layout.back.y, layout.end_plan.y), layout.note.bottom()) << where;
}

}  // namespace

TEST_P(SettingsPixels, ThePlansPageFitsAndShowsWhichDaysAreOn) {
    game->flow.player_settings.plan.begun = "2026-12-20";
    game->flow.open_settings();
    click(settings_layout().plan);
    game->step_frame();
    ASSERT_EQ(game->flow.settings_screen->page(), SettingsScreen::Page::Plan);
    expect_plan_page_fits(game->ui_renderer->font_small.get(), game->ui_renderer->font_medium.get(),
                          "landscape");
    const PlanPageLayout layout = plan_page_layout();
    const TrainingPlan& plan = game->flow.player_settings.plan;
    for (size_t i = 0; i < layout.days.size(); ++i) {
        const Rect& day = layout.days[i];
        EXPECT_EQ(at(day.x + 6, day.centery()), plan.days[i] ? COLORS::ACCENT : COLORS::WHITE)
            << PLAN_TEXTS::DAY_NAMES[i];
    }
    // The first level's "-" can go no lower: greyed. Its "+" is not.
    const PlanStepperRects& level = layout.steppers[3];
    EXPECT_EQ(at(level.less.x + 6, level.less.centery()), COLORS::BACKGROUND);
    EXPECT_EQ(at(level.less.centerx(), level.less.centery()), COLORS::DARK_GRAY);
    EXPECT_EQ(at(level.more.x + 6, level.more.centery()), COLORS::WHITE);
    EXPECT_EQ(at(level.more.centerx(), level.more.centery()), COLORS::BLACK);
    // The end of the plan is outlined in red; the focus starts on 월.
    EXPECT_EQ(at(layout.end_plan.x + 1, layout.end_plan.centery()), COLORS::ERROR);
    EXPECT_EQ(at(layout.days[0].x - 5, layout.days[0].centery()), COLORS::HEADER);
}

namespace {

// Every control of the errands' page inside the frame, at least 72 high and
// clear of every other; every text in its box in the face it is drawn in:
// twelve errands of the widest letters, the field full, every line under it.
void expect_errands_page_fits(TTF_Font* small, TTF_Font* medium, const std::string& where) {
    const std::vector<ErrandsControl> controls = errands_page_controls(OWN_ERRANDS_MAX);
    for (size_t i = 0; i < controls.size(); ++i) {
        const Rect& rect = controls[i].rect;
        EXPECT_TRUE(rect.x >= 0 && rect.y >= 0 && rect.right() <= SCREEN_WIDTH &&
                    rect.bottom() <= SCREEN_HEIGHT)
            << where << ": control " << i;
        EXPECT_GE(rect.height, 72) << where << ": control " << i;
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const Rect& other = controls[j].rect;
            EXPECT_FALSE(rect.x < other.right() && other.x < rect.right() &&
                         rect.y < other.bottom() && other.y < rect.bottom())
                << where << ": controls " << i << " and " << j;
        }
    }
    const ErrandsPageLayout layout = errands_page_layout();
    const auto fits = [&](TTF_Font* font, std::string_view text, const Rect& box, int room) {
        const std::vector<std::string>& lines = wrapped_lines(text, font, box.width - room);
        for (const std::string& line : lines) {
            int width = 0;
            ASSERT_EQ(TTF_SizeUTF8(font, line.c_str(), &width, nullptr), 0);
            EXPECT_LE(width, box.width - room) << where << ": " << text;
        }
        EXPECT_LE(static_cast<int>(lines.size()) * TTF_FontLineSkip(font), box.height)
            << where << ": " << text;
    };
    // "W" is the widest letter an errand may hold in the built-in face.
    const std::string widest = "WWW WWW WW";
    const std::string full_field = widest + "WW_";
    fits(medium, full_field, layout.field, 32);
    for (size_t i = 0; i < OWN_ERRANDS_MAX; ++i) {
        fits(small, widest, layout.names[i], 32);
        fits(small, ERRANDS_TEXTS::REMOVE, layout.removes[i], 20);
        EXPECT_GE(layout.names[i].y, layout.message.bottom()) << where;
    }
    fits(small, ERRANDS_TEXTS::ADD, layout.add, 20);
    fits(small, ERRANDS_TEXTS::BACK, layout.back, 20);
    fits(medium, ERRANDS_TEXTS::OPEN, layout.title, 32);
    std::vector<std::string> lines{
        std::string(ERRANDS_TEXTS::HINT), std::string(SETTINGS_TEXTS::NOT_SAVED),
        std::string(ERRANDS_TEXTS::ADDED) + widest, std::string(ERRANDS_TEXTS::REMOVED) + widest};
    for (const ErrandRefusal refusal :
         {ErrandRefusal::Empty, ErrandRefusal::TooLong, ErrandRefusal::Duplicate,
          ErrandRefusal::Reminder, ErrandRefusal::Character, ErrandRefusal::Full,
          ErrandRefusal::Undrawable}) {
        lines.push_back(errand_refusal_text(refusal));
    }
    for (const std::string& line : lines) fits(small, line, layout.message, 32);
    EXPECT_GE(layout.field.y, layout.title.bottom()) << where;
}

}  // namespace

TEST_P(SettingsPixels, TheErrandsPageFitsItsTwelveAndShowsTheFieldBeingWritten) {
    // The first page's way there fits its button.
    int width = 0;
    ASSERT_EQ(TTF_SizeUTF8(game->ui_renderer->font_small.get(),
                           std::string(ERRANDS_TEXTS::OPEN).c_str(), &width, nullptr),
              0);
    const SettingsLayout first = settings_layout();
    EXPECT_LE(width, first.errands.width - 20);
    EXPECT_GE(first.errands.height, 72);
    EXPECT_LE(first.plan.right(), first.errands.x);
    EXPECT_LE(first.errands.right(), first.back.x);

    for (int i = 1; i <= 12; ++i) {
        game->flow.player_settings.plan.own_errands.push_back("할 일 " + std::to_string(i));
    }
    game->flow.open_settings();
    click(first.errands);
    game->step_frame();
    ASSERT_EQ(game->flow.settings_screen->page(), SettingsScreen::Page::Errands);
    expect_errands_page_fits(game->ui_renderer->font_small.get(),
                             game->ui_renderer->font_medium.get(), "landscape");
    const ErrandsPageLayout layout = errands_page_layout();
    // The field is outlined thick while it is written in; the add button
    // is amber; each errand is on a white panel with its button.
    EXPECT_EQ(at(layout.field.x + 1, layout.field.centery()), COLORS::HEADER);
    EXPECT_EQ(at(layout.add.x + 6, layout.add.centery()), COLORS::ACCENT);
    for (size_t i = 0; i < OWN_ERRANDS_MAX; ++i) {
        EXPECT_EQ(at(layout.names[i].x + 6, layout.names[i].centery()), COLORS::WHITE) << i;
        EXPECT_EQ(at(layout.removes[i].x + 6, layout.removes[i].centery()), COLORS::WHITE) << i;
    }
}

TEST(ErrandsPageUpright, FitsTheUprightCanvas) {
    apply_screen_layout(portrait_layout());
    {
        const FontPtr small = load_ui_font(FONT_SIZE_SMALL);
        const FontPtr medium = load_ui_font(FONT_SIZE_MEDIUM);
        ASSERT_TRUE(small && medium);
        expect_errands_page_fits(small.get(), medium.get(), "upright");
    }
    fix_screen_size(FULL_SCREEN_SIZE);
}

TEST(PlanPageUpright, FitsTheUprightCanvas) {
    apply_screen_layout(portrait_layout());
    {
        const FontPtr small = load_ui_font(FONT_SIZE_SMALL);
        const FontPtr medium = load_ui_font(FONT_SIZE_MEDIUM);
        ASSERT_TRUE(small && medium);
        expect_plan_page_fits(small.get(), medium.get(), "upright");
    }
    fix_screen_size(FULL_SCREEN_SIZE);
}

INSTANTIATE_TEST_SUITE_P(DesktopSizes, SettingsPixels,
                         ::testing::Values(ScreenSize{1440, 900}, ScreenSize{1100, 740},
                                           ScreenSize{1024, 688}),
                         [](const auto& size_info) {
                             return std::to_string(size_info.param.width) + "x" +
                                    std::to_string(size_info.param.height);
                         });

// ---- The page's settings -------------------------------------------------------------

namespace {

// The page as far as its settings go.
struct SettingsPage : GameUiPage {
    std::string pace;
    bool available() override { return true; }
    bool set_state(const std::string&) override { return true; }
    bool set_toast_kind(std::string_view) override { return true; }
    JsValue consume_action() override { return JsValue{}; }
    void focus_canvas() override {}
    std::string feedback_pace() override { return pace; }
    bool reads = false;
    bool speaking = false;
    bool reads_aloud() override { return reads; }
    bool message_speaking() override { return speaking; }
};

}  // namespace

TEST(PageSettings, TheBrowserGameTakesThePacesThePageSaysAndNothingElse) {
    const fs::path log_dir = make_temp_dir("page-settings");
    {
        SettingsPage page;
        auto game = make_test_game(log_dir, {.web = true});
        install_web_dom_overlay(*game, "tamsel_54", &page);
        // The browser's menu has no settings screen of the game's own: the
        // page's panel is the one.
        game->flow.open_settings();
        EXPECT_FALSE(game->flow.settings_screen);
        const struct {
            const char* said;
            FeedbackPace pace;
        } steps[] = {{"2", FeedbackPace::Slowest},
                     {"", FeedbackPace::Slowest},
                     {"3x", FeedbackPace::Slowest},
                     {"press", FeedbackPace::UntilPress},
                     {"1", FeedbackPace::Normal}};
        for (const auto& step : steps) {
            page.pace = step.said;
            game->step_frame();
            EXPECT_EQ(game->flow.player_settings.feedback_pace, step.pace) << step.said;
        }
        // The study guard of a game begun now follows the page's pace.
        page.pace = "1.5";
        game->step_frame();
        game->_start_new_game();
        EXPECT_EQ(game->flow.study_guard_frames,
                  paced_frames(FeedbackPace::Slower, STUDY_GUARD_FRAMES));
        game->_finish_session("stopped");
    }
    fs::remove_all(log_dir);
}

TEST(PageSettings, AToastStaysWhileThePageIsStillSpeakingIt) {
    const fs::path log_dir = make_temp_dir("page-speech");
    {
        SettingsPage page;
        page.reads = true;
        auto game = make_test_game(log_dir, {.web = true});
        install_web_dom_overlay(*game, "tamsel_54", &page);
        game->step_frame();
        EXPECT_TRUE(game->flow.reading_aloud);
        game->_start_new_game();
        game->_advance_study();
        game->_handle_choice(wrong_option(*game));
        const int length = game->flow.feedback_length;
        page.speaking = true;
        for (int frame = 0; frame < 3 * length; ++frame) game->step_frame();
        EXPECT_EQ(game->state, GAME_STATES::FEEDBACK);
        EXPECT_TRUE(game->flow.feedback_waiting());
        EXPECT_FALSE(game->flow.counting_frames());
        // Said to the end: the toast goes with the next frame.
        page.speaking = false;
        game->step_frame();
        EXPECT_EQ(game->state, GAME_STATES::PLAYING);
        // Speech that ends before the toast's length leaves the length as it is.
        game->_handle_choice(wrong_option(*game));
        page.speaking = true;
        game->step_frame();
        page.speaking = false;
        EXPECT_EQ(run_until_not_feedback(*game), game->flow.feedback_length - 1);
        // A question answered after the reading was turned off says so.
        page.reads = false;
        game->step_frame();
        game->_handle_choice(right_option(*game));
        game->_finish_session("stopped");
        const auto rows = csv_rows(read_file(game->trial_log.path()));
        ASSERT_EQ(rows.size(), 4u);
        const auto aloud = std::find(rows[0].begin(), rows[0].end(), "read_aloud");
        ASSERT_NE(aloud, rows[0].end());
        const auto at = static_cast<size_t>(aloud - rows[0].begin());
        EXPECT_EQ(rows[1][at], "1");
        EXPECT_EQ(rows[2][at], "1");
        EXPECT_EQ(rows[3][at], "0");
    }
    fs::remove_all(log_dir);
}
