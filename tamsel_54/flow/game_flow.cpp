/*
 * Runs the game as a state machine: intents come in through handle and frames through tick, and
 * both move `state` between the menu, the guide, the questions, the toast and the completion
 * screens. A level passes through its study screens and, in a session of the plan, a rehearsal,
 * before its questions; an answer is recorded at once, shown as a toast and then followed by the
 * next question or the level's end. The records own the totals and the open session, and
 * sync_records copies them here. While the game is held, ticks do nothing and the records' clock
 * is paused.
 */
#include "game_flow.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "bank_draw.h"
#include "intentions.h"
#include "level_rule.h"
#include "question_bank.h"
#include "reading_pace.h"
#include "records_progress.h"
#include "rect_focus.h"
#include "screen_layout.h"

// `measures` may be null: the toast's height is then worked out from the font size, and the guide
// does not scroll.
GameFlow::GameFlow(FlowOptions options, LevelManager& levels, const LanguageManager& language,
                   SessionRecords& records, const FlowMeasures* measures)
    : options_(options),
      levels_(levels),
      language_(language),
      records_(records),
      measures_(measures) {}

// ---- Input and time ---------------------------------------------------------

bool GameFlow::handle(const Intent& intent) {
    // An open settings screen sees the intent first; one it does not take, such as Quit, goes on
    // to the switch below.
    if (settings_screen && settings_intent(intent)) return true;
    // The stop dialog answers presses, Space, Return and the arrows itself;
    // Escape in it stops (below).
    if (stop_dialog_open && stop_dialog_intent(intent)) return true;
    switch (intent.kind) {
        case Intent::Quit:
            // Quit is the one intent that returns false; a session still open is closed as stopped
            // before that.
            finish_session("stopped");
            return false;
        case Intent::Confirm:
            // Set by the press that ended a toast. While it holds, further presses are dropped, so
            // that they cannot answer the question that took the toast's place.
            if (presses_spent_) break;
            if (intent.at) {
                pointer_pressed(*intent.at, intent.device);
            } else {
                confirm_key();
            }
            break;
        case Intent::Back:
            if (state == GAME_STATES::LICENSE) {
                go_to_menu(MenuRoute::GuideClosed);
            } else if (state == GAME_STATES::PLAYING || state == GAME_STATES::FEEDBACK) {
                // Escape asks first, as the stop button does; Escape in the
                // question stops.
                if (stop_dialog_open) {
                    close_stop_dialog(true);
                } else if (!(ask_page_to_stop && ask_page_to_stop())) {
                    // Reached when no page callback is set or when it returned false; a callback
                    // that returns true has taken over the asking.
                    open_stop_dialog();
                }
            } else if (state == GAME_STATES::LEVEL_COMPLETE ||
                       state == GAME_STATES::GAME_COMPLETE) {
                go_to_menu(MenuRoute::CompletionLeft);
            }
            break;
        case Intent::OpenGuide:
            if (state == GAME_STATES::MENU) open_guide();
            break;
        case Intent::MoveFocus:
            // PLAYING covers the study screens, the rehearsal and the question alike, so the phase
            // decides what the arrows move; on a study screen they move nothing.
            if (state == GAME_STATES::PLAYING && rehearsal) {
                rehearsal->move_focus(intent.key);
            } else if (state == GAME_STATES::PLAYING && !level_study_active()) {
                keyboard_focus_index =
                    move_focus_toward(option_rects, keyboard_focus_index, focus_step(intent.key));
            } else if (state == GAME_STATES::MENU) {
                std::vector<Rect> rects;
                for (const MenuButton& button : current_menu_buttons())
                    rects.push_back(button.rect);
                // The list is empty when the page has its own buttons; the focus index is then
                // left as it is.
                if (!rects.empty()) {
                    menu_focus_index =
                        move_focus_toward(rects, menu_focus_index, focus_step(intent.key));
                }
            } else if (state == GAME_STATES::LICENSE) {
                scroll_guide_key(intent.key);
            }
            break;
        case Intent::Scroll:
            if (state == GAME_STATES::LICENSE) scroll_guide(intent.amount);
            break;
        case Intent::ScrollKey:
            if (state == GAME_STATES::LICENSE) scroll_guide_key(intent.key);
            break;
        case Intent::CheckCounter:
            check_counter();
            break;
        // Nothing in the flow changes on these. The text intents matter to the settings screen,
        // which had its turn at the top.
        case Intent::ToggleFullscreen:
        case Intent::WindowShown:
        case Intent::WindowResized:
        case Intent::DisplayChanged:
        case Intent::TextInput:
        case Intent::TextEditing:
        case Intent::DeleteBack:
            break;
    }
    return true;
}

// Takes presses and arrows and returns false for the rest, so that Escape and Quit still reach
// handle's switch while the dialog is open.
bool GameFlow::stop_dialog_intent(const Intent& intent) {
    if (intent.kind == Intent::Confirm) {
        confirm_stop_dialog(intent.at);
        return true;
    }
    if (intent.kind == Intent::MoveFocus) {
        const StopDialogLayout dialog = stop_dialog_layout();
        // The order of the list gives the index its meaning: 0 is yes, 1 is no.
        // confirm_stop_dialog relies on it.
        stop_focus_index =
            move_focus_toward({dialog.yes, dialog.no}, stop_focus_index, focus_step(intent.key));
        return true;
    }
    return false;
}

