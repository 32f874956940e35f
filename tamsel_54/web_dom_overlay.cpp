// The overlay: what the page is to show, built after every frame, and the
// page's actions, taken before every update.
#include "web_dom_overlay.h"

#include <cmath>
#include <exception>

#include "choice_engine.h"
#include "frame_payload.h"
#include "game_flow.h"
#include "language.h"
#include "page_facts.h"
#include "page_plan.h"
#include "plan_report.h"
#include "programme_history.h"
#include "records_progress.h"
#include "rehearsal_log.h"

// ---- The host page -----------------------------------------------------------

#ifndef __EMSCRIPTEN__
GameUiPage* platform_game_ui_page() {
    return nullptr;
}
#endif

std::optional<std::string> action_from_js(const JsValue& value) {
    switch (value.kind) {
        case JsValue::Kind::Undefined:
        case JsValue::Kind::Null:
        case JsValue::Kind::Failure:
            return std::nullopt;
        case JsValue::Kind::Boolean:
            if (!value.boolean) return std::nullopt;
            return std::string("true");
        case JsValue::Kind::Number:
            if (value.number == 0.0) return std::nullopt;
            if (std::isnan(value.number)) return std::string("NaN");
            if (std::isinf(value.number))
                return std::string(value.number > 0 ? "Infinity" : "-Infinity");
            return shortest_decimal(value.number);
        case JsValue::Kind::String:
            if (value.text.empty()) return std::nullopt;
            return value.text;
    }
    return std::nullopt;
}

std::string programme_json(const ProgrammeOffer& offer, const std::string& report) {
    // The line under the buttons is the desktop menu's: the next session
    // while a plan runs, nothing otherwise.
    return "{\"today\": " + json_string(offer.today ? offer.today_label : std::string()) +
           ", \"begin\": " +
           json_string(offer.offer_begin ? PROGRAMME_TEXTS::BEGIN_PLAN : std::string_view()) +
           ", \"dueLine\": " + json_string(offer.offer_begin ? std::string() : offer.due_line) +
           ", \"report\": " + report + "}";
}

// ---- The bridge --------------------------------------------------------------

GameUiPage* BrowserOverlayBridge::_bridge() const {
    if (page_ == nullptr || !page_->available()) return nullptr;
    return page_;
}

void BrowserOverlayBridge::focus() {
    if (GameUiPage* page = _bridge()) page->focus_canvas();
}

std::optional<std::string> BrowserOverlayBridge::consume_action() {
    GameUiPage* page = _bridge();
    if (page == nullptr) return std::nullopt;
    return action_from_js(page->consume_action());
}

void BrowserOverlayBridge::sync(const StatePayload& payload) {
    GameUiPage* page = _bridge();
    if (page == nullptr) return;
    std::string text = serialise_payload(payload);
    if (_cache && *_cache == text) return;
    _cache = std::move(text);
    // A failed call is not retried: the text stays cached.
    page->set_state(*_cache);
}

void BrowserOverlayBridge::sync_toast_kind(ToastKind kind) {
    GameUiPage* page = _bridge();
    if (page == nullptr || toast_kind_ == kind) return;
    toast_kind_ = kind;
    // Like a payload, a kind the page refused is not offered again.
    page->set_toast_kind(toast_kind_name(kind));
}

