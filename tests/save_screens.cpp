// Draws each screen of the game once under the real video driver and saves
// it as a BMP: menu (plain, and with its continue and records buttons),
// the settings and their training plan's page, study, question with the
// focus ring, the stop dialog, the toast of each way
// an answer can go, level complete, game complete and the guide (at its top
// and its end); the training plan's menu, its when-then study screen, its
// rehearsal (unmarked, after a slip, right, marked; sideways and upright)
// and its level-complete screens, and its stages (the hidden question
// number, a promise tied to a topic). tools/dev/screenshots.sh runs it under Xvfb and turns the
// images into PNGs.
//
//   save_screens OUTPUT_DIR WIDTH HEIGHT
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "level_rule.h"
#include "plan_page.h"
#include "scenario.h"

namespace fs = std::filesystem;

namespace {

void save(ChoiceGame& game, const fs::path& dir, const std::string& name) {
    game.draw();
    const std::string path = (dir / (name + ".bmp")).string();
    if (SDL_SaveBMP(game.screen, path.c_str()) != 0) {
        std::fprintf(stderr, "save_screens: %s: %s\n", path.c_str(), SDL_GetError());
        std::exit(1);
    }
}

// The option of the current question labelled `label`.
int option_labelled(const ChoiceGame& game, const std::string& label) {
    const Trial& trial = *game.level_manager.get_current_trial();
    for (size_t i = 0; i < trial.options.size(); ++i) {
        if (trial.options[i] == label) return static_cast<int>(i);
    }
    return 0;
}

// Level 9's first promised or first ordinary question, freshly begun.
void level_nine_question(ChoiceGame& game, bool promised) {
    game.start_level(8);
    while (game.level_study_active()) game._advance_study();
    while (game.level_manager.get_current_trial()->is_reminder != promised) {
        game.level_manager.next_trial();
        game._prepare_trial();
    }
}

// A session of the plan: the when-then study screen of a level with three
// promises, its rehearsal unmarked (a later session), after a wrong choice,
// and marked from the start (the first sessions).
void save_rehearsal_screens(ChoiceGame& game, const fs::path& dir, const std::string& suffix) {
    game.start_level(17);
    save(game, dir, "study_plan" + suffix);
    game._advance_study();
    save(game, dir, "rehearsal" + suffix);
    const RehearsalPromise& asked = game.flow.rehearsal->promise();
    const auto wrong = std::find_if(asked.options.begin(), asked.options.end(),
                                    [&](const std::string& o) { return o != asked.errand; });
    choose_errand(game, *wrong);
    save(game, dir, "rehearsal_retry" + suffix);
    choose_errand(game, game.flow.rehearsal->promise().errand);
    save(game, dir, "rehearsal_right" + suffix);
    game.flow.programme->marked_from_start = true;
    game.start_level(17);
    game._advance_study();
    save(game, dir, "rehearsal_marked" + suffix);
    game.flow.programme->marked_from_start = false;
}

// The plan's stages past the last level: a question of stage 21 with its
// number hidden, and shown after "몇 번째?"; stage 22's study screen with a
// promise tied to a topic, and that promise's rehearsal.
void save_stage_screens(ChoiceGame& game, const fs::path& dir) {
    start_plan_level(game, HIDDEN_COUNTER_STAGE, 8);
    while (game.level_study_active()) game._advance_study();
    pass_rehearsal(game);
    game._handle_choice(option_labelled(game, game.level_manager.get_current_trial()->answer));
    game.flow.advance_after_feedback();
    game.flow.feedback_timer = 0;
    save(game, dir, "question_counter_hidden");
    game.flow.handle(Intent{Intent::CheckCounter});
    save(game, dir, "question_counter_shown");
    game.start_level(EVENT_PROMISE_STAGE - 1);
    // The look's time is up with the level.
    game.flow.counter_shown_frames = 0;
    save(game, dir, "study_topic_promise");
    game._advance_study();
    while (game.flow.rehearsal && game.flow.rehearsal->promise().topic.empty()) {
        rehearse_right(game);
    }
    save(game, dir, "rehearsal_topic");
    game.flow.go_to_menu(MenuRoute::PageAction);
}

// The training plan: the menu in its fifth session, and the level-complete
// screens of a session of the plan, going on and ending.
void save_plan_screens(ChoiceGame& game, const fs::path& dir) {
    game.flow.go_to_menu(MenuRoute::PageAction);
    TrainingPlan& plan = game.flow.player_settings.plan;
    const PlanDate today = game.flow.today();
    plan.begun = plan_date_text(today - std::chrono::days{10});
    ProgrammeHistory history;
    for (int session = 1; session <= 4; ++session) {
        const std::string day = plan_date_text(today - std::chrono::days{10 - 2 * session});
        history.take_finished({session + 2, 2, 2, day + "T10:10:00"}, plan.begun, session);
    }
    game.flow.set_history(history);
    game.flow.menu_focus_index = 0;
    save(game, dir, "menu_plan");
    game.flow.start_today();
    save_rehearsal_screens(game, dir, "");
    // And as the browser shows them upright.
    const ScreenLayout sideways = screen_layout();
    game._apply_screen_layout(portrait_layout());
    save_rehearsal_screens(game, dir, "_upright");
    game._apply_screen_layout(sideways);
    game.summary_lines = {"이번 단계 점수 7 / 8", "약속 2번 중 2번 지키셨어요"};
    for (std::string& line : level_choice_lines({9, LevelReason::Up, 4, 4, 2})) {
        game.summary_lines.push_back(std::move(line));
    }
    game.state = std::string(GAME_STATES::LEVEL_COMPLETE);
    save(game, dir, "level_complete_next");
    game.flow.programme->length_frames = 0;
    game.flow.programme->played_frames = 1;
    game.summary_lines.clear();
    game.flow.go_next_level();
    while (game.level_study_active()) game._advance_study();
    pass_rehearsal(game);
    // A question of the session, from the question bank.
    save(game, dir, "question_plan");
    while (game.state != GAME_STATES::LEVEL_COMPLETE) {
        game._handle_choice(0);
        game.flow.advance_after_feedback();
    }
    save(game, dir, "level_complete_session_over");
    game.flow.go_to_menu(MenuRoute::CompletionLeft);
    save_stage_screens(game, dir);
    game.flow.player_settings.plan = {};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: save_screens OUTPUT_DIR WIDTH HEIGHT\n");
        return 2;
    }
    const fs::path dir = argv[1];
    fs::create_directories(dir);
    ScenarioGameOptions options;
    options.size = {std::atoi(argv[2]), std::atoi(argv[3])};
    options.seed = 20240611;
    options.dummy_video = false;  // the real driver, under Xvfb
    const auto made =
        make_scenario_game(fs::temp_directory_path() / "tamsel_save_screens_logs", options);
    Game& game = *made;