void GameFlow::confirm_key() {
    // Nothing on the guide screen.
    if (state == GAME_STATES::PLAYING && !before_questions()) {
        handle_choice(keyboard_focus_index);
    } else if (state != GAME_STATES::LICENSE) {
        confirm(std::nullopt);
    }
}

void GameFlow::tick() {
    // A stop dialog holds the game where it stands.
    if (held()) return;
    // The session's played time. Study screens and the rehearsal count too, as they run in
    // PLAYING; the level-complete screen and the menu do not.
    if (programme && (state == GAME_STATES::PLAYING || state == GAME_STATES::FEEDBACK)) {
        ++programme->played_frames;
    }
    if (study_guard_frames > 0) --study_guard_frames;
    if (counter_shown_frames > 0) --counter_shown_frames;
    if (rehearsal && state == GAME_STATES::PLAYING) rehearsal_result(rehearsal->tick());
    // Leaves the timer standing at 1, so the toast stays up until a press or the end of the speech
    // lets it go.
    if (feedback_waiting()) return;
    if (feedback_timer > 0) {
        --feedback_timer;
        // The state is tested as well, so that a count running out on another screen does not move
        // the level on.
        if (feedback_timer == 0 && state == GAME_STATES::FEEDBACK) advance_after_feedback();
    }
}

// ---- Transitions ------------------------------------------------------------

bool GameFlow::level_study_active() const {
    // A level without study screens is not in this phase at all, and its index stays at 0.
    return !study_screens.empty() && study_index < static_cast<int>(study_screens.size());
}

// Starts the level at a 0-based index, from the draw of its questions to its first screen.
// `programme` must be set or emptied beforehand, as it decides how the questions are drawn and how
// the promises are worded.
void GameFlow::start_level(int level_index) {
    // No session is open yet at a run's first level, so the run's totals start here. This has to
    // come before ensure_session_started, after which the test would fail; later levels of the run
    // find the session open and add to the totals.
    if (!session_active) {
        run_first_level = level_index;
        run_promises = 0;
        run_promises_kept = 0;
    }
    ensure_session_started();
    cue_topic.clear();
    if (programme) {
        // The stages beyond the last level play it, drawn afresh.
        const int level = level_index + 1;
        // The index may lie past the last level in a session of the plan, so the question count is
        // read from the last level's entry then, while `level` keeps its real number for the draw.
        const int count = get_level_config(std::min(level_index, TOTAL_LEVELS - 1)).total;
        const std::vector<std::string>& own = player_settings.plan.own_errands;
        if (level >= EVENT_PROMISE_STAGE) {
            CuedQuestions drawn =
                draw_cued_bank_questions(level, count, history.bank_items_seen(),
                                         programme->bank_items_used, levels_.generator());
            levels_.start_level(level_index, drawn.others, own, drawn.cue);
            // The topic is named only if the level manager really has a cue slot; otherwise
            // cue_topic stays empty from the clear above.
            if (levels_.cue_slot) cue_topic = std::string(topic_name(drawn.topic));
        } else {
            levels_.start_level(
                level_index,
                draw_bank_questions(level, count, history.bank_items_seen(),
                                    programme->bank_items_used, levels_.generator()),
                own);
        }
    } else {
        levels_.start_level(level_index);
    }
    // A session of the plan says each promise as a when-then intention.
    study_screens = programme
                        ? intention_study_screens(levels_.promises, levels_.cue_slot, cue_topic)
                        : levels_.study_screens;
    study_index = 0;
    rehearsal.reset();
    promises_kept = 0;
    // Comes after the resets above: it lays out the options and may note the question as shown,
    // and both depend on the study and rehearsal state. Left over from the last level, that state
    // would give a wrong answer.
    prepare_trial();
    if (level_study_active()) study_guard_frames = study_guard_length();
}

void GameFlow::advance_study() {
    ++study_index;
    if (level_study_active()) {
        // The guard starts anew for each study screen, so a double press cannot skip the next one
        // unread.
        study_guard_frames = study_guard_length();
    } else {
        start_rehearsal();
    }
    // Takes effect only when neither a study screen nor a rehearsal stands before the question;
    // otherwise the response time starts later.
    note_question_shown();
}

void GameFlow::start_rehearsal() {
    // Without a plan session or without promises `rehearsal` stays empty, and the question follows
    // the study screens directly.
    if (!programme || levels_.promises.empty()) return;
    // In the study screen's order: the promise tied to a topic last.
    std::vector<RehearsalPromise> promises;
    // Two passes over the same promises: first those tied to a number, then the one tied to a
    // topic. With promises in slots 2, 4 and 7 and the cue in slot 4, the order is 2, 7, 4. With
    // no cue slot the first pass takes them all.
    for (const bool by_topic : {false, true}) {
        for (const auto& [slot, errand] : levels_.promises) {
            if ((levels_.cue_slot == slot) != by_topic) continue;
            // Slots are 0-based, the question numbers the player sees are 1-based, hence slot + 1.
            promises.push_back(
                {slot + 1, errand,
                 rehearsal_options(errand, levels_.generator(), player_settings.plan.own_errands),
                 by_topic ? cue_topic : std::string()});
        }
    }
    RehearsalTiming timing;
    timing.guard_frames = study_guard_length();
    // A message stays as a toast of its length would, at the player's pace.
    timing.message_frames = [this](std::string_view text) {
        return paced_frames(player_settings.feedback_pace,
                            feedback_frames(feedback_duration(), text));
    };
    timing.wait_for_press = player_settings.feedback_pace == FeedbackPace::UntilPress;
    // prepare_trial has already laid out the question's boxes, and the rehearsal is given the same
    // ones.
    rehearsal.emplace(std::move(promises), programme->marked_from_start, std::move(timing),
                      board_rect.value_or(screen_layout().board), option_rects);
}