void BrowserOverlayBridge::read_stored_progress(ChoiceGame& game) {
    if (progress_read_) return;
    GameUiPage* page = _bridge();
    if (page == nullptr) return;
    const std::string& key = game.session_logger.game_key();
    const std::string answers_file = trial_log_file_name(key);
    if (!highest_) {
        const int read_by_page = page->stored_progress();
        if (read_by_page == GameUiPage::STILL_READING) return;
        if (read_by_page >= 0) {
            highest_ = read_by_page;
        } else {
            if (!stored_sessions_) stored_sessions_ = page->stored_log(session_log_file_name(key));
            if (!stored_answers_) stored_answers_ = page->stored_log(answers_file);
            if (!stored_sessions_ || !stored_answers_) return;
            highest_ = highest_level_finished(stored_sessions_, stored_answers_, key);
        }
        // What logs without answer rows (an older version's) say.
        game.flow.note_level_finished(*highest_);
    }
    // The history's rules are the game's, and the page's worker runs only
    // the report's: so the answers log crosses once, as the store joins its
    // generations (the "_2", "_3" files after an older version's, in order,
    // under the newest header), and is read here. The session log, which
    // the history does not need, stays with the worker.
    if (!stored_answers_) stored_answers_ = page->stored_log(answers_file);
    if (!stored_answers_) return;
    progress_read_ = true;
    ProgrammeHistory history = history_from_answers(stored_answers_, key);
    // The rehearsals log crosses with the answers log (the page hands both
    // at once), for whether the last session had a wrong rehearsal; a page
    // that holds none gives nothing, and the history has no rehearsals.
    take_rehearsals(page->stored_log(rehearsal_log_file_name(key)), history);
    game.flow.set_history(history);
    // The texts are not needed again.
    stored_sessions_.emplace();
    stored_answers_.emplace();
}

std::string BrowserOverlayBridge::store_plan(const TrainingPlan& plan) {
    GameUiPage* page = _bridge();
    if (page == nullptr) return "the page is not there";
    plan_lines_ = plan_setting_lines(plan);
    return page->store_plan(plan_lines_) ? std::string() : "the page's store did not take it";
}

void BrowserOverlayBridge::sync_programme(const GameFlow& flow) {
    GameUiPage* page = _bridge();
    // Before the history is known the offer could still change; the page's
    // menu waits for the first one, so that no button moves once shown.
    if (page == nullptr || !progress_read_) return;
    const ProgrammeOffer offer = flow.programme_offer();
    const TrainingPlan& plan = flow.player_settings.plan;
    // The calendar is made again only when the offer or the plan changed,
    // not at every frame.
    std::string key = programme_json(offer) + plan_setting_lines(plan);
    if (programme_ && programme_key_ == key) return;
    programme_key_ = std::move(key);
    programme_ = programme_json(
        offer, plan_report_json(
                   plan, flow.history.plan_progress(plan), flow.today(),
                   std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now())));
    page->set_programme(*programme_);
}

void BrowserOverlayBridge::sync_counter(const GameFlow& flow) {
    GameUiPage* page = _bridge();
    const bool offered = flow.counter_offered();
    if (page == nullptr || counter_offered_ == offered) return;
    counter_offered_ = offered;
    page->set_counter("{\"offered\": " + std::string(offered ? "true" : "false") +
                      ", \"label\": " + json_string(BUTTON_TEXTS::CHECK_COUNTER) + "}");
}

void BrowserOverlayBridge::sync_continue_level(int level) {
    GameUiPage* page = _bridge();
    if (page == nullptr || continue_level_ == level) return;
    continue_level_ = level;
    page->set_continue_level(level);
}

bool BrowserOverlayBridge::page_holds_game() {
    GameUiPage* page = _bridge();
    return page != nullptr && page->stop_dialog_open();
}

void BrowserOverlayBridge::read_page_settings(ChoiceGame& game) {
    GameUiPage* page = _bridge();
    if (page == nullptr) return;
    // A pace the page does not say (or an older page) leaves the game's own.
    if (const std::optional<FeedbackPace> pace = pace_from_key(page->feedback_pace())) {
        game.flow.player_settings.feedback_pace = *pace;
    }
    // A plan the page says is taken when it changed: the caregiver set it,
    // or ended the one running.
    if (std::string lines = page->plan_settings(); !lines.empty() && lines != plan_lines_) {
        game.flow.player_settings.plan = plan_from_setting_lines(lines);
        plan_lines_ = std::move(lines);
    }
    game.flow.reading_aloud = page->reads_aloud();
    game.flow.message_speaking = page->message_speaking();
}

bool BrowserOverlayBridge::open_page_stop_dialog() {
    GameUiPage* page = _bridge();
    return page != nullptr && page->open_stop_dialog();
}

// ---- The state payload -------------------------------------------------------

std::string_view toast_kind_name(ToastKind kind) {
    switch (kind) {
        case ToastKind::Right:
            return "right";
        case ToastKind::Wrong:
            break;
    }
    return "wrong";
}