    save(game, dir, "menu");
    // A player who has finished level 4 before, with the records button.
    game.flow.open_records = [] {};
    game.flow.note_level_finished(4);
    save(game, dir, "menu_buttons");
    game.flow.menu_focus_index = 1;
    save(game, dir, "menu_continue_focused");
    game.flow.menu_focus_index = 0;
    game.flow.open_settings();
    {
        const Rect slower = settings_layout().paces[1];
        game.flow.settings_screen->press({slower.centerx(), slower.centery()});
    }
    game.flow.player_settings = game.flow.settings_screen->settings();
    save(game, dir, "settings");
    game.flow.close_settings();
    // The training plan's page: a plan running, then one of a single day
    // whose last day was pressed.
    const auto press = [&game](const Rect& rect) {
        game.flow.settings_screen->press({rect.centerx(), rect.centery()});
        game.flow.player_settings = game.flow.settings_screen->settings();
    };
    game.flow.player_settings.plan.begun = "2026-12-20";
    game.flow.open_settings();
    press(settings_layout().plan);
    save(game, dir, "settings_plan");
    game.flow.close_settings();
    game.flow.player_settings.plan = {};
    game.flow.player_settings.plan.days = {false, false, true, false, false, false, false};
    game.flow.player_settings.plan.time_of_day = 14 * 60 + 30;
    game.flow.open_settings();
    press(settings_layout().plan);
    press(plan_page_layout().days[2]);
    save(game, dir, "settings_plan_last_day");
    game.flow.close_settings();
    // The player's own errands: three kept, a fourth being written, its
    // last syllable still composed by the input method; then one refused.
    game.flow.player_settings = {};
    game.flow.player_settings.plan.own_errands = {"혈압약 먹기", "손주에게 전화하기", "Tea (2)!"};
    game.flow.open_settings();
    press(settings_layout().errands);
    game.flow.settings_screen->type("화분에 물 ");
    game.flow.settings_screen->compose("주");
    save(game, dir, "settings_errands");
    game.flow.settings_screen->type("주기");
    game.flow.settings_screen->confirm();
    game.flow.settings_screen->type("약 먹기");
    game.flow.settings_screen->confirm();
    save(game, dir, "settings_errands_refused");
    game.flow.close_settings();
    game.flow.player_settings = {};
    game._start_new_game();
    // The ninth level has two promises on its study screen.
    game.level_manager.current_level = 8;
    game.start_level(8);
    save(game, dir, "study");
    game._advance_study();
    save(game, dir, "question");
    game.flow.open_stop_dialog();
    save(game, dir, "stop_dialog");
    game.flow.close_stop_dialog(false);
    // Each way an answer can go, the ring on the option pressed.
    const struct {
        const char* name;
        bool promised;
        bool alarm;
        bool right;
    } answers[] = {{"feedback_right", false, false, true},
                   {"feedback_slip", false, false, false},
                   {"feedback_false_alarm", false, true, false},
                   {"feedback_kept", true, true, true},
                   {"feedback_missed", true, false, false}};
    for (const auto& a : answers) {
        level_nine_question(game, a.promised);
        const Trial& trial = *game.level_manager.get_current_trial();
        int option = option_labelled(game, a.alarm ? REMINDER_OPTION : trial.answer);
        if (!a.alarm && !a.right) option = a.promised ? option : wrong_option(game);
        if (!a.promised && !a.right && !a.alarm && trial.options[option] == REMINDER_OPTION) {
            option = (option + 1) % 4;
        }
        game.keyboard_focus_index = option;
        game._handle_choice(option);
        save(game, dir, a.name);
        game.feedback_timer = 0;
    }
    game.summary_lines = {"이번 단계 점수 7 / 8", "약속 2번 중 1번 지키셨어요"};
    game.state = std::string(GAME_STATES::LEVEL_COMPLETE);
    save(game, dir, "level_complete");
    game.total_score = 158;
    game.total_trials = 170;
    game.state = std::string(GAME_STATES::GAME_COMPLETE);
    save(game, dir, "game_complete");
    game.state = std::string(GAME_STATES::LICENSE);
    game.license_scroll_offset = 0;
    save(game, dir, "guide");
    // Scrolled to its end: the last line whole above the bottom line.
    game.license_scroll_offset = game.ui_renderer->guide_max_scroll();
    save(game, dir, "guide_end");
    // The guide fits at every desktop size; in a face twice as large it runs
    // past the bottom, and the sign says that more lies below.
    game.ui_renderer->font_small = load_ui_font(FONT_SIZE_SMALL * 2);
    game.license_scroll_offset = 0;
    game._window_changed(false);  // the same commands: painted again all the same
    save(game, dir, "guide_more_below");
    game.ui_renderer->font_small = load_ui_font(FONT_SIZE_SMALL);
    save_plan_screens(game, dir);
    game._finish_session("stopped");
    game.shutdown();
    SDL_Quit();
    fs::remove_all(fs::temp_directory_path() / "tamsel_save_screens_logs");
    return 0;
}