// Called with the outcome of a tick and of a press alike. A choice goes to the history and the
// records; the end of the rehearsal opens the first question; other results change nothing.
void GameFlow::rehearsal_result(RehearsalScreen::Result result) {
    if (result == RehearsalScreen::Result::Chosen) {
        const RehearsalChoice& choice = rehearsal->last_choice();
        // One wrong choice marks the whole session; a right one at a later attempt does not take
        // the mark back.
        if (!choice.correct) programme->rehearsal_wrong = true;
        history.take_rehearsal(programme->plan_begun, programme->today.number, choice.correct);
        RehearsalAnswer row;
        row.level = levels_.current_level + 1;
        row.plan_begun = programme->plan_begun;
        row.plan_session = programme->today.number;
        row.promise_question = choice.question;
        row.errand = choice.errand;
        row.chosen = choice.chosen;
        row.correct = choice.correct;
        row.marked = choice.marked;
        row.attempt = choice.attempt;
        records_.rehearsal(row);
    } else if (result == RehearsalScreen::Result::Done) {
        // The first question is up: its response time starts now, never
        // during the rehearsal.
        rehearsal.reset();
        keyboard_focus_index = 0;
        note_question_shown();
    }
}

void GameFlow::prepare_trial() {
    const Trial* trial = levels_.get_current_trial();
    // Without a current trial the layout is made for no options, so no press can hit one.
    layout(trial != nullptr ? static_cast<int>(trial->options.size()) : 0);
    keyboard_focus_index = 0;
    state = GAME_STATES::PLAYING;
    // A look at the number belongs to the question it was taken at; the
    // next question's number is not given away by a look still showing.
    counter_checks = 0;
    counter_shown_frames = 0;
    records_.question_hidden();
    note_question_shown();
}

// Starts the response time, but only with the question really in view. It is called wherever a
// phase before the question may have ended, and the test here sorts out the calls that came too
// early.
void GameFlow::note_question_shown() {
    if (state == GAME_STATES::PLAYING && !before_questions()) records_.question_shown();
}

void GameFlow::set_feedback(ToastKind kind, std::string text) {
    feedback_text = std::move(text);
    // Kinds other than Right share the error ink.
    feedback_color = kind == ToastKind::Right ? COLORS::SUCCESS_INK : COLORS::ERROR_INK;
    feedback_kind = kind;
    // The length is fitted to the text first and to the player's pace second. It is measured on
    // feedback_text, since `text` has been moved from. feedback_length keeps the full count, from
    // which feedback_read works out how long the toast has been up.
    feedback_length = paced_frames(player_settings.feedback_pace,
                                   feedback_frames(feedback_duration(), feedback_text));
    feedback_timer = feedback_length;
}

// Stops the countdown one frame before its end. With UntilPress only a press in confirm goes on
// from there; with a message being spoken, the first tick after the speech takes the timer from 1
// to 0 and moves on.
bool GameFlow::feedback_waiting() const {
    return state == GAME_STATES::FEEDBACK && feedback_timer == 1 &&
           (player_settings.feedback_pace == FeedbackPace::UntilPress || message_speaking);
}

int GameFlow::study_guard_length() const {
    return paced_frames(player_settings.feedback_pace, STUDY_GUARD_FRAMES);
}

bool GameFlow::feedback_read() const {
    // The toast was painted from the answer's frame on; the frame in which
    // the build's own period would have ended may take a press.
    return state == GAME_STATES::FEEDBACK && feedback_timer > 0 &&
           feedback_length - feedback_timer >= feedback_duration() - 1;
}

// Gives an empty string for a question that holds no promise.
std::string GameFlow::current_errand() const {
    for (const auto& [slot, errand] : levels_.promises) {
        if (slot == levels_.current_trial_index) return errand;
    }
    return {};
}

// Takes an answer, whichever way it was given. The order inside matters: score, outcome, kept
// promises, records, history, and last the toast and the change of state, which shuts out a second
// answer to the same question.
void GameFlow::handle_choice(int option_index, InputDevice device) {
    if (state != GAME_STATES::PLAYING || before_questions()) return;
    if (option_index < 0 || option_index >= static_cast<int>(option_rects.size())) return;
    const bool right = levels_.check_answer(option_index);
    std::optional<TrialAnswer> row;
    // Stands if there is no current trial; with one, judge_answer replaces it and tells the
    // promise cases apart too.
    AnswerOutcome outcome = right ? AnswerOutcome::Right : AnswerOutcome::QuizSlip;
    std::string message;
    if (const Trial* trial = levels_.get_current_trial()) {
        row = trial_answer(*trial, option_index, right, device);
        outcome = judge_answer(*trial, trial->options.at(static_cast<size_t>(option_index)));
        message = feedback_message(language_, outcome, current_errand(), trial->answer);
    }
    // Counted before note_answer_in_history, which writes the number into the finished level.
    if (outcome == AnswerOutcome::PromiseKept) ++promises_kept;
    // The answer to a level's last question finishes the level, in the logs
    // (its row and `levels_cleared` together) and in the menu's offer.
    const bool finishes_level = row && row->question == row->questions_in_level;
    records_.answer(right, std::move(row));
    // Done at the answer, not after the toast: leaving while the last toast is up still leaves the
    // level finished.
    note_answer_in_history(finishes_level);
    sync_records();
    set_feedback(toast_kind_of(outcome), std::move(message));
    state = GAME_STATES::FEEDBACK;
}