ModalCapture _capture_level_complete(const std::vector<std::string>& summary_lines,
                                     bool leads_to_menu) {
    if (leads_to_menu) {
        return ModalCapture{"ROUND CLEAR",
                            "단계를 마쳤습니다",
                            "메인으로 버튼을 누르면 처음 화면으로 돌아갑니다.",
                            summary_lines,
                            "menu",
                            "메인으로",
                            "",
                            ""};
    }
    return ModalCapture{"ROUND CLEAR",
                        "단계를 마쳤습니다",
                        std::string(PAGE_NEXT_LEVEL_NOTE),
                        summary_lines,
                        "next",
                        "다음 단계",
                        "menu",
                        "메인으로"};
}

ModalCapture _capture_game_complete(const std::vector<std::string>& summary_lines,
                                    bool whole_game) {
    return ModalCapture{"COMPLETE",
                        whole_game ? "모든 단계를 마쳤습니다" : PAGE_RUN_COMPLETE_TITLE,
                        "메인으로 돌아가면 다시 처음부터 시작할 수 있습니다.",
                        summary_lines,
                        "menu",
                        "메인으로",
                        "",
                        ""};
}

ModalCapture _capture_license() {
    ModalCapture guide;
    guide.modalKicker = "GUIDE";
    guide.modalTitle = "게임 안내";
    guide.modalBody = std::string(PAGE_GUIDE_NOTE);
    guide.primaryAction = "menu";
    guide.primaryLabel = "메인으로";
    return guide;
}

StatePayload _build_payload(const ChoiceGame& game) {
    static const OverlayCapture empty_capture;
    return state_payload(game.state,
                         game._kelto_overlay_capture ? *game._kelto_overlay_capture : empty_capture,
                         [&game] { return game._build_web_content_blocks(); });
}

// ---- Page actions ------------------------------------------------------------

void _reset_start_fields(ChoiceGame& game) {
    game.flow.clear_for_new_game(StartRoute::PageAction);
}

void _go_menu(ChoiceGame& game) {
    game.flow.go_to_menu(MenuRoute::PageAction);
}

void _advance_level(ChoiceGame& game) {
    game._go_next_level();
}

void _continue_from_menu(ChoiceGame& game) {
    _reset_start_fields(game);
    game.start_level(game.flow.continue_level - 1);
}

void _handle_action(ChoiceGame& game, const std::optional<std::string>& action,
                    BrowserOverlayBridge& bridge) {
    if (!action) return;
    const std::string_view state = game.state;
    const bool playing = state == GAME_STATES::PLAYING || state == GAME_STATES::FEEDBACK;
    if (state == GAME_STATES::MENU && *action == PAGE_ACTIONS::START) {
        _reset_start_fields(game);
        game.start_level(0);
    } else if (state == GAME_STATES::MENU && *action == PAGE_ACTIONS::CONTINUE &&
               game.flow.continue_level > 1) {
        _continue_from_menu(game);
    } else if (state == GAME_STATES::MENU && *action == PAGE_ACTIONS::TODAY &&
               (game.flow.programme_offer().offer_begin || game.flow.programme_offer().today)) {
        // Today's session, or with no plan running the plan begun first.
        game.flow.start_today(StartRoute::PageAction);
    } else if (playing && *action == PAGE_ACTIONS::PEEK) {
        // "몇 번째?" on the page: the flow decides whether a look counts.
        game.flow.check_counter();
    } else if (playing && *action == PAGE_ACTIONS::STOP) {
        // The player said yes in the page's own dialog.
        game.flow.set_held_by_page(false);
        _go_menu(game);
    } else if (state == GAME_STATES::LEVEL_COMPLETE && *action == PAGE_ACTIONS::NEXT &&
               !game.flow.programme_session_over()) {
        // The session of the plan that ended offers only the menu.
        _advance_level(game);
    } else if ((state == GAME_STATES::LEVEL_COMPLETE || state == GAME_STATES::GAME_COMPLETE ||
                state == GAME_STATES::LICENSE) &&
               *action == PAGE_ACTIONS::MENU) {
        _go_menu(game);
    } else {
        return;  // dropped: nothing changes and the focus stays where it is
    }
    bridge.focus();
}

