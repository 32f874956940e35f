// The game flow on its own: no window, no SDL video, no page. Intents and
// frame ticks reach every screen, and each route back to the menu or into a
// new game keeps the resets it has always had.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "flow_harness.h"

namespace {

Intent key(Intent::Kind kind, NavKey nav = NavKey::None) {
    return Intent{kind, std::nullopt, nav};
}

class FlowAlone : public ::testing::Test {
  protected:
    FlowHarness harness{"flow_alone"};
    LevelManager& levels = harness.levels;
    SessionLogger& logger = harness.logger;
    GameFlow& flow = harness.flow;

    void tick(int frames) {
        for (int i = 0; i < frames; ++i) flow.tick();
    }
    // Past the study screens: each waits out its guard, then Space.
    void pass_study() {
        while (flow.level_study_active()) {
            tick(flow.study_guard_frames);
            ASSERT_TRUE(flow.handle(key(Intent::Confirm)));
        }
    }
    // The right option by the arrow keys and Space, as a player would.
    void answer_right() {
        const Trial* trial = levels.get_current_trial();
        ASSERT_NE(trial, nullptr);
        const std::string right = trial->is_reminder ? std::string(REMINDER_OPTION) : trial->answer;
        const auto at = std::find(trial->options.begin(), trial->options.end(), right);
        ASSERT_NE(at, trial->options.end());
        const int wanted = static_cast<int>(at - trial->options.begin());
        for (int step = 0; step < 4 && flow.keyboard_focus_index != wanted; ++step) {
            const NavKey toward =
                wanted % 2 != flow.keyboard_focus_index % 2
                    ? (wanted % 2 ? NavKey::Right : NavKey::Left)
                    : (wanted > flow.keyboard_focus_index ? NavKey::Down : NavKey::Up);
            flow.handle(key(Intent::MoveFocus, toward));
        }
        ASSERT_EQ(flow.keyboard_focus_index, wanted);
        flow.handle(key(Intent::Confirm));
    }
    // Through the level's questions to the screen after its last toast.
    void play_level_right() {
        pass_study();
        while (flow.state == GAME_STATES::PLAYING) {
            answer_right();
            ASSERT_EQ(flow.state, GAME_STATES::FEEDBACK);
            tick(flow.feedback_timer);
        }
    }
    std::vector<std::vector<std::string>> session_rows() const {
        return csv_rows(read_file(logger.log_path()));
    }
};

}  // namespace

TEST_F(FlowAlone, AWholeLevelIsPlayedByIntentsAndTicks) {
    ASSERT_TRUE(flow.handle(key(Intent::Confirm)));
    ASSERT_EQ(flow.state, GAME_STATES::PLAYING);
    ASSERT_TRUE(flow.level_study_active());
    // The study screen's guard holds a press until its frames have passed.
    flow.handle(key(Intent::Confirm));
    EXPECT_EQ(flow.study_index, 0);
    play_level_right();
    EXPECT_EQ(flow.state, GAME_STATES::LEVEL_COMPLETE);
    EXPECT_EQ(flow.total_score, flow.total_trials);
    EXPECT_EQ(flow.total_trials, 6);
    EXPECT_EQ(flow.continue_level, 2);
    // Space goes on to level 2; Escape and yes leave it, stopped.
    flow.handle(key(Intent::Confirm));
    EXPECT_EQ(levels.current_level, 1);
    flow.handle(key(Intent::Back));
    EXPECT_TRUE(flow.stop_dialog_open);
    flow.handle(key(Intent::Back));
    EXPECT_EQ(flow.state, GAME_STATES::MENU);
    EXPECT_FALSE(flow.session_active);
    const auto rows = session_rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(std::find(rows[1].begin(), rows[1].end(), "stopped"), rows[1].end());
    // Quitting on the menu ends the program and writes nothing more.
    EXPECT_FALSE(flow.handle(key(Intent::Quit)));
    EXPECT_EQ(session_rows().size(), 2u);
}

TEST_F(FlowAlone, EachRouteToTheMenuKeepsItsOwnResets) {
    struct Case {
        const char* name;
        // From a toast, a completion screen or the guide, by the route.
        std::string_view from;
        MenuRoute route;
        bool toast_stays;
        bool summary_stays;
        bool guide_place_stays;
    } cases[] = {
        {"the guide closed", GAME_STATES::LICENSE, MenuRoute::GuideClosed, true, true, true},
        {"stopped in the dialog", GAME_STATES::FEEDBACK, MenuRoute::Stopped, false, true, true},
        {"left from level complete", GAME_STATES::LEVEL_COMPLETE, MenuRoute::CompletionLeft, true,
         false, true},
        {"the page's menu action", GAME_STATES::FEEDBACK, MenuRoute::PageAction, false, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        flow.start_new_game();
        if (c.from == GAME_STATES::LEVEL_COMPLETE) {
            play_level_right();
        } else {
            pass_study();
            if (c.from == GAME_STATES::FEEDBACK) answer_right();
        }
        if (c.from == GAME_STATES::LICENSE) {
            flow.go_to_menu(MenuRoute::PageAction);
            flow.open_guide();
        }
        ASSERT_EQ(flow.state, c.from);
        flow.license_scroll_offset = 3;
        flow.summary_lines = {"지난 단계"};
        const int timer = flow.feedback_timer;
        flow.go_to_menu(c.route);
        EXPECT_EQ(flow.state, GAME_STATES::MENU);
        EXPECT_EQ(flow.feedback_timer == timer, c.toast_stays);
        EXPECT_EQ(!flow.summary_lines.empty(), c.summary_stays);
        EXPECT_EQ(flow.license_scroll_offset == 3, c.guide_place_stays);
        // A run in progress ends on the way.
        EXPECT_FALSE(flow.session_active);
        flow.go_to_menu(MenuRoute::PageAction);
    }
}

TEST_F(FlowAlone, ANewGameClearsWhatItsRouteSays) {
    for (const StartRoute route : {StartRoute::Menu, StartRoute::PageAction}) {
        SCOPED_TRACE(route == StartRoute::Menu ? "the menu" : "the page");
        flow.start_new_game();
        pass_study();
        answer_right();
        flow.go_to_menu(MenuRoute::GuideClosed);
        flow.license_scroll_offset = 3;
        flow.summary_lines = {"지난 단계"};
        flow.start_new_game(route);
        EXPECT_EQ(flow.total_trials, 0);
        EXPECT_EQ(flow.feedback_timer, 0);
        EXPECT_TRUE(flow.feedback_text.empty());
        EXPECT_EQ(flow.license_scroll_offset == 0, route == StartRoute::PageAction);
        EXPECT_EQ(flow.summary_lines.empty(), route == StartRoute::PageAction);
        EXPECT_TRUE(flow.level_study_active());
        flow.go_to_menu(MenuRoute::PageAction);
    }
}