TrialAnswer GameFlow::trial_answer(const Trial& trial, int option_index, bool right,
                                   InputDevice device) const {
    TrialAnswer answer;
    // The level manager counts levels and questions from 0, the rows from 1.
    answer.level = levels_.current_level + 1;
    answer.question = levels_.current_trial_index + 1;
    answer.questions_in_level = static_cast<int>(levels_.trials.size());
    answer.promise = trial.is_reminder;
    answer.errand = current_errand();
    // At a promise the expected choice is the reminder option, not the answer to the quiz question
    // shown with it.
    answer.expected = trial.is_reminder ? std::string(REMINDER_OPTION) : trial.answer;
    answer.chosen = trial.options.at(static_cast<size_t>(option_index));
    answer.correct = right;
    answer.input = device;
    // The page read the question aloud (its setting on, a Korean voice).
    answer.read_aloud = reading_aloud;
    if (programme) {
        answer.plan_begun = programme->plan_begun;
        answer.plan_session = programme->today.number;
        answer.level_reason = std::string(level_reason_key(programme->choice.reason));
    }
    answer.bank_item = trial.bank_item;
    // Set only where the question's number is hidden, so that a row with no looks differs from one
    // where there was nothing to look up.
    if (counter_hidden()) answer.counter_checks = counter_checks;
    if (trial.is_reminder) {
        answer.promise_kind = levels_.cue_slot == levels_.current_trial_index ? PROMISE_KIND_TOPIC
                                                                              : PROMISE_KIND_NUMBER;
    }
    return answer;
}

void GameFlow::advance_after_feedback() {
    // While the level has another trial this is the whole step; what follows runs once, at the
    // level's end.
    if (levels_.next_trial()) {
        prepare_trial();
        return;
    }
    const LevelInfo info = levels_.get_level_info();
    summary_lines = {
        "이번 단계 점수 " + std::to_string(info.score) + " / " +
            std::to_string(info.total_questions),
        promise_count_line(language_, static_cast<int>(levels_.promises.size()), promises_kept)};
    // The level's promises go into the run's totals here, since start_level sets promises_kept
    // back to 0.
    run_promises += static_cast<int>(levels_.promises.size());
    run_promises_kept += promises_kept;
    // Tested before is_last_level: a session of the plan ends by its time and not by the last
    // level.
    if (programme) {
        finish_programme_level();
    } else if (levels_.is_last_level()) {
        state = GAME_STATES::GAME_COMPLETE;
        finish_session("completed");
    } else {
        state = GAME_STATES::LEVEL_COMPLETE;
    }
}

void GameFlow::start_new_game(StartRoute route) {
    start_game(route, 0);
}

void GameFlow::continue_game(StartRoute route) {
    // continue_level counts from 1 and the index from 0: 5 starts at index 4, and 1 or less at the
    // first level.
    start_game(route, continue_level > 1 ? continue_level - 1 : 0);
}

void GameFlow::start_game(StartRoute route, int level_index) {
    // Clears first: start_level reads `programme` and session_active and would otherwise go by the
    // last run.
    clear_for_new_game(route);
    start_level(level_index);
}

void GameFlow::start_today(StartRoute route) {
    if (programme_offer().offer_begin) begin_plan();
    // Asked for a second time because begin_plan may just have written the date the offer depends
    // on.
    const ProgrammeOffer offer = programme_offer();
    // With no session due nothing has been cleared yet, and the menu stays as it was.
    if (!offer.today) return;
    clear_for_new_game(route);
    const TrainingPlan& plan = player_settings.plan;
    ProgrammeSession session;
    session.today = *offer.today;
    session.plan_begun = plan.begun;
    session.choice = choose_programme_level(history.last_finished(), plan.first_level);
    // Widened before multiplying. A plan of 20 minutes at 30 frames a second would give 20 * 60 *
    // 30 = 36000 frames.
    session.length_frames = static_cast<long long>(plan.minutes) * 60 * FPS;
    session.marked_from_start = rehearsal_marked_from_start(
        session.today.number, history.last_session_rehearsal_wrong(plan.begun));
    // Set between the two calls on purpose: clear_for_new_game empties `programme`, and
    // start_level needs it.
    programme = session;
    start_level(session.choice.level - 1);
}

void GameFlow::begin_plan() {
    // The date holds for this game even if keep_settings cannot save it.
    player_settings.plan.begun = plan_date_text(today());
    keep_settings();
}

PlanDate GameFlow::today() const {
    const std::optional<PlanDate> date = plan_date_from_text(records_.local_now());
    // A time text that holds no readable date gives a default PlanDate.
    return date.value_or(PlanDate{});
}