// ---- Installation ------------------------------------------------------------

std::shared_ptr<BrowserOverlayBridge> install_web_dom_overlay(ChoiceGame& game,
                                                              std::string_view /*bundle*/,
                                                              GameUiPage* page) {
    // The family keeps top-bar variants for some other games' bundles; this
    // game has none, so the bundle selects nothing.
    auto bridge = std::make_shared<BrowserOverlayBridge>(page);
    game._kelto_overlay_capture = std::make_unique<OverlayCapture>();

    // The renderer's operations record for the page instead of painting:
    // each hands what it is given, as the command that carries it in a
    // frame, to the page's reading of that command.
    UIRenderer& ui = *game.ui_renderer;
    ChoiceGame* g = &game;
    const auto capture = [g](const DrawCommand& command) {
        capture_for_page(command, *g->_kelto_overlay_capture);
    };
    ui.draw_menu = [capture](const std::string& prompt) { capture(cmd::Menu{prompt}); };
    ui.draw_top_bar = [capture](const Lines& left_lines,
                                const std::optional<std::string>& center_line,
                                const std::optional<Lines>& right_lines) {
        capture(cmd::TopBar{left_lines, center_line.value_or(""), right_lines});
    };
    ui.draw_feedback = [capture](const std::string& text, Color color, ToastKind kind) {
        capture(cmd::Toast{text, color, kind});
    };
    ui.draw_level_complete = [capture](const Lines& summary_lines, bool to_menu) {
        capture(cmd::LevelComplete{summary_lines, to_menu});
    };
    ui.draw_game_complete = [capture](const Lines& summary_lines, bool whole_game) {
        capture(cmd::GameComplete{summary_lines, whole_game});
    };
    ui.draw_license = [capture](int offset) { capture(cmd::Guide{offset}); };

    game.flow.ask_page_to_stop = [bridge] { return bridge->open_page_stop_dialog(); };
    // The settings the game changes itself (a plan begun) go to the page's
    // store, which keeps the rest of them; the pace is the page's alone.
    game.flow.save_settings = [bridge](const PlayerSettings& changed) {
        return bridge->store_plan(changed.plan);
    };
    game.update = [g, bridge, inner = std::move(game.update)] {
        bridge->read_stored_progress(*g);
        bridge->read_page_settings(*g);
        _handle_action(*g, bridge->consume_action(), *bridge);
        // While the page asks whether to stop, the game stands still.
        g->flow.set_held_by_page(bridge->page_holds_game() && (g->state == GAME_STATES::PLAYING ||
                                                               g->state == GAME_STATES::FEEDBACK));
        inner();
    };
    game.draw = [g, bridge, inner = std::move(game.draw)] {
        // An unchanged frame leaves the canvas and the capture as they are:
        // an idle page then costs the browser next to nothing. The payload
        // is still offered (a page that has just appeared needs it; the
        // bridge sends only what changed).
        bridge->sync_continue_level(g->flow.continue_level);
        bridge->sync_programme(g->flow);
        bridge->sync_counter(g->flow);
        if (!g->_frame_kept()) {
            *g->_kelto_overlay_capture = OverlayCapture{};
            try {
                g->_reset_web_content_blocks();
            } catch (const std::exception&) {
            }
            inner();
        }
        // The kind is the game's, not the frame's: the page is handed one
        // before the first toast, and keeps the last after a toast is gone.
        // The rehearsal's toasts are its own.
        const std::optional<ToastKind> rehearsal_kind =
            g->flow.rehearsal ? g->flow.rehearsal->toast_kind() : std::nullopt;
        bridge->sync_toast_kind(rehearsal_kind.value_or(g->flow.feedback_kind));
        bridge->sync(_build_payload(*g));
    };
    return bridge;
}

ChoiceGame& apply_web_dom_overlay(ChoiceGame& game, std::string_view bundle) {
    if constexpr (IS_WEB_PLATFORM) install_web_dom_overlay(game, bundle, platform_game_ui_page());
    return game;
}