ProgrammeOffer GameFlow::programme_offer() const {
    const TrainingPlan& plan = player_settings.plan;
    // The leading :: calls the free function; without it the name would find this member.
    return ::programme_offer(plan, history.plan_progress(plan), today());
}

void GameFlow::finish_programme_level() {
    state = GAME_STATES::LEVEL_COMPLETE;
    // The time is looked at only here, between levels, so a level begun before it ran out is
    // played to its end.
    if (!programme->time_up()) {
        // The history already holds the level just played, since its last answer was noted there,
        // so the next choice takes it into account. go_next_level uses this choice.
        programme->choice =
            choose_programme_level(history.last_finished(), player_settings.plan.first_level);
        for (std::string& line : level_choice_lines(programme->choice)) {
            summary_lines.push_back(std::move(line));
        }
        return;
    }
    // The day's time is played: this level was the session's last.
    programme_over_ = true;
    finish_session("completed");
    summary_lines.push_back(std::string(PROGRAMME_TEXTS::SESSION_OVER) + " (" +
                            session_place(programme->today) + ")");
    // Progress is read from the history after the session's levels went in, so the line speaks of
    // what comes after today.
    const TrainingPlan& plan = player_settings.plan;
    if (const std::string due = next_due_line(plan, history.plan_progress(plan), today());
        !due.empty()) {
        summary_lines.push_back(due);
    }
}

// Removes what the last run left behind. The summary lines and the guide's scroll are cleared only
// when the start comes from the page.
void GameFlow::clear_for_new_game(StartRoute route) {
    reset_totals();
    programme.reset();
    rehearsal.reset();
    programme_over_ = false;
    // The last run's toast may still be counting down (Escape during
    // feedback); it does not belong on the new game's study screen.
    feedback_timer = 0;
    feedback_text.clear();
    if (route == StartRoute::PageAction) {
        license_scroll_offset = 0;
        summary_lines.clear();
    }
}

void GameFlow::reset_totals() {
    records_.reset_totals();
    // Without this the flow's own copies would go on showing the last run's totals.
    sync_records();
}

void GameFlow::go_next_level() {
    if (programme) {
        // The level the rule chose when the last one ended.
        start_level(programme->choice.level - 1);
        return;
    }
    // The level manager moves its index first; start_level then reads it back and sets up the
    // study screens and the layout for it.
    levels_.next_level();
    start_level(levels_.current_level);
}

void GameFlow::go_to_menu(MenuRoute route) {
    // The guide opens from the menu, so closing it has no run to end, and the programme is left
    // alone.
    if (route != MenuRoute::GuideClosed) {
        programme.reset();
        rehearsal.reset();
        programme_over_ = false;
    }
    switch (route) {
        case MenuRoute::GuideClosed:
            break;
        case MenuRoute::Stopped:
            finish_session("stopped");
            feedback_timer = 0;
            feedback_text.clear();
            menu_focus_index = 0;
            break;
        // After the game's end the session is already closed, and finish_session returns at once.
        case MenuRoute::CompletionLeft:
            // Between two levels the run is still open: leaving it here stops it.
            finish_session("stopped");
            summary_lines.clear();
            menu_focus_index = 0;
            break;
        case MenuRoute::PageAction:
            // In the menu and on the last screen no run is left to stop.
            if (state != GAME_STATES::MENU && state != GAME_STATES::GAME_COMPLETE) {
                // The menu is shown whether or not the row could be written.
                try {
                    finish_session("stopped");
                } catch (const std::exception&) {
                }
            }
            license_scroll_offset = 0;
            feedback_text.clear();
            feedback_timer = 0;
            summary_lines.clear();
            break;
    }
    state = GAME_STATES::MENU;
}

void GameFlow::pointer_pressed(Point at, InputDevice device) {
    // A press anywhere on the guide closes it and is not passed on.
    if (state == GAME_STATES::LICENSE) {
        go_to_menu(MenuRoute::GuideClosed);
        return;
    }
    confirm(at, device);
}

// Decides what a press means from the state and the phase. `at` is empty for a key, which
// therefore cannot hit the stop or the counter button and goes by the focus instead.
void GameFlow::confirm(std::optional<Point> at, InputDevice device) {
    // A press on the stop button asks first, and does nothing else.
    if (const std::optional<Rect> stop = stop_button(); at && stop && stop->contains(*at)) {
        open_stop_dialog();
        return;
    }
    // The counter button is shown during the toast as well, but there a press on it falls through
    // and is treated as a press on the toast.
    if (const std::optional<Rect> counter = counter_button();
        at && counter && state == GAME_STATES::PLAYING && counter->contains(*at)) {
        check_counter();
        return;
    }
    if (state == GAME_STATES::MENU) {
        // A press on a button presses it, a press away from them starts;
        // a key presses the focused button (the plain start at first).
        const std::vector<MenuButton> buttons = current_menu_buttons();
        for (size_t i = 0; i < buttons.size(); ++i) {
            if (at ? buttons[i].rect.contains(*at) : static_cast<int>(i) == menu_focus_index) {
                press_menu(buttons[i].action);
                return;
            }
        }
        // While a plan runs, a press that misses the buttons does nothing:
        // today's session is the one to start, and only on purpose.
        const ProgrammeOffer offer = programme_offer();
        // Only while the plan is still to be begun does a press that hit nothing start the plain
        // game.
        if (offer.offer_begin) {
            press_menu(MenuAction::Start);
        } else if (!at && options_.buttons_on_page) {
            // The page's buttons: a key presses the first, which is today's
            // session while one is due, as the desktop's focus starts there,
            // and the plain start otherwise.
            press_menu(offer.today ? MenuAction::Today : MenuAction::Start);
        }
    } else if (state == GAME_STATES::PLAYING) {
        // The phases are tested in the order they are played: study screens, rehearsal, question.
        if (level_study_active()) {
            // The study screen's guard lives here, for every kind of press.
            if (study_guard_frames == 0) advance_study();
            return;
        }
        if (rehearsal) {
            rehearsal_result(at ? rehearsal->press(*at) : rehearsal->confirm());
            return;
        }
        if (!at) {
            handle_choice(keyboard_focus_index, device);
            return;
        }
        for (size_t i = 0; i < option_rects.size(); ++i) {
            if (option_rects[i].contains(*at)) {
                // The ring marks what was pressed while the toast speaks of it.
                keyboard_focus_index = static_cast<int>(i);
                handle_choice(static_cast<int>(i), device);
                return;
            }
        }
    } else if (state == GAME_STATES::FEEDBACK) {
        // Once read, the toast gives way to a press, which does nothing more.
        if (feedback_read()) {
            // Cleared before moving on, or the old count would run on into the next question.
            feedback_timer = 0;
            presses_spent_ = true;
            advance_after_feedback();
        }
    } else if (state == GAME_STATES::LEVEL_COMPLETE || state == GAME_STATES::GAME_COMPLETE) {
        // The way back to the menu first; anywhere else goes on (the next
        // level, or the menu after the last).
        const std::optional<Rect> back = completion_menu_button();
        // The last level and the last level of a session have no next one, so a press anywhere
        // leads to the menu there.
        if ((at && back && back->contains(*at)) || state == GAME_STATES::GAME_COMPLETE ||
            programme_session_over()) {
            go_to_menu(MenuRoute::CompletionLeft);
        } else {
            go_next_level();
        }
    }
}

void GameFlow::press_menu(MenuAction action) {
    switch (action) {
        case MenuAction::Start:
            // Set back before leaving, so that the menu returns with its first button focused.
            menu_focus_index = 0;
            start_new_game();
            break;
        case MenuAction::Continue:
            menu_focus_index = 0;
            continue_game();
            break;
        // Both lead to the same call, since start_today begins the plan itself where that is still
        // to be done.
        case MenuAction::Today:
        case MenuAction::BeginPlan:
            menu_focus_index = 0;
            start_today();
            break;
        case MenuAction::Guide:
            menu_focus_index = 0;
            open_guide();
            break;
        case MenuAction::Settings:
            // The focus index is left alone, so the menu comes back on the settings button.
            open_settings();
            break;
        case MenuAction::Records:
            // The menu stays, with the focus on the button pressed.
            if (open_records) open_records();
            break;
    }
}

// Works out the board, the prompt's box and a grid of option boxes. The index of a box is the
// index of its option, which confirm and handle_choice rely on.
void GameFlow::layout(int option_count) {
    const ScreenLayout& screen = screen_layout();
    board_rect = screen.board;
    const int w = board_rect->width;
    const int board_x = board_rect->x;
    prompt_rect = board_rect->inflate(-screen.prompt_inset, -screen.prompt_inset);

    // Zero columns in the screen's layout means it has no say, and the options decide.
    const int columns = screen.option_columns > 0 ? screen.option_columns : options_.option_columns;
    // Rounds up: 5 options in 2 columns need 3 rows. At least one row is kept for a trial with no
    // options, because the row count divides below.
    const int rows = std::max(1, (option_count + columns - 1) / columns);
    const int gap = screen.option_gap;
    const int button_w = (w - gap * (columns - 1)) / columns;
    // The options end above the toast, however short the window: the toast
    // of an answer must never cover the next press's target.
    const int toast_text_h =
        measures_ != nullptr ? measures_->toast_text_height() : FONT_SIZE_MEDIUM * 5 / 4;
    const int bottom_room = std::max(screen.options_bottom_room, toast_room(toast_text_h));
    const int top = board_rect->bottom() + screen.options_top_gap;
    const int available = SCREEN_HEIGHT - top - bottom_room;
    // What is left after the gaps is shared among the rows: 300 pixels, 2 rows and a gap of 20
    // give 140 each, before the limits are applied.
    const int button_h = std::clamp((available - gap * (rows - 1)) / rows, screen.option_min_height,
                                    screen.option_max_height);

    option_rects.clear();
    for (int i = 0; i < option_count; ++i) {
        const int row = i / columns;
        const int column = i % columns;
        option_rects.push_back(Rect{board_x + column * (button_w + gap),
                                    top + row * (button_h + gap), button_w, button_h});
    }
    // A layout made while a rehearsal is on must move its boxes too, or its presses would be
    // tested against the old places.
    if (rehearsal) rehearsal->set_places(*board_rect, option_rects);
}

// ---- The session ------------------------------------------------------------

void GameFlow::ensure_session_started() {
    // One session spans the levels of a run, so later levels find it open and leave it as it is.
    if (session_active) return;
    records_.start_session(language_.get_current_language());
    sync_records();
}

void GameFlow::finish_session(const std::string& status) {
    // Safe to reach twice: once the session is closed, a later call changes nothing, and the first
    // status stands.
    if (!session_active) return;
    records_.finish_session(status);
    sync_records();
}

std::string GameFlow::end_run(std::optional<std::chrono::steady_clock::time_point> lock_deadline) {
    // The report is fetched before the sync, so the flow's fields show the records as end_run left
    // them.
    std::string report = records_.end_run(lock_deadline);
    sync_records();
    return report;
}

// Has to follow whatever changes the records, as the flow tests session_active and shows the
// totals from these copies.
void GameFlow::sync_records() {
    total_score = records_.score();
    total_trials = records_.trials();
    session_active = records_.session_open();
}

// ---- The guide --------------------------------------------------------------

void GameFlow::open_guide() {
    state = GAME_STATES::LICENSE;
    license_scroll_offset = 0;
}

void GameFlow::scroll_guide(long long wheel_y) {
    // Turning the wheel away from the player scrolls back toward the top;
    // the guide stops where its last line stands whole at the band's bottom.
    const long long offset = static_cast<long long>(license_scroll_offset) - wheel_y;
    const int last = measures_ != nullptr ? measures_->guide_max_scroll() : 0;
    license_scroll_offset = static_cast<int>(std::clamp<long long>(offset, 0, last));
}

void GameFlow::scroll_guide_key(NavKey key) {
    const int last = measures_ != nullptr ? measures_->guide_max_scroll() : 0;
    // A screenful keeps one line of the last in sight.
    const int page = measures_ != nullptr ? std::max(1, measures_->guide_page_lines() - 1) : 1;
    long long offset = license_scroll_offset;
    switch (key) {
        case NavKey::Up:
            offset -= 1;
            break;
        case NavKey::Down:
            offset += 1;
            break;
        case NavKey::PageUp:
            offset -= page;
            break;
        case NavKey::PageDown:
            offset += page;
            break;
        case NavKey::Home:
            offset = 0;
            break;
        case NavKey::End:
            offset = last;
            break;
        // Other keys leave the guide where it is.
        default:
            return;
    }
    license_scroll_offset = static_cast<int>(std::clamp<long long>(offset, 0, last));
}

// ---- The menu, continuing ---------------------------------------------------

std::vector<MenuButton> GameFlow::current_menu_buttons() const {
    // An empty list means that neither the focus nor a press finds a button here; the page's own
    // buttons do that work.
    if (options_.buttons_on_page) return {};
    return menu_buttons(continue_level, static_cast<bool>(open_records), programme_offer());
}

void GameFlow::note_level_finished(int level) {
    // Takes the maximum, so the order in which finished levels are reported does not matter.
    highest_finished_ = std::max(highest_finished_, level);
    refresh_continue_level();
}

void GameFlow::set_history(ProgrammeHistory read) {
    history = std::move(read);
    refresh_continue_level();
}

void GameFlow::note_answer_in_history(bool finishes_level) {
    const std::string now = records_.local_now();
    // The item counts as seen once it is answered, right or wrong.
    if (const Trial* trial = levels_.get_current_trial(); trial && trial->bank_item) {
        history.take_bank_item(*trial->bank_item);
    }
    const int level = levels_.current_level + 1;
    if (finishes_level) {
        const FinishedLevel finished{level, static_cast<int>(levels_.promises.size()),
                                     promises_kept, now};
        if (programme) {
            history.take_finished(finished, programme->plan_begun, programme->today.number);
        } else {
            // An empty date and session 0 mark a level played outside the plan.
            history.take_finished(finished, {}, 0);
        }
    }
    // Answers in a session of the plan are kept out of this, so that they do not move the place
    // where the plain game continues.
    if (!programme) history.take_plain_answer(now, level, finishes_level);
    refresh_continue_level();
}

void GameFlow::refresh_continue_level() {
    // The plain game continues where it last stopped; logs of a version
    // that wrote no answer rows say only the highest level finished.
    continue_level = history.answers_seen() ? history.plain_continue_level()
                                            : continue_level_after(highest_finished_);
}

// ---- Stopping ---------------------------------------------------------------

bool GameFlow::counter_hidden() const {
    // Outside a session of the plan the number is not hidden, whatever the level.
    return programme && levels_.current_level + 1 >= HIDDEN_COUNTER_STAGE;
}

void GameFlow::check_counter() {
    if (held() || state != GAME_STATES::PLAYING || before_questions() || !counter_hidden()) return;
    // Each look counts, also one taken while the last is still showing; that one starts the
    // showing time afresh.
    ++counter_checks;
    counter_shown_frames = COUNTER_VIEW_FRAMES;
}

bool GameFlow::counter_offered() const {
    return counter_hidden() && !before_questions() &&
           (state == GAME_STATES::PLAYING || state == GAME_STATES::FEEDBACK);
}

std::optional<Rect> GameFlow::counter_button() const {
    if (options_.buttons_on_page || !counter_offered() || !board_rect) return std::nullopt;
    return counter_button_rect(*board_rect);
}

std::optional<Rect> GameFlow::stop_button() const {
    // The page shows its own stop button over the browser's canvas.
    if (options_.buttons_on_page ||
        (state != GAME_STATES::PLAYING && state != GAME_STATES::FEEDBACK)) {
        return std::nullopt;
    }
    if (level_study_active()) {
        const Rect board = board_rect.value_or(screen_layout().board);
        // The height is chosen so that the box ends 110 above the screen's bottom: with a screen
        // of 800 and y at 100 it is 590, and 100 + 590 = 690.
        return stop_button_rect(Rect{board.x, board.y, board.width, SCREEN_HEIGHT - board.y - 110});
    }
    if (!board_rect) return std::nullopt;
    return stop_button_rect(*board_rect);
}

void GameFlow::open_stop_dialog() {
    // Read before the flag changes: if the page already holds the game, the clock is paused, and
    // it must not be paused a second time.
    const bool was_held = held();
    stop_dialog_open = true;
    // Starts on no, so a hasty Return goes on with the game.
    stop_focus_index = 1;
    if (!was_held) records_.pause_clock();
}

void GameFlow::close_stop_dialog(bool stop) {
    stop_dialog_open = false;
    // If the page still holds the game, the clock stays paused until set_held_by_page lets it go.
    if (!held()) records_.resume_clock();
    if (stop) go_to_menu(MenuRoute::Stopped);
}

// A key takes the focused answer. A press beside both buttons leaves the dialog open.
void GameFlow::confirm_stop_dialog(std::optional<Point> at) {
    const StopDialogLayout dialog = stop_dialog_layout();
    if (!at) {
        close_stop_dialog(stop_focus_index == 0);
    } else if (dialog.yes.contains(*at)) {
        close_stop_dialog(true);
    } else if (dialog.no.contains(*at)) {
        close_stop_dialog(false);
    }
}

void GameFlow::set_held_by_page(bool held_now) {
    // A repeated value is ignored. The clock is then touched only when the game as a whole goes
    // from running to held or back, whichever of the two holds it.
    if (held_now == held_by_page) return;
    const bool was_held = held();
    held_by_page = held_now;
    if (!was_held && held()) records_.pause_clock();
    if (was_held && !held()) records_.resume_clock();
}

std::optional<Rect> GameFlow::completion_menu_button() const {
    // The page's dialogs have their own "메인으로".
    if (options_.buttons_on_page ||
        (state != GAME_STATES::LEVEL_COMPLETE && state != GAME_STATES::GAME_COMPLETE)) {
        return std::nullopt;
    }
    return completion_menu_button_rect();
}

// ---- Settings ---------------------------------------------------------------

void GameFlow::open_settings() {
    if (options_.buttons_on_page || state != GAME_STATES::MENU) return;
    settings_screen.emplace(player_settings, can_draw);
}

bool GameFlow::text_entry_active() const {
    return settings_screen && settings_screen->text_entry();
}

int GameFlow::text_field_resets() const {
    // Zero while the settings are closed.
    return settings_screen ? settings_screen->field_resets() : 0;
}

void GameFlow::close_settings() {
    // The menu comes back with the focus on the button that opened it.
    settings_screen.reset();
}

bool GameFlow::settings_intent(const Intent& intent) {
    // The caller must have checked that the settings are open. Returns true for an intent that is
    // used up here, even if it did nothing.
    SettingsScreen& open = *settings_screen;
    SettingsScreen::Result result = SettingsScreen::Result::Stay;
    switch (intent.kind) {
        case Intent::Confirm:
            if (presses_spent_) return true;
            result = intent.at ? open.press(*intent.at) : open.confirm();
            break;
        case Intent::MoveFocus:
            open.move_focus(intent.key);
            return true;
        case Intent::Back:
            result = open.back();
            break;
        case Intent::TextInput:
            open.type(intent.text);
            return true;
        case Intent::TextEditing:
            open.compose(intent.text);
            return true;
        case Intent::DeleteBack:
            open.delete_back();
            return true;
        // Swallowed, so that the guide neither opens nor scrolls behind the settings.
        case Intent::OpenGuide:
        case Intent::Scroll:
        case Intent::ScrollKey:
            return true;
        // Left to handle's switch, Quit among them.
        default:
            return false;
    }
    if (result == SettingsScreen::Result::Changed) {
        // Copied back before saving, because keep_settings saves the flow's own settings and not
        // the screen's.
        player_settings = open.settings();
        keep_settings();
    } else if (result == SettingsScreen::Result::Close) {
        close_settings();
    }
    return true;
}

void GameFlow::keep_settings() {
    // A refusal is said on the screen; the setting holds for this game all
    // the same.
    const std::string why = save_settings ? save_settings(player_settings) : std::string();
    if (!why.empty()) {
        std::fprintf(stderr, "tamsel_54: the settings were not saved: %s\n", why.c_str());
    }
    if (settings_screen) {
        // A save that works sets an empty notice, which takes away the one from an earlier
        // refusal.
        settings_screen->set_notice(why.empty() ? std::string()
                                                : std::string(SETTINGS_TEXTS::NOT_SAVED));
    }
}

Lines GameFlow::game_complete_lines() const {
    // Both ends are counted: a run from index 2 to index 4 played 3 levels, and the line is given
    // 3 as its first level.
    const int levels = levels_.current_level - run_first_level + 1;
    return {run_levels_line(language_, run_first_level + 1, levels),
            "전체 점수 " + std::to_string(total_score) + " / " + std::to_string(total_trials),
            promise_count_line(language_, run_promises, run_promises_kept)};
}
